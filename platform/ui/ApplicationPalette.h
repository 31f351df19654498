#pragma once

#include "platform/ui/SystemColor.h"

#include <QPalette>

// The application palette follows the interface style. A light or dark style puts the
// system colours of that style on the application (palette, and a style that paints by
// it), so stock widgets such as check boxes, scroll bars and line edits take the theme
// whatever the desktop's palette; the unspecified style gives the desktop's palette back.
class ApplicationPalette {
public:
    static void follow(SystemColor::InterfaceStyle style);
    // The desktop's palette, also while the application shows its own.
    static QPalette desktop();
    // The system colours of the current interface style, as a palette.
    static QPalette themed();
};
