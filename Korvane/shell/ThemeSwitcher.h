#pragma once

#include "Korvane/data/settings/Theme.h"
#include "platform/ui/SystemColor.h"

// Puts the stored theme on every window at once: at launch, and after the settings screen
// changed it. "System" leaves the style unspecified, which follows the desktop.
class ThemeSwitcher {
public:
    static SystemColor::InterfaceStyle interfaceStyleFor(Theme theme);
    // Reads the theme of the shared settings and applies it.
    static void updateUserInterfaceStyle();
};
