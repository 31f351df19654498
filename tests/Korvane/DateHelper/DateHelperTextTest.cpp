/*
 * Checks the text DateHelper::text writes for a date, by format, by style, and by a pair of date
 * and time styles. One fixed instant, kMoment, serves nearly throughout, chosen so that Tokyo and
 * New York disagree on the day and the weekday; a wrong zone therefore shows up even in output
 * without a time. The overload with a format takes zone and locale as arguments, while the one
 * with a DateStyleType reads the current ones, so those tests must set them before the call.
 */
#include "Korvane/DateHelper/DateHelper.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// 2024-03-15 01:30:45.250 UTC: 10:30 on a Friday in Tokyo, 21:30 on a Thursday in New York.
const Date kMoment = Date::fromTimeIntervalSince1970(1710466245.25);

// The zone decides the calendar day, so the same moment is 15 March in Tokyo and 14 March in New
// York. DotNet writes the instant in milliseconds, 1710466245.25 times 1000, which is equal in
// both zones; just the offset behind it changes. Formats without a millisecond field drop the
// quarter second. Locale affects names such as those of days and months, not the digits.
TEST(DateHelperText, WritesEachFormatInTheZoneAndLocale)
{
    struct Case {
        DateFormatType format;
        const char* zone;
        const char* locale;
        const char* expected;
    } cases[] = {
        {DateFormatType::IsoYear, "Asia/Tokyo", "en_US", "2024"},
        {DateFormatType::IsoYearMonth, "Asia/Tokyo", "ja_JP", "202403"},
        {DateFormatType::IsoDate, "America/New_York", "ja_JP", "2024-03-14"},
        {DateFormatType::IsoDateTime, "Asia/Tokyo", "en_US", "2024-03-15T10:30:45+09:00"},
        {DateFormatType::IsoDateTimeSec, "America/New_York", "en_US", "2024-03-14T21:30:45-04:00"},
        {DateFormatType::IsoDateTimeMilliSec, "Asia/Tokyo", "ja_JP", "2024-03-15T10:30:45.250+09:00"},
        {DateFormatType::DotNet, "Asia/Tokyo", "en_US", "/Date(1710466245250+0900)/"},
        {DateFormatType::DotNet, "America/New_York", "ja_JP", "/Date(1710466245250-0400)/"},
        {DateFormatType::Rss, "Asia/Tokyo", "en_US", "Fri, 15 Mar 2024 10:30:45 +0900"},
        {DateFormatType::Rss, "America/New_York", "ja_JP", "木, 14 3月 2024 21:30:45 -0400"},
        {DateFormatType::AltRSS, "America/New_York", "en_US", "14 Mar 2024 21:30:45 -0400"},
        {DateFormatType::HttpHeader, "Asia/Tokyo", "en_US", "Fri, 15 03 2024 10:30:45 +0900"},
        {DateFormatType::Standard, "Asia/Tokyo", "en_US", "Fri Mar 15 10:30:45 +0900 2024"},
        {DateFormatType::Standard, "Asia/Tokyo", "ja_JP", "金 3月 15 10:30:45 +0900 2024"},
        {DateFormatType::custom("yyyy/MM/dd HH:mm"), "America/New_York", "ja_JP", "2024/03/14 21:30"},
        {DateFormatType::custom("EEEE"), "Asia/Tokyo", "ja_JP", "金曜日"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(DateHelper::text(kMoment, c.format, TimeZoneType::Local, Locale(c.locale)),
                  QString::fromUtf8(c.expected))
            << c.format.formatText().toStdString() << " " << c.zone << " " << c.locale;
    }
}

// One format is reused for all the zone types, so a formatter kept from an earlier call must not
// bring its zone along.
TEST(DateHelperText, TimeZoneTypesResolveToTheirZones)
{
    ScopedTimeZone zone("Asia/Tokyo");
    const auto format = DateFormatType::custom("HH:mm xxx");
    EXPECT_EQ(DateHelper::text(kMoment, format, TimeZoneType::Utc, Locale("en_US")), "01:30 +00:00");
    EXPECT_EQ(DateHelper::text(kMoment, format, TimeZoneType::Local, Locale("en_US")), "10:30 +09:00");
    EXPECT_EQ(DateHelper::text(kMoment, format, TimeZoneType::Default, Locale("en_US")), "10:30 +09:00");
    // The custom offset is in seconds east of UTC: -5 * 3600 - 1800 is -19800, or -05:30. From
    // 01:30 UTC that leads back to 20:00 on the day before.
    EXPECT_EQ(DateHelper::text(kMoment, format, TimeZoneType::custom(-5 * 3600 - 1800), Locale("en_US")),
              "20:00 -05:30");
    // Local follows a later change of the system zone.
    ScopedTimeZone moved("America/New_York");
    // The same call gave 10:30 +09:00 above. The inner zone object is destroyed before the outer
    // one, so the two changes unwind in order.
    EXPECT_EQ(DateHelper::text(kMoment, format, TimeZoneType::Local, Locale("en_US")), "21:30 -04:00");
}

// No zone or locale is passed here; both come from the surroundings set for the case. The 15th in
// Tokyo is the 14th in New York, which the ordinal and weekday rows depend on.
TEST(DateHelperText, StylesAndNamesFollowTheCurrentZoneAndLocale)
{
    struct Case {
        const char* zone;
        const char* locale;
        DateStyleType style;
        const char* expected;
    } cases[] = {
        {"Asia/Tokyo", "en_US", DateStyleType::OrdinalDay, "15th"},
        {"America/New_York", "en_US", DateStyleType::OrdinalDay, "14th"},
        {"Asia/Tokyo", "ja_JP", DateStyleType::OrdinalDay, "第15"},
        {"Asia/Tokyo", "en_US", DateStyleType::Weekday, "Friday"},
        {"America/New_York", "en_US", DateStyleType::ShortWeekday, "Thu"},
        {"Asia/Tokyo", "en_US", DateStyleType::VeryShortWeekday, "F"},
        {"Asia/Tokyo", "ja_JP", DateStyleType::Weekday, "金曜日"},
        {"America/New_York", "ja_JP", DateStyleType::ShortWeekday, "木"},
        {"Asia/Tokyo", "en_US", DateStyleType::Month, "March"},
        {"Asia/Tokyo", "en_US", DateStyleType::ShortMonth, "Mar"},
        {"Asia/Tokyo", "en_US", DateStyleType::VeryShortMonth, "M"},
        {"Asia/Tokyo", "ja_JP", DateStyleType::Month, "3月"},
        {"Asia/Tokyo", "ja_JP", DateStyleType::Short, "2024/03/15 10:30"},
        {"America/New_York", "ja_JP", DateStyleType::Medium, "2024/03/14 21:30:45"},
        {"Asia/Tokyo", "en_US", DateStyleType::Long, "March 15, 2024 at 10:30:45 AM GMT+9"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        ScopedLocale locale(c.locale);
        // ICU may put narrow no-break spaces before AM/PM; compare with plain spaces.
        QString text = DateHelper::text(kMoment, c.style);
        // U+202F looks like a space but compares unequal to one, so the Long row could fail on
        // identical-looking text.
        text.replace(QChar(0x202F), ' ');
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.zone << " " << c.locale << " style " << int(c.style);
    }
}

// With the relative flag on, a nearby day is written as a word; with it off, the date is always
// spelled out. The None time style leaves the time away.
TEST(DateHelperText, StyleFormatterSaysTodayWhenRelative)
{
    ScopedTimeZone zone("Asia/Tokyo");
    // A day other than the host's: the words follow the clock the application reads.
    const Date today = localDate(2024, 2, 29, 23, 30);
    // The clock must be pinned before the calls, as today is compared with it and not with
    // kMoment.
    ScopedNow now(today);
    EXPECT_EQ(DateHelper::text(today, DateFormatter::Style::Medium, DateFormatter::Style::None, true,
                               TimeZoneType::Local, Locale("en_US")),
              "today"); // ICU writes it in the middle-of-sentence case
    EXPECT_EQ(DateHelper::text(kMoment, DateFormatter::Style::Medium, DateFormatter::Style::None, false,
                               TimeZoneType::Local, Locale("en_US")),
              "Mar 15, 2024");
    EXPECT_EQ(DateHelper::text(today, DateFormatter::Style::Medium, DateFormatter::Style::None, true,
                               TimeZoneType::Local, Locale("ja_JP")),
              QString::fromUtf8("今日"));
    // Neighbouring days have words too; a day further off is written as a date.
    const std::pair<Date, const char*> others[] = {{localDate(2024, 2, 28, 0, 10), "yesterday"},
                                                   {localDate(2024, 3, 1, 23, 50), "tomorrow"},
                                                   {localDate(2024, 2, 19, 12), "Feb 19, 2024"}};
    for (const auto& [moment, text] : others)
        EXPECT_EQ(DateHelper::text(moment, DateFormatter::Style::Medium, DateFormatter::Style::None, true,
                                   TimeZoneType::Local, Locale("en_US")),
                  text);
}

}
