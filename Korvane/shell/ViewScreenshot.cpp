#include "Korvane/shell/ViewScreenshot.h"

#include "platform/foundation/Log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::optional<QImage> ViewScreenshot::screenshot(QWidget& view)
{
    return screenshotWithOptimization(view, false);
}

std::optional<QImage> ViewScreenshot::screenshotWithOptimization(QWidget& view, bool optimization)
{
    if (view.width() <= 0 || view.height() <= 0) {
        Log::warning(QStringLiteral("UIGraphicsGetCurrentContext() is nil. You may have a UIView with CGRectZero"));
        return std::nullopt;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = optimization || !screen ? 1.0 : screen->devicePixelRatio();
    QImage image((QSizeF(view.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Widgets may only be drawn on the main thread, so the image is taken here, in the
// caller's turn, rather than on a background queue.
void ViewScreenshot::screenshotWithOptimization(QWidget& view, bool optimization,
                                                const std::function<void(const std::optional<QImage>&)>& success)
{
    const auto image = screenshotWithOptimization(view, optimization);
    if (success)
        success(image);
}
