/*
 * Answers the screen size from the first source there is: the pretended size, the key window's
 * present size, or the default window size.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/Window.h"

namespace {
// Main thread only, like every screen that asks.
std::optional<QSizeF> pretendedSize;
}

QSizeF Screen::mainBoundsSize()
{
    if (pretendedSize)
        return *pretendedSize;
    if (const Window* window = Window::keyWindow())
        return QSizeF(window->size());
    return QSizeF(Window::kWidth, Window::kHeight);
}

void Screen::setMainBoundsSizeForTesting(std::optional<QSizeF> size)
{
    pretendedSize = size;
}
