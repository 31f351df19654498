/*
 * Renders a navigation controller's view into one image and paints that onto a second image as
 * large as the screen. The top screen's bar buttons are taken out before the capture and go back
 * when the guard object leaves scope. A background that cannot be created gives no result, while a
 * null capture leaves the plain background alone as the result.
 */
#include "Korvane/shell/NavigationScreenshot.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The top screen's bar buttons, out of its navigation item while it lives.
class BarButtonsAside {
public:
    explicit BarButtonsAside(ViewController* top) : top_(top)
    {
        if (!top_)
            return;
        left_ = top_->navigationItem().takeLeftBarButtonItem();
        right_ = top_->navigationItem().takeRightBarButtonItems();
    }
    // Runs on each return of navigationScreenshot, the early one included. The pointer does not
    // own the screen, so the screen must outlive this object.
    ~BarButtonsAside()
    {
        if (!top_)
            return;
        top_->navigationItem().setLeftBarButtonItem(std::move(left_));
        top_->navigationItem().setRightBarButtonItems(std::move(right_));
    }
    BarButtonsAside(const BarButtonsAside&) = delete;
    BarButtonsAside& operator=(const BarButtonsAside&) = delete;

private:
    ViewController* top_;
    std::unique_ptr<BarButtonItem> left_;
    std::vector<std::unique_ptr<BarButtonItem>> right_;
};

QImage capture(NavigationController& navigation, QSizeF contentSize)
{
    View* shown = navigation.view();
    const Window* window = navigation.window();
    const double safeTop = window ? window->safeAreaInsets().top() : 0;
    const double barHeight = navigation.isNavigationBarHidden() ? 0 : navigation.navigationBar()->height();
    // With a safe top of 20, a bar of 44 and content 300 high the image is 364 high. A hidden bar
    // or a missing window adds 0.
    const QSize size(qRound(contentSize.width()), qRound(barHeight + contentSize.height() + safeTop));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!image.isNull())
        shown->render(&image, QPoint(), QRegion(QRect(QPoint(), size)), QWidget::DrawChildren);
    return image;
}

QImage background()
{
    const QSize size = Screen::mainBoundsSize().toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(SystemColor::systemBackground());
    return image;
}

} // namespace

double NavigationScreenshot::captureTop(double screenHeight, double captureHeight)
{
    // A screen of 800 and a capture of 364 give 400 - 182 + 40 = 258. A capture more than 80
    // taller than the screen gives a negative top, and its upper edge is cut off.
    return screenHeight * 0.5 - captureHeight * 0.5 + kCaptureDrop;
}

std::optional<QImage> NavigationScreenshot::navigationScreenshot(NavigationController& navigation, QSizeF contentSize)
{
    const BarButtonsAside aside(navigation.topViewController());
    const QImage shot = capture(navigation, contentSize);
    QImage result = background();
    if (result.isNull())
        return std::nullopt;
    if (!shot.isNull()) {
        QPainter painter(&result);
        painter.drawImage(QPointF(0, captureTop(result.height(), shot.height())), shot);
    }
    return result;
}
