/*
 * Checks the phrases DateHelper::relativeText makes for a date seen from a pinned now. The unit
 * grows with the distance, from seconds up to years, and nearest neighbours get words of their own
 * such as yesterday or next week. The phrase follows the current locale unless the caller passes
 * RelativeTimeStrings, which replace the default phrase kind by kind. The zone must be set before
 * now is built and the clock pinned before relativeText is called.
 */
#include "Korvane/DateHelper/DateHelper.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;

// Counts are rounded, not cut: 90 seconds is 1.5 minutes and reads as 2, 70 seconds reads as 1.
// Rounding may also lift a value into the next unit, as 59.6 minutes shows. An offset of zero
// counts as future.
TEST(DateHelperRelativeText, PhrasesByDistanceFromNow)
{
    // Now: Wednesday 2024-05-15 13:00 local time. Offsets are seconds after now.
    struct Case {
        double offset;
        const char* english;
        const char* japanese;
    } cases[] = {
        {-5, "just now", "たった今"},
        {0, "in a few seconds", "数秒後"},
        {-45, "45 seconds ago", "45秒前"},
        {44.6, "in 45 seconds", "45秒後"},
        {-90, "2 minutes ago", "2分前"},
        {-70, "1 minute ago", "1分前"},
        {29 * kMinute, "in 29 minutes", "29分後"},
        {-59.6 * kMinute, "last hour", "1時間前"}, // 60 minutes after rounding
        {-5 * kHour, "5 hours ago", "5時間前"},
        {-30 * kHour, "yesterday", "昨日"},
        {40 * kHour, "in 2 days", "2日後"},
        {-6 * kDay, "6 days ago", "6日前"},
        {-8 * kDay, "last week", "先週"},
        {8 * kDay, "next week", "来週"},
        {-17 * kDay, "2 weeks ago", "2週間前"}, // calendar weeks: Sunday 28 April to Sunday 12 May
        {-20 * kDay, "3 weeks ago", "3週間前"},
        {20 * kDay, "in 3 weeks", "3週間後"},
        {-30 * kDay, "last month", "先月"},
        {-80 * kDay, "3 months ago", "3か月前"},
        {30 * kDay, "next month", "来月"},
        {50 * kDay, "in 2 months", "2か月後"},
        {-365 * kDay, "last year", "昨年"},
        {400 * kDay, "next year", "来年"},
        {-3 * 365 * kDay, "3 years ago", "3年前"},
    };
    // The first pair is spelled out so that the list's element type can be deduced; the bare
    // braces convert to it.
    for (const auto& [zone, locale] : {std::pair{"Asia/Tokyo", "en_US"},
                                       {"America/New_York", "ja_JP"},
                                       {"America/New_York", "en_US"},
                                       {"Asia/Tokyo", "ja_JP"}}) {
        ScopedTimeZone scopedZone(zone);
        ScopedLocale scopedLocale(locale);
        const Date now = localDate(2024, 5, 15, 13);
        ScopedNow scopedNow(now);
        for (const Case& c : cases) {
            const QString expected = QString::fromUtf8(QString(locale) == "ja_JP" ? c.japanese : c.english);
            EXPECT_EQ(DateHelper::relativeText(now.addingTimeInterval(c.offset)), expected)
                << zone << " " << locale << " offset " << c.offset;
        }
    }
}

// A distance can be long enough for a unit and still cross none of its calendar borders; the next
// smaller unit is then used. From 31 May back to 1 May the weeks open on 26 May and 28 April, 28
// days apart, hence 4 weeks.
TEST(DateHelperRelativeText, NeverSaysZeroOfAUnit)
{
    ScopedTimeZone zone("Asia/Tokyo");
    ScopedLocale locale("en_US");
    struct Case {
        Date now;
        Date date;
        const char* expected;
    } cases[] = {
        // Six and a half days inside one Sunday-to-Saturday week: 7 days, not "0 weeks".
        {localDate(2024, 5, 18, 13), localDate(2024, 5, 12, 0), "7 days ago"},
        // Thirty days inside one month: weeks, not "0 months".
        {localDate(2024, 5, 31, 12), localDate(2024, 5, 1, 12), "4 weeks ago"},
    };
    for (const Case& c : cases) {
        ScopedNow now(c.now);
        EXPECT_EQ(DateHelper::relativeText(c.date), c.expected);
    }
}

// The number replaces each %.f and the rest stays as written. Handed to a printf-style function,
// %s would read an argument that does not exist. The now phrase has no number to fill in, so even
// its %.f remains.
TEST(DateHelperRelativeText, CallerPhrasesAreTextNotFormats)
{
    ScopedTimeZone zone("Asia/Tokyo");
    ScopedLocale locale("en_US");
    const Date now = localDate(2024, 5, 15, 13);
    ScopedNow scopedNow(now);
    const RelativeTimeStrings strings{
        {RelativeTimeStringType::MinutesPast, "%.f min. back (%s %d %n 100%)"},
        {RelativeTimeStringType::NowPast, "%s%n%.f"},
        {RelativeTimeStringType::HoursFuture, "%.f h, yes %.f h"},
    };
    EXPECT_EQ(DateHelper::relativeText(now.addingTimeInterval(-5 * kMinute), strings), "5 min. back (%s %d %n 100%)");
    EXPECT_EQ(DateHelper::relativeText(now.addingTimeInterval(-1), strings), "%s%n%.f");
    EXPECT_EQ(DateHelper::relativeText(now.addingTimeInterval(3 * kHour), strings), "3 h, yes 3 h");
    // Kinds the caller leaves out keep their default phrase.
    EXPECT_EQ(DateHelper::relativeText(now.addingTimeInterval(-3 * kHour), strings), "3 hours ago");
}

}
