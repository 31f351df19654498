#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

class NavigationController;

// An image of what a navigation controller shows, for sharing: the status-bar area, the
// navigation bar without its buttons and a content area of the given size, taken at scale 1
// and laid on a plain background as large as the screen, centred vertically and then 40
// points lower. The bar's buttons are back in place when it returns.
class NavigationScreenshot {
public:
    static constexpr double kCaptureDrop = 40;

    static std::optional<QImage> navigationScreenshot(NavigationController& navigation, QSizeF contentSize);
    // Where the capture's top edge lies on a screen of the given height.
    static double captureTop(double screenHeight, double captureHeight);
};
