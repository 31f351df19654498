/*
 * Turns the stored theme into an interface style and hands it to the windows.
 */
#include "Korvane/shell/ThemeSwitcher.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/ui/Window.h"

SystemColor::InterfaceStyle ThemeSwitcher::interfaceStyleFor(Theme theme)
{
    switch (theme) {
    case Theme::light: return SystemColor::InterfaceStyle::Light;
    case Theme::dark: return SystemColor::InterfaceStyle::Dark;
    // Falls to the return below, which also answers for a value outside the three cases.
    case Theme::system: break;
    }
    return SystemColor::InterfaceStyle::Unspecified;
}

void ThemeSwitcher::updateUserInterfaceStyle()
{
    Window::applyInterfaceStyle(interfaceStyleFor(UserDefaultsRepository::shared().theme()));
}
