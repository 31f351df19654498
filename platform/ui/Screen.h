#pragma once

#include <QSizeF>

#include <optional>

// The device's main screen, in points. The application's window fills it; tests pretend
// a device of another size to see layouts that follow the screen width.
class Screen {
public:
    static QSizeF mainBoundsSize();
    // Tests: the size mainBoundsSize() answers until reset with std::nullopt.
    static void setMainBoundsSizeForTesting(std::optional<QSizeF> size);
};
