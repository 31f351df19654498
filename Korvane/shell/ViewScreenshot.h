#pragma once

#include <QImage>

#include <functional>
#include <optional>

class QWidget;

// An image of a view as it is drawn now (never opaque: what the view leaves
// undrawn stays transparent).
class ViewScreenshot {
public:
    // At the screen's scale.
    static std::optional<QImage> screenshot(QWidget& view);
    // optimization: at scale 1 (smaller images to share) instead of the screen's scale.
    // A view without size gives no image (and a log line).
    static std::optional<QImage> screenshotWithOptimization(QWidget& view, bool optimization);
    // Takes the image, then hands it to success (when given) before returning.
    static void screenshotWithOptimization(QWidget& view, bool optimization,
                                           const std::function<void(const std::optional<QImage>&)>& success);
};
