#include "platform/services/AppSettingsPanel.h"

#include "platform/eventstore/EventStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

AppSettingsPanel* shownPanel()
{
    for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
        if (auto* panel = dynamic_cast<AppSettingsPanel*>(shown))
            return panel;
    }
    return nullptr;
}

TEST(AppSettingsPanelTest, TheSettingsAddressOpensThePanelWhereAccessIsGivenBack)
{
    ViewAnimation::setAnimationsEnabled(false);
    QList<QUrl> elsewhere;
    const URLOpener::Handler before = URLOpener::shared().setHandler(
        [&elsewhere](const QUrl& url, URLOpener::Completion done) {
            elsewhere << url;
            done(true);
        });
    AppSettingsPanel::installSettingsURLHandler();
    UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::Denied);
    EventStore::setFullAccessGranted(false);
    auto window = showWindow(std::make_unique<ViewController>());

    std::optional<bool> opened;
    URLOpener::shared().open(QUrl(QStringLiteral("https://example.test/")),
                             [&opened](bool answer) { opened = answer; });
    EXPECT_EQ(opened, true);
    EXPECT_EQ(elsewhere, QList<QUrl>{QUrl(QStringLiteral("https://example.test/"))});
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownPanel(), nullptr) << "an ordinary link opened the settings";

    opened.reset();
    URLOpener::shared().open(URLOpener::openSettingsURL(), [&opened](bool answer) { opened = answer; });
    EXPECT_EQ(opened, true);
    ASSERT_TRUE(settle([] { return shownPanel() != nullptr; }));
    AppSettingsPanel* panel = shownPanel();
    EXPECT_FALSE(panel->notificationsSwitch()->isChecked());
    EXPECT_FALSE(panel->calendarSwitch()->isChecked());
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::Denied);

    panel->notificationsSwitch()->click();
    panel->calendarSwitch()->click();
    EXPECT_EQ(UserNotificationCenter::current().authorizationStatus(), NotificationAuthorizationStatus::Authorized);
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::FullAccess);

    panel->calendarSwitch()->click();
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::Denied);

    for (QPushButton* button : panel->view()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Done"))
            button->click();
    }
    ASSERT_TRUE(settle([] { return shownPanel() == nullptr; }));
    URLOpener::shared().setHandler(before);
}

TEST(AppSettingsPanelTest, ThePanelSpeaksTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    AppSettingsPanel panel;
    panel.loadViewIfNeeded();
    EXPECT_EQ(panel.title(), QStringLiteral("設定"));
    EXPECT_EQ(panel.notificationsSwitch()->text(), QStringLiteral("通知を許可"));
    EXPECT_EQ(panel.calendarSwitch()->text(), QStringLiteral("カレンダーへのアクセス"));
}

} // namespace
