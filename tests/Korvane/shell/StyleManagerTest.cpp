/*
 * Checks the fonts, sizes and colours that StyleManager gives the calendar, and the system font
 * catalogue its defaults come from. The font tests swap in a SansCatalog and a TemporaryHome, so
 * their results depend neither on the fonts of the machine nor on the user's stored settings. The
 * other tests change shared settings such as text size, appearance or time zone, and undo this
 * when they finish.
 */
#include "Korvane/shell/StyleManager.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/SystemColor.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A system without the older defaults: its sans-serif faces are DejaVu Sans and, for
// Japanese, Noto Sans CJK JP; `installed` lists what else it has.
class SansCatalog : public FontCatalog {
public:
    explicit SansCatalog(QStringList installed = {}) : installed_(std::move(installed)) {}
    QStringList familyNames() const override { return {}; }
    QStringList fontNamesForFamilyName(const QString&) const override { return {}; }
    bool isColorFont(const QString&) const override { return false; }
    bool isSymbolFont(const QString&) const override { return false; }
    QString sansSerifFontName(const QString& language) const override
    {
        return language == QLatin1String("ja") ? QStringLiteral("Noto Sans CJK JP") : QStringLiteral("DejaVu Sans");
    }
    // The size is ignored, as only whether a font comes back matters here: an empty result means
    // the face is not installed. Names must match exactly, including case.
    std::optional<QFont> fontWithName(const QString& name, double) const override
    {
        return installed_.contains(name) ? std::optional<QFont>(QFont(name)) : std::nullopt;
    }

private:
    QStringList installed_;
};

TEST(Style, ShiftFontIsTheStoredOneOrTheSystemsSansSerifForTheLanguage)
{
    // The cases hold references to these catalogues, so both must be declared before the table and
    // outlive it.
    const SansCatalog withoutOlderDefaults;
    const SansCatalog withHelvetica({"Helvetica"});
    // An empty stored value means that nothing was saved. The rows show that the language decides
    // and not the region, since en_JP gets the Latin face; that AppleColorEmoji gives way to the
    // default; and that an older default such as Helvetica gives way only when the catalogue lacks
    // it, while another missing name is kept.
    struct Case {
        std::optional<QString> stored;
        const char* locale;
        const FontCatalog& catalog;
        QString font;
    } cases[] = {
        {std::nullopt, "ja_JP", withoutOlderDefaults, "Noto Sans CJK JP"},
        {std::nullopt, "en_US", withoutOlderDefaults, "DejaVu Sans"},
        {std::nullopt, "en_JP", withoutOlderDefaults, "DejaVu Sans"},
        {"AppleColorEmoji", "ja_JP", withoutOlderDefaults, "Noto Sans CJK JP"},
        {"AppleColorEmoji", "en_US", withoutOlderDefaults, "DejaVu Sans"},
        {"NoSuchFont-Bold", "ja_JP", withoutOlderDefaults, "NoSuchFont-Bold"}, // a choice, kept though not installed
        {"Helvetica", "en_US", withoutOlderDefaults, "DejaVu Sans"},           // an older default the system lacks
        {"HiraMaruProN-W4", "ja_JP", withoutOlderDefaults, "Noto Sans CJK JP"},
        {"Helvetica", "ja_JP", withHelvetica, "Helvetica"},
    };
    for (const Case& c : cases) {
        TemporaryHome home;
        ScopedLocale locale(c.locale);
        // Must come before loadShiftFontName, which reads the value, and after the TemporaryHome,
        // so that it is not written among the user's own settings.
        if (c.stored)
            UserDefaults::standardUserDefaults().setString("shiftFontName", *c.stored);
        StyleManager style;
        style.loadShiftFontName(c.catalog);
        EXPECT_EQ(style.shiftFontName(), c.font) << c.locale;
        // Dropping the values in memory shows that the resolved name was saved as well, even where
        // nothing or another name was stored before.
        UserDefaults::standardUserDefaults().reload();
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftFontName"), c.font) << c.locale;
    }
}

// The defaults name faces the system has, offered by its font list, that draw the language.
TEST(Style, TheSystemsDefaultsAreInstalledFacesThatDrawTheirLanguage)
{
    const FontCatalog& system = FontCatalog::system();
    // An empty language asks for the general sans-serif face. Only the first character of a sample
    // is tested, here E and 日.
    const std::pair<QString, QString> cases[] = {{QString(), "Evening"}, {"ja", QString::fromUtf8("日勤")}};
    for (const auto& [language, sample] : cases) {
        const QString name = system.sansSerifFontName(language);
        const std::optional<QFont> font = system.fontWithName(name, 16);
        ASSERT_TRUE(font.has_value()) << name.toStdString();
        bool listed = false;
        // The face may belong to any family, so all of them are searched for the name.
        for (const QString& family : system.familyNames())
            listed = listed || system.fontNamesForFamilyName(family).contains(name);
        EXPECT_TRUE(listed) << name.toStdString();
        QFont exact = *font;
        // With merging on, Qt may fill a missing glyph from another font, and the check could then
        // pass for a face that cannot draw the language itself.
        exact.setStyleStrategy(QFont::NoFontMerging);
        EXPECT_TRUE(QFontMetricsF(exact).inFontUcs4(sample.toUcs4().front())) << name.toStdString();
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
    // This catalogue has no Osaka, so the name survives only because it was stored as a choice.
    // Had it been lost, the Japanese default Noto Sans CJK JP would come back.
    nextRun.loadShiftFontName(SansCatalog());
    EXPECT_EQ(nextRun.shiftFontName(), "Osaka");
}

TEST(Style, SizesFollowTheTextSizeAtEachCall)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    const CalendarFontSize before = settings.textSize();
    // One step of text size adds 2 to all three sizes, the day staying 4 below the shift name and
    // the date label 2 above it. A size remembered from the first row would fail in the second.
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
        // Built inside the loop, so that the expected colours are taken under the same appearance
        // as the tested ones. Day 1 is red and day 7 blue; 0 and 8 lie just outside the week and
        // get the plain label colour, as do 2 and 6 just inside.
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
    // If the two colours were equal, the rows above could not tell a Sunday from a plain day.
    EXPECT_NE(SystemColor::systemRed(), SystemColor::label());
}

TEST(Style, TheWeekdayOfADateIsTakenInTheCurrentTimeZone)
{
    // Sunday 15 December 2024, 23:30 in New York is Monday afternoon in Tokyo and
    // Saturday 21 December 2024, 20:00 in Tokyo is Saturday morning in New York.
    const Date sundayNight = Date::fromTimeIntervalSince1970(1734323400);
    // At 11:00 UTC it is Saturday in all three zones used: 06:00 in New York, 20:00 in Tokyo and
    // 22:00 on Lord Howe Island, which is at UTC+11 in December.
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
