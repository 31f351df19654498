/*
 * Checks the formatter in both directions, moment to text and text to moment, along with the
 * names, templates and styles it takes from a locale. Tests that compare fixed patterns set the
 * POSIX locale, and those that use localDate first pin the system zone, so results don't depend on
 * the machine.
 */
#include "platform/foundation/DateFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(DateFormatter, FormatsUnicodePatternsInItsTimeZone)
{
    // In UTC this is 23:00 on 30 April, so the rows differ in day as well as hour: New York is at
    // 19:00 and must print 20240430.
    const Date moment = Date::fromTimeIntervalSince1970(1714518000); // 2024-05-01 08:00 in Tokyo
    struct Case {
        const char* pattern;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"H:mm", "Asia/Tokyo", "8:00"},
        {"H:mm", "UTC", "23:00"},
        {"yyyyMMddHHmmss", "Asia/Tokyo", "20240501080000"},
        {"yyyyMMdd", "America/New_York", "20240430"},
        {"yyyy-MM-dd'T'HH:mmZ", "Asia/Tokyo", "2024-05-01T08:00+0900"},
    };
    for (const Case& c : cases) {
        DateFormatter formatter(c.pattern);
        formatter.setTimeZone(TimeZone::withName(c.zone).value());
        formatter.setLocale(Locale::posix());
        EXPECT_EQ(formatter.stringFromDate(moment), c.expected) << c.pattern << " " << c.zone;
    }
}

TEST(DateFormatter, ParsesTheWholeTextOrNothing)
{
    // The formatter gets no zone of its own here, so the parsed text and localDate below must both
    // resolve in this one.
    ScopedTimeZone zone("Asia/Tokyo");
    DateFormatter formatter("H:mm");
    formatter.setLocale(Locale::posix());
    const auto parsed = formatter.dateFromString("8:30");
    ASSERT_TRUE(parsed);
    // Missing fields come from 2000-01-01.
    EXPECT_EQ(*parsed, localDate(2000, 1, 1, 8, 30));
    // A valid time at the front is not enough: leftover text makes the whole parse fail.
    EXPECT_FALSE(formatter.dateFromString("8:30 tomorrow"));
    EXPECT_FALSE(formatter.dateFromString(""));
    EXPECT_FALSE(formatter.dateFromString("eight"));
}

TEST(DateFormatter, WeekdaySymbolsStartWithSunday)
{
    DateFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    EXPECT_EQ(formatter.weekdaySymbols().size(), 7);
    EXPECT_EQ(formatter.weekdaySymbols().first(), "Sunday");
    EXPECT_EQ(formatter.shortWeekdaySymbols().last(), "Sat");
    // Changing the locale on a formatter already in use must replace the names it returned before.
    formatter.setLocale(Locale("ja_JP"));
    EXPECT_EQ(formatter.shortWeekdaySymbols().first(), QString::fromUtf8("日"));
    EXPECT_EQ(formatter.monthSymbols().size(), 12);
}

TEST(DateFormatter, TemplatesFollowTheLocale)
{
    // The skeleton only names the wanted fields. Its letter order doesn't matter: "dM" still puts
    // the month first for en_US.
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("dM", Locale("en_US")), "M/d");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("dM", Locale("ja_JP")), "M/d");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("dM", Locale("de_DE")), "d.M.");
}

// A start's threads read the same skeleton (a literal) at once: reading it must leave it as
// it is, not reallocate it in place as a terminated copy.
TEST(DateFormatter, TemplatesOnlyReadTheSkeleton)
{
    const QString skeleton = QStringLiteral("dM");
    // constData never detaches, so taking the pointer leaves the string as it was, and an equal
    // pointer afterwards shows that the buffer was not replaced.
    const QChar* const data = skeleton.constData();
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate(skeleton, Locale("fr_FR")), "dd/MM");
    EXPECT_EQ(skeleton.constData(), data);
}

TEST(DateFormatter, StylesUseTheLocale)
{
    ScopedTimeZone zone("UTC");
    DateFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setTimeStyle(DateFormatter::Style::Short);
    const Date moment = localDate(2024, 5, 1, 13, 5);
    // Only the start is compared, because the spacing before the PM marker varies between versions
    // of the locale data.
    EXPECT_TRUE(formatter.stringFromDate(moment).startsWith("1:05")) << formatter.stringFromDate(moment).toStdString();
    formatter.setLocale(Locale("ja_JP"));
    EXPECT_EQ(formatter.stringFromDate(moment), "13:05");
}

}
