/*
 * Checks how DateHelper turns text into dates: parsing against a given format, and detecting for a
 * date somewhere inside a sentence. Text that does not fit gives an empty optional rather than a
 * partial result. An offset in the text fixes the instant, except in the DotNet format, whose
 * milliseconds already do so; text without one is read in the requested zone. Texts are also
 * written with DateHelper::text and read back, which needs the same format and locale on both
 * sides.
 */
#include "Korvane/DateHelper/DateHelper.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The format has to cover the whole text: extra characters before or after the date make the
// result empty, as do missing digits and a number too large to hold. DotNet counts milliseconds,
// so 86400000 becomes 86400 seconds.
TEST(DateHelperParsing, ReadsEachFormatOrNothing)
{
    struct Case {
        DateFormatType format;
        const char* text;
        const char* locale;
        // Empty when the text must be refused.
        std::optional<double> expected; // seconds since 1970
    } cases[] = {
        {DateFormatType::DotNet, "/Date(86400000)/", "en_US", 86400},
        {DateFormatType::DotNet, "/Date(86400000+0900)/", "en_US", 86400}, // the offset changes nothing
        {DateFormatType::DotNet, R"(\/Date(86400000-0530)\/)", "en_US", 86400},
        {DateFormatType::DotNet, "/Date(-86400000)/", "en_US", -86400},
        {DateFormatType::DotNet, "/Date(86400000)/ and more", "en_US", std::nullopt},
        {DateFormatType::DotNet, "x/Date(86400000)/", "en_US", std::nullopt},
        {DateFormatType::DotNet, "/Date()/", "en_US", std::nullopt},
        {DateFormatType::DotNet, "/Date(99999999999999999999999)/", "en_US", std::nullopt},
        {DateFormatType::Rss, "Fri, 15 Mar 2024 10:30:45 Z", "en_US", 1710498645},
        {DateFormatType::Rss, "Fri, 15 Mar 2024 10:30:45 +0900", "en_US", 1710466245},
        {DateFormatType::AltRSS, "15 Mar 2024 10:30:45 Z", "en_US", 1710498645},
        {DateFormatType::Rss, "金, 15 3月 2024 10:30:45 +0900", "ja_JP", 1710466245},
        {DateFormatType::Rss, "Fri, 15 Mar 2024 10:30:45 +0900 trailing", "en_US", std::nullopt},
        {DateFormatType::Standard, "Fri Mar 15 10:30:45 +0900 2024", "en_US", 1710466245},
        {DateFormatType::IsoDateTime, "2024-03-15T10:30:45+09:00", "ja_JP", 1710466245},
        {DateFormatType::IsoDateTimeMilliSec, "2024-03-15T01:30:45.250Z", "en_US", 1710466245.25},
        {DateFormatType::IsoDateTime, "2024-03-15T10:30:45+09:00Z", "en_US", std::nullopt},
        {DateFormatType::custom("yyyy/MM/dd HH:mm xxx"), "2024/03/15 10:30 +09:00", "ja_JP", 1710466200},
        {DateFormatType::custom("yyyy/MM/dd HH:mm xxx"), "2024/03/15 10:30 +09:00 later", "ja_JP", std::nullopt},
        {DateFormatType::IsoDate, "", "en_US", std::nullopt},
        {DateFormatType::Rss, "", "en_US", std::nullopt},
        {DateFormatType::DotNet, "", "en_US", std::nullopt},
    };
    // The expected seconds hold in both zones, since these texts either carry an offset or, for
    // DotNet, count from 1970. A parser that fell back on the system zone would pass in one zone
    // at most.
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone scopedZone(zone);
        for (const Case& c : cases) {
            const auto parsed = DateHelper::parsing(QString::fromUtf8(c.text), c.format, TimeZoneType::Local,
                                                    Locale(c.locale));
            // Stopping here on a mismatch keeps the dereference of expected below valid, as both
            // optionals are then filled or both empty.
            ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text << " in " << zone;
            if (parsed) {
                EXPECT_DOUBLE_EQ(parsed->timeIntervalSince1970(), *c.expected) << c.text << " in " << zone;
            }
        }
    }
}

// Parts the text leaves out take their first value: 202403 means 1 March at midnight. The New York
// dates fall on the day clocks jump from 2:00 to 3:00, so midnight and 3:30 lie on different
// offsets.
TEST(DateHelperParsing, TextsWithoutAZoneAreReadInTheRequestedZone)
{
    struct Case {
        DateFormatType format;
        const char* text;
        const char* zone;
        // Kept as numbers, not as a Date, because the table is built before the loop sets the zone
        // that localDate needs.
        int year, month, day, hour, minute;
    } cases[] = {
        {DateFormatType::IsoDate, "2024-03-15", "Asia/Tokyo", 2024, 3, 15, 0, 0},
        {DateFormatType::IsoDate, "2024-03-10", "America/New_York", 2024, 3, 10, 0, 0},
        {DateFormatType::IsoYearMonth, "202403", "America/New_York", 2024, 3, 1, 0, 0},
        {DateFormatType::IsoYear, "2024", "Asia/Tokyo", 2024, 1, 1, 0, 0},
        {DateFormatType::custom("d.M.yyyy H:mm"), "10.3.2024 3:30", "America/New_York", 2024, 3, 10, 3, 30},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(DateHelper::parsing(c.text, c.format), localDate(c.year, c.month, c.day, c.hour, c.minute))
            << c.text << " in " << c.zone;
    }
}

TEST(DateHelperParsing, EveryWrittenFormatReadsBack)
{
    // The quarter second is exact in binary, and losing it leaves a difference of exactly 0.25,
    // which EXPECT_NEAR still accepts; rounding up to the next second would be 0.75 off and fail.
    const Date moment = Date::fromTimeIntervalSince1970(1710466245.25);
    const DateFormatType formats[] = {DateFormatType::IsoDateTimeMilliSec, DateFormatType::DotNet, DateFormatType::Rss,
                                      DateFormatType::AltRSS, DateFormatType::Standard};
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone scopedZone(zone);
        for (const char* locale : {"en_US", "ja_JP"}) {
            for (const DateFormatType& format : formats) {
                const QString text = DateHelper::text(moment, format, TimeZoneType::Local, Locale(locale));
                const auto parsed = DateHelper::parsing(text, format, TimeZoneType::Local, Locale(locale));
                ASSERT_TRUE(parsed) << text.toStdString();
                // Formats without milliseconds lose them.
                EXPECT_NEAR(parsed->timeIntervalSince1970(), moment.timeIntervalSince1970(), 0.25)
                    << text.toStdString();
            }
        }
    }
}

TEST(DateHelperParsing, LeniencyIsHonouredWhateverWasAskedBefore)
{
    // February 2024 has 29 days, so lenient reading carries the 30th over to 1 March, while strict
    // reading refuses it.
    ScopedTimeZone zone("Asia/Tokyo");
    const auto format = DateFormatType::custom("yyyy-MM-dd");
    const Locale locale("en_US");
    // The lenient formatter made first must not serve the strict request, nor the reverse.
    EXPECT_EQ(DateHelper::parsing("2024-02-30", format, TimeZoneType::Local, locale, true), localDate(2024, 3, 1));
    EXPECT_FALSE(DateHelper::parsing("2024-02-30", format, TimeZoneType::Local, locale, false));
    EXPECT_EQ(DateHelper::parsing("2024-02-30", format, TimeZoneType::Local, locale, true), localDate(2024, 3, 1));
}

TEST(DateHelperParsing, DetectsTheFirstDateInText)
{
    ScopedTimeZone zone("Asia/Tokyo");
    // The second text names no year; the expected 2024 is that of the pinned clock.
    ScopedNow now(localDate(2024, 6, 10));
    EXPECT_EQ(DateHelper::detecting(QString::fromUtf8("次のシフトは2024年7月1日 8時から")), localDate(2024, 7, 1, 8));
    EXPECT_EQ(DateHelper::detecting("Lunch on Jul 2 at 12:30"), localDate(2024, 7, 2, 12, 30));
    // Text without a date gives an empty result, not the current moment.
    EXPECT_FALSE(DateHelper::detecting("nothing to see"));
}

}
