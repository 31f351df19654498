#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "tests/support/TestCaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const char* kZones[] = {"Asia/Tokyo", "America/New_York", "America/Sao_Paulo", "Australia/Lord_Howe", "UTC"};

DateComponents ymd(int y, int m, int d, std::optional<int> hour = std::nullopt)
{
    DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = hour;
    return c;
}

class CalendarInZones : public ::testing::TestWithParam<const char*> {
protected:
    ScopedTimeZone zone{GetParam()};
};

TEST_P(CalendarInZones, ResolvesOutOfRangeFieldsLeniently)
{
    struct Case {
        DateComponents in;
        int year, month, day;
    } cases[] = {
        {ymd(2024, 3, 0), 2024, 2, 29},                                   // day 0: last day of the month before
        {ymd(2023, 3, 0), 2023, 2, 28},   {ymd(2024, 13, 1), 2025, 1, 1}, // month 13: January of the next year
        {ymd(2024, 0, 15), 2023, 12, 15},                                 // month 0: December of the year before
        {ymd(2024, 1, 32), 2024, 2, 1},   {ymd(2023, 2, 31), 2023, 3, 3}, {ymd(2024, 12, -6), 2024, 11, 24},
    };
    Calendar calendar;
    for (const Case& c : cases) {
        auto in = c.in;
        in.hour = 8;
        const auto date = calendar.dateFromComponents(in);
        ASSERT_TRUE(date);
        const auto out = calendar.components(
            CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour, *date);
        EXPECT_EQ(out.year, c.year);
        EXPECT_EQ(out.month, c.month);
        EXPECT_EQ(out.day, c.day);
        EXPECT_EQ(out.hour, 8);
    }
}

TEST_P(CalendarInZones, DayArithmeticCountsCalendarDays)
{
    Calendar calendar;
    const Date lateEvening = localDate(2024, 3, 9, 23);
    const Date nextMorning = localDate(2024, 3, 10, 1);
    EXPECT_EQ(calendar.components(CalendarUnit::Day, lateEvening, nextMorning).day, 0); // fewer than 24 h
    EXPECT_EQ(calendar.components(CalendarUnit::Day, ymd(2024, 3, 9), ymd(2024, 3, 10)).day, 1);
    EXPECT_EQ(calendar.components(CalendarUnit::Day, ymd(2024, 3, 10), ymd(2024, 2, 10)).day, -29);
    // Adding a month does not wrap: 31 January becomes the last day of February.
    const auto feb = calendar.dateByAddingUnit(CalendarUnit::Month, 1, localDate(2023, 1, 31, 8));
    EXPECT_EQ(calendar.component(CalendarUnit::Day, *feb), 28);
}

TEST_P(CalendarInZones, MonthLengthsAndWeekdays)
{
    Calendar calendar;
    EXPECT_EQ(calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, localDate(2024, 2, 1, 8))->length, 29);
    EXPECT_EQ(calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, localDate(2023, 2, 1, 8))->length, 28);
    EXPECT_EQ(calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, localDate(2024, 12, 1, 8))->length, 31);
    EXPECT_EQ(calendar.component(CalendarUnit::Weekday, localDate(2024, 3, 10, 8)), 1); // a Sunday
    EXPECT_EQ(calendar.component(CalendarUnit::Weekday, localDate(2024, 3, 16, 8)), 7); // a Saturday
}

TEST_P(CalendarInZones, StartOfDayIsTheFirstMomentOfTheDay)
{
    Calendar calendar;
    const Date start = calendar.startOfDayForDate(localDate(2024, 11, 3, 23, 59, 59));
    const auto c = calendar.components(CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute, start);
    EXPECT_EQ(c.day, 3);
    EXPECT_EQ(c.minute, 0);
    EXPECT_LE(*c.hour, 1); // 1 only where midnight itself does not exist
}

// Plain days and times of day are worked out without ICU's field resolution; asking
// for a week unit, or naming the zone in the components, still goes through ICU. Both
// must agree on every half hour of two years around clock changes, and on days far apart.
TEST_P(CalendarInZones, PlainDaysAndTimesAgreeWithFullFieldResolution)
{
    const Calendar calendar;
    const CalendarUnits plain = CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
        | CalendarUnit::Weekday | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;
    std::vector<Date> moments;
    for (qint64 t = 1704067200; t < 1767225600; t += 1800) // 2024-01-01 to 2026-01-01 UTC
        moments.push_back(Date::fromTimeIntervalSince1970(double(t)));
    for (double t : {-11676096000.0, -2208988800.5, 0.0, 951782400.25, 4102444799.0, 253402300799.0})
        moments.push_back(Date::fromTimeIntervalSince1970(t)); // 1600, 1900, 1970, 2000, 2099, 9999
    int differences = 0;
    for (Date moment : moments) {
        DateComponents fast = calendar.components(plain, moment);
        DateComponents full = calendar.components(plain | CalendarUnit::WeekOfYear, moment);
        full.weekOfYear.reset();
        DateComponents wall = fast;
        wall.weekday.reset();
        DateComponents named = wall;
        named.timeZone = TimeZone::system();
        if (fast != full || calendar.dateFromComponents(wall) != calendar.dateFromComponents(named))
            ++differences;
    }
    EXPECT_EQ(differences, 0);
    DateComponents lenient = ymd(2023, 14, 0, 27);
    lenient.minute = -30;
    DateComponents lenientNamed = lenient;
    lenientNamed.timeZone = TimeZone::system();
    EXPECT_EQ(calendar.dateFromComponents(lenient), calendar.dateFromComponents(lenientNamed));
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarInZones, ::testing::ValuesIn(kZones),
                         [](const auto& info) { return testCaseName(info.param); });

TEST(Calendar, MidnightThatDoesNotExistResolvesToTheFirstHourOfTheDay)
{
    // Sao Paulo moved its clocks forward at midnight on 2018-11-04.
    ScopedTimeZone zone("America/Sao_Paulo");
    Calendar calendar;
    const Date start = *calendar.dateFromComponents(ymd(2018, 11, 4));
    const auto c = calendar.components(CalendarUnit::Day | CalendarUnit::Hour, start);
    EXPECT_EQ(c.day, 4);
    EXPECT_EQ(c.hour, 1);
    EXPECT_EQ(calendar.startOfDayForDate(localDate(2018, 11, 4, 12)), start);
}

TEST(Calendar, LordHoweHalfHourDaylightSaving)
{
    ScopedTimeZone zone("Australia/Lord_Howe");
    Calendar calendar;
    const Date before = localDate(2024, 10, 5, 8);
    const Date after = before.addingTimeInterval(86400);
    // The clocks go forward half an hour on 6 October 2024 at 2:00.
    EXPECT_EQ(calendar.component(CalendarUnit::Hour, after), 8);
    EXPECT_EQ(calendar.component(CalendarUnit::Minute, after), 30);
    EXPECT_EQ(TimeZone::system().secondsFromGMT(after) - TimeZone::system().secondsFromGMT(before), 1800);
}

// A wall time that happens twice (the clocks go back) is its first occurrence, as a
// person reads the clock, both from components and from parsed text. One that never
// happens (the clocks go forward) is read with the offset before the change from
// components, and refused by the strict parser.
TEST(Calendar, WallTimesAroundAClockChange)
{
    struct Case {
        const char* zone;
        DateComponents wallTime;
        qint64 unixTime;
        bool skipped = false;
    } cases[] = {
        {"America/New_York", ymd(2024, 11, 3, 0), 1730606400},       // 00:00 EDT, before the change
        {"America/New_York", ymd(2024, 11, 3, 1), 1730610000},       // 01:00 EDT, not EST
        {"America/New_York", ymd(2024, 11, 3, 2), 1730617200},       // 02:00 EST, after the change
        {"America/New_York", ymd(2024, 3, 10, 2), 1710054000, true}, // skipped: 03:00 EDT
        {"America/Sao_Paulo", ymd(2019, 2, 16, 23), 1550365200},     // 23:00 -02, not -03
        {"Australia/Lord_Howe", ymd(2024, 4, 7, 1), 1712412000},     // 01:00 +11 (only 1:30-2:00 repeats)
        {"Asia/Tokyo", ymd(2024, 11, 3, 1), 1730563200},
    };
    const int minutes[] = {0, 30, 45};
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        DateFormatter formatter("yyyy-MM-dd HH:mm");
        formatter.setLocale(Locale::posix());
        for (int minute : minutes) {
            DateComponents wallTime = c.wallTime;
            wallTime.minute = minute;
            const Date expected = Date::fromTimeIntervalSince1970(double(c.unixTime + minute * 60));
            const QString text = QString("%1-%2-%3 %4:%5")
                                     .arg(*wallTime.year)
                                     .arg(*wallTime.month, 2, 10, QChar('0'))
                                     .arg(*wallTime.day, 2, 10, QChar('0'))
                                     .arg(*wallTime.hour, 2, 10, QChar('0'))
                                     .arg(minute, 2, 10, QChar('0'));
            EXPECT_EQ(Calendar().dateFromComponents(wallTime), expected) << c.zone << " " << text.toStdString();
            EXPECT_EQ(formatter.dateFromString(text), c.skipped ? std::nullopt : std::optional(expected))
                << c.zone << " " << text.toStdString();
        }
    }
}

TEST(Calendar, IsGregorianWhateverTheLocalesOwnCalendar)
{
    ScopedTimeZone zone("Asia/Tokyo");
    for (const char* identifier : {"th_TH", "ar_SA", "ja_JP@calendar=japanese", "en_JP"}) {
        ScopedLocale locale(identifier);
        Calendar calendar;
        EXPECT_EQ(calendar.component(CalendarUnit::Year, localDate(2024, 5, 1, 8)), 2024) << identifier;
        EXPECT_EQ(calendar.component(CalendarUnit::Month, localDate(2024, 5, 1, 8)), 5) << identifier;
    }
}

TEST(Calendar, FirstWeekdayFollowsTheLocale)
{
    EXPECT_EQ(Calendar(TimeZone::gmt(), Locale("en_US")).firstWeekday(), 1);
    EXPECT_EQ(Calendar(TimeZone::gmt(), Locale("de_DE")).firstWeekday(), 2);
    EXPECT_EQ(Calendar(TimeZone::gmt(), Locale("en_JP")).firstWeekday(), 1);
}

TEST(Calendar, CopiesAreIndependent)
{
    Calendar tokyo(TimeZone::withName("Asia/Tokyo").value(), Locale("en_US"));
    Calendar copy = tokyo;
    copy.setTimeZone(TimeZone::gmt());
    const Date moment = Date::fromTimeIntervalSince1970(0);
    EXPECT_EQ(tokyo.component(CalendarUnit::Hour, moment), 9);
    EXPECT_EQ(copy.component(CalendarUnit::Hour, moment), 0);
}

}
