#include "platform/services/AppSettingsPanel.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void paintWithLabelColor(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, SystemColor::label());
    palette.setColor(QPalette::ButtonText, SystemColor::tint());
    widget->setPalette(palette);
}

// A round switch mark that shows in light and dark: an outlined circle, filled green when on.
QString switchStyle()
{
    return QStringLiteral("QCheckBox { color: %1; font-size: 17px; spacing: 12px; }"
                          "QCheckBox::indicator { width: 22px; height: 22px; border-radius: 12px;"
                          " border: 2px solid %2; background: transparent; }"
                          "QCheckBox::indicator:checked { background: %3; border-color: %3; }")
        .arg(SystemColor::label().name(), SystemColor::secondaryLabel().name(), SystemColor::systemGreen().name());
}

bool notificationsAllowed()
{
    const auto status = UserNotificationCenter::current().authorizationStatus();
    return status == NotificationAuthorizationStatus::Authorized
        || status == NotificationAuthorizationStatus::Provisional;
}

} // namespace

AppSettingsPanel::AppSettingsPanel()
{
    setTitle(PlatformText::text(PlatformText::Key::Settings));
}

void AppSettingsPanel::installSettingsURLHandler()
{
    URLOpener::Handler previous = URLOpener::shared().setHandler({});
    URLOpener::shared().setHandler([previous](const QUrl& url, URLOpener::Completion done) {
        if (url != URLOpener::openSettingsURL()) {
            if (previous)
                previous(url, std::move(done));
            else
                URLOpener::openOnDesktop(url, std::move(done));
            return;
        }
        DispatchQueue::main().async([] { presentOverTopScreen(); });
        done(true);
    });
}

bool AppSettingsPanel::presentOverTopScreen()
{
    Window* window = Window::keyWindow();
    if (!window || !window->rootViewController())
        return false;
    window->rootViewController()->presentViewController(std::make_unique<AppSettingsPanel>(), true);
    return true;
}

void AppSettingsPanel::viewDidLoad()
{
    view()->setBackgroundColor(SystemColor::systemGroupedBackground);
    paintWithLabelColor(view());
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title(), view());
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    auto* done = new QPushButton(PlatformText::text(PlatformText::Key::Done), view());
    done->setFlat(true);
    header->addWidget(heading, 1);
    header->addWidget(done);
    column->addLayout(header);
    connect(done, &QPushButton::clicked, this, [this] { dismissViewControllerAnimated(true); });

    notifications_ = addSwitch(PlatformText::text(PlatformText::Key::AllowNotifications));
    calendar_ = addSwitch(PlatformText::text(PlatformText::Key::CalendarAccess));
    connect(notifications_, &QCheckBox::toggled, this, [](bool on) {
        UserNotificationCenter::current().setAuthorizationStatus(on ? NotificationAuthorizationStatus::Authorized
                                                                    : NotificationAuthorizationStatus::Denied);
    });
    connect(calendar_, &QCheckBox::toggled, this, [](bool on) { EventStore::setFullAccessGranted(on); });
    column->addStretch(1);
}

void AppSettingsPanel::viewWillAppear(bool /*animated*/)
{
    const QSignalBlocker blockNotifications(notifications_);
    const QSignalBlocker blockCalendar(calendar_);
    notifications_->setChecked(notificationsAllowed());
    calendar_->setChecked(EventStore::authorizationStatus() == AuthorizationStatus::FullAccess);
}

QCheckBox* AppSettingsPanel::addSwitch(const QString& text)
{
    auto* box = new QCheckBox(text, view());
    box->setMinimumHeight(44);
    box->setStyleSheet(switchStyle());
    view()->layout()->addWidget(box);
    return box;
}
