#include "Korvane/shell/StyleManager.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SystemColor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Style, ShiftFontIsTheStoredOneOrTheLanguageDefault)
{
    struct Case {
        std::optional<QString> stored;
        const char* locale;
        QString font;
    } cases[] = {
        {std::nullopt, "ja_JP", "HiraMaruProN-W4"},
        {std::nullopt, "en_US", "Helvetica"},
        {std::nullopt, "en_JP", "Helvetica"},
        {"AppleColorEmoji", "ja_JP", "HiraMaruProN-W4"},
        {"AppleColorEmoji", "en_US", "Helvetica"},
        {"NoSuchFont-Bold", "ja_JP", "NoSuchFont-Bold"}, // kept even though not installed
        {"Helvetica", "ja_JP", "Helvetica"},
    };
    for (const Case& c : cases) {
        TemporaryHome home;
        ScopedLocale locale(c.locale);
        if (c.stored)
            UserDefaults::standardUserDefaults().setString("shiftFontName", *c.stored);
        StyleManager style;
        style.loadShiftFontName();
        EXPECT_EQ(style.shiftFontName(), c.font) << c.locale;
        UserDefaults::standardUserDefaults().reload();
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftFontName"), c.font) << c.locale;
    }
}

TEST(Style, ChangingTheShiftFontIsStoredAtOnceAndLoadedByTheNextRun)
{
    TemporaryHome home;
    {
        ScopedLocale locale("en_US");
        StyleManager style;
        style.setShiftFontName("Osaka");
    }
    UserDefaults::standardUserDefaults().reload(); // what the next run reads from disk
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftFontName"), "Osaka");

    ScopedLocale locale("ja_JP"); // a changed locale must not matter now
    StyleManager nextRun;
    nextRun.loadShiftFontName();
    EXPECT_EQ(nextRun.shiftFontName(), "Osaka");
}

TEST(Style, SizesFollowTheTextSizeAtEachCall)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    const CalendarFontSize before = settings.textSize();
    struct Case {
        CalendarFontSize size;
        double shiftName, day, dateLabel;
    } cases[] = {
        {CalendarFontSize::small, 14, 10, 16},
        {CalendarFontSize::medium, 16, 12, 18},
        {CalendarFontSize::large, 18, 14, 20},
    };
    for (const Case& c : cases) {
        settings.setTextSize(c.size);
        EXPECT_EQ(StyleManager::calendarShiftNameFontSize(), c.shiftName);
        EXPECT_EQ(StyleManager::calendarDayFontSize(), c.day);
        EXPECT_EQ(StyleManager::dateLabelFontSize(), c.dateLabel);
    }
    settings.setTextSize(before);
}

TEST(Style, WeekdayColoursInBothAppearances)
{
    for (auto appearance : {SystemColor::InterfaceStyle::Light, SystemColor::InterfaceStyle::Dark}) {
        SystemColor::setInterfaceStyle(appearance);
        struct Case {
            qint64 weekday;
            QColor colour;
        } cases[] = {
            {0, SystemColor::label()}, {1, SystemColor::systemRed()},  {2, SystemColor::label()},
            {6, SystemColor::label()}, {7, SystemColor::systemBlue()}, {8, SystemColor::label()},
        };
        for (const Case& c : cases)
            EXPECT_EQ(StyleManager::colorAtWeekDay(c.weekday), c.colour) << c.weekday;
    }
    SystemColor::setInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
    EXPECT_NE(SystemColor::systemRed(), SystemColor::label());
}

TEST(Style, TheWeekdayOfADateIsTakenInTheCurrentTimeZone)
{
    // Sunday 15 December 2024, 23:30 in New York is Monday afternoon in Tokyo and
    // Saturday 21 December 2024, 20:00 in Tokyo is Saturday morning in New York.
    const Date sundayNight = Date::fromTimeIntervalSince1970(1734323400);
    const Date saturdayEvening = Date::fromTimeIntervalSince1970(1734778800);
    struct Case {
        const char* zone;
        Date date;
        QColor colour;
    } cases[] = {
        {"America/New_York", sundayNight, SystemColor::systemRed()},
        {"Asia/Tokyo", sundayNight, SystemColor::label()},
        {"Asia/Tokyo", saturdayEvening, SystemColor::systemBlue()},
        {"America/New_York", saturdayEvening, SystemColor::systemBlue()},
        {"Australia/Lord_Howe", saturdayEvening, SystemColor::systemBlue()},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(StyleManager::weekdayColorWith(c.date), c.colour) << c.zone;
    }
}

}
