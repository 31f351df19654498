#pragma once

#include <QSizeF>

#include <optional>

// The device's main screen, in points: the size of the application's window, which fills it
// (390 x 844 before there is one). Tests pretend a device of another size to see layouts
// that follow the screen.
class Screen {
public:
    static QSizeF mainBoundsSize();
    // Tests: the size mainBoundsSize() answers until reset with std::nullopt.
    static void setMainBoundsSizeForTesting(std::optional<QSizeF> size);
};
