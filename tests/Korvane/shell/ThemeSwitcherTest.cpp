/*
 * Checks that updateUserInterfaceStyle carries the stored theme over to SystemColor, with the
 * system theme leaving the style unspecified.
 */
#include "Korvane/shell/ThemeSwitcher.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemeSwitcherTest, TheStoredThemeBecomesTheInterfaceStyleOfTheWindows)
{
    const struct {
        Theme theme;
        SystemColor::InterfaceStyle style;
    } cases[] = {
        {Theme::dark, SystemColor::InterfaceStyle::Dark},
        {Theme::light, SystemColor::InterfaceStyle::Light},
        {Theme::system, SystemColor::InterfaceStyle::Unspecified},
    };
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    const Theme stored = settings.theme();
    for (const auto& c : cases) {
        settings.setTheme(c.theme);
        ThemeSwitcher::updateUserInterfaceStyle();
        EXPECT_EQ(SystemColor::interfaceStyle(), c.style) << c.theme.rawValue().toStdString();
    }
    settings.setTheme(stored);
    // Storing the old theme does not change the style by itself, so the update runs once more to
    // bring the shared style back in line for later tests.
    ThemeSwitcher::updateUserInterfaceStyle();
}

} // namespace
