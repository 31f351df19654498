/*
 * Shows a notification as a card near the top of a window. show() closes earlier banners, then
 * builds, places and reveals the new one and starts the timer that ends it. A tap and the timer
 * both finish in close(), which hides the card at once and leaves its deletion to the event loop.
 */
#include "platform/usernotifications/NotificationBanner.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double kMargin = 8;
constexpr double kCornerRadius = 14;

QLabel* makeLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, bool secondary)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Markup in a notification's text appears as typed instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondary ? SystemColor::secondaryLabel() : SystemColor::label());
    label->setPalette(palette);
    // A layout gives a hidden widget no room, so a banner without a title or body is shorter.
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

NotificationBanner* NotificationBanner::show(Window& window, const QString& title, const QString& body,
                                             std::function<void()> tapped)
{
    // A banner already closed but not yet deleted may be found again; a second hide() and
    // deleteLater() change nothing.
    for (NotificationBanner* shown : window.findChildren<NotificationBanner*>(Qt::FindDirectChildrenOnly))
        shown->close();
    auto* banner = new NotificationBanner(window, title, body, std::move(tapped));
    window.addOverlay(banner);
    banner->placeInWindow();
    // Qualified because the static show() of this class hides the inherited one.
    banner->QWidget::show();
    DispatchQueue::main().after(kDisplaySeconds, banner, [banner] { banner->close(); });
    return banner;
}

NotificationBanner::NotificationBanner(Window& window, const QString& title, const QString& body,
                                       std::function<void()> tapped)
    : View(&window), tapped_(std::move(tapped))
{
    setBackgroundColor(SystemColor::secondarySystemBackground);
    setBorderColor(SystemColor::separator());
    setBorderWidth(1);
    setCornerRadius(kCornerRadius);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(3);
    appName_ = makeLabel(this, QCoreApplication::applicationName(), 12, false, true);
    title_ = makeLabel(this, title, 15, true, false);
    body_ = makeLabel(this, body, 14, false, false);
    column->addWidget(appName_);
    column->addWidget(title_);
    column->addWidget(body_);
}

QString NotificationBanner::title() const
{
    return title_->text();
}

QString NotificationBanner::body() const
{
    return body_->text();
}

void NotificationBanner::tap()
{
    // Held in a local, the handler does not depend on the banner's lifetime while it runs, and the
    // card is already hidden by then.
    auto tapped = std::move(tapped_);
    close();
    if (tapped)
        tapped();
}

void NotificationBanner::touchesEnded(const Touch& /*touch*/)
{
    tap();
}

void NotificationBanner::placeInWindow()
{
    // In a window 390 wide the card gets 390 - 2 * 8 = 374. Wrapped labels make the height depend
    // on that width, so the layout is asked for it.
    const double width = parentWidget()->width() - 2 * kMargin;
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(int(width)) : sizeHint().height();
    setFrame(QRectF(kMargin, kMargin, width, height));
}

void NotificationBanner::close()
{
    hide();
    // A tap gets here from the banner's own touch handling, so deleting it directly would destroy
    // an object still in use.
    deleteLater();
}
