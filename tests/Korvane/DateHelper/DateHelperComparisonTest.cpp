/*
 * Checks three kinds of date arithmetic in DateHelper: yes-or-no comparisons through matches,
 * signed differences through difference, and calendar parts through value and the month and week
 * helpers. Each test walks the four pairs of kSurroundings, sets zone and locale for one pass of
 * the loop, and then builds its dates with localDate, so the zone has to be in force first. The
 * expected results are the same in all four passes: weeks run from Sunday to Saturday whichever
 * locale is set.
 */
#include "Korvane/DateHelper/DateHelper.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Zones on both sides of GMT (New York with a daylight-saving change inside the
// tables' dates), each with one of the two locales.
const std::pair<const char*, const char*> kSurroundings[] = {{"Asia/Tokyo", "ja_JP"},
                                                             {"America/New_York", "en_US"},
                                                             {"Asia/Tokyo", "en_US"},
                                                             {"America/New_York", "ja_JP"}};

// With the clock pinned to a Wednesday, today, this week and their neighbours have fixed answers.
// The false cases guard near misses, such as 17 May 2023 against 15 May 2024, which fall in
// like-numbered weeks of different years. isEarlier and isLater also hold for equal dates.
TEST(DateHelperComparison, ComparisonsAgainstDatesAndNow)
{
    struct Case {
        const char* name;
        Date date;
        DateComparisonType comparison;
        bool expected;
    };
    // The table is made inside the loop because localDate means local time in the zone in force
    // when it is called. Built once outside, its dates would belong to a single zone and drift
    // over day borders in the other.
    for (const auto& [zone, locale] : kSurroundings) {
        ScopedTimeZone scopedZone(zone);
        ScopedLocale scopedLocale(locale);
        // Now: Wednesday 2024-05-15 13:00 local time.
        ScopedNow now(localDate(2024, 5, 15, 13));
        // This week is 12 to 18 May, so the 11th is last week and the 21st next week. The future
        // and past cases sit one second either side of 13:00.
        const Case cases[] = {
            {"saturday weekend", localDate(2024, 5, 18, 12), DateComparisonType::IsWeekend, true},
            {"sunday weekend", localDate(2024, 5, 19, 0, 30), DateComparisonType::IsWeekend, true},
            {"monday weekend", localDate(2024, 5, 20, 23, 59), DateComparisonType::IsWeekend, false},
            {"monday weekday", localDate(2024, 5, 20), DateComparisonType::IsWeekday, true},
            {"same week number a year apart", localDate(2023, 5, 17),
             DateComparisonType::isSameWeek(localDate(2024, 5, 15)), false},
            {"same week", localDate(2024, 5, 12), DateComparisonType::isSameWeek(localDate(2024, 5, 18, 23)), true},
            {"next week is not the same week", localDate(2024, 5, 19),
             DateComparisonType::isSameWeek(localDate(2024, 5, 18, 23)), false},
            {"earlier when equal", localDate(2024, 5, 1), DateComparisonType::isEarlier(localDate(2024, 5, 1)), true},
            {"later when equal", localDate(2024, 5, 1), DateComparisonType::isLater(localDate(2024, 5, 1)), true},
            {"later", localDate(2024, 5, 1), DateComparisonType::isLater(localDate(2024, 5, 2)), false},
            {"same day at both ends", localDate(2024, 5, 1),
             DateComparisonType::isSameDay(localDate(2024, 5, 1, 23, 59, 59)), true},
            {"same month", localDate(2024, 2, 1), DateComparisonType::isSameMonth(localDate(2024, 2, 29)), true},
            {"same month other year", localDate(2023, 2, 1), DateComparisonType::isSameMonth(localDate(2024, 2, 1)),
             false},
            {"same year", localDate(2024, 1, 1), DateComparisonType::isSameYear(localDate(2024, 12, 31, 23)), true},
            {"today", localDate(2024, 5, 15, 0, 0), DateComparisonType::IsToday, true},
            {"tomorrow", localDate(2024, 5, 16, 23), DateComparisonType::IsTomorrow, true},
            {"yesterday", localDate(2024, 5, 14, 1), DateComparisonType::IsYesterday, true},
            {"not yesterday", localDate(2024, 5, 13, 23), DateComparisonType::IsYesterday, false},
            {"this week", localDate(2024, 5, 12), DateComparisonType::IsThisWeek, true},
            {"next week", localDate(2024, 5, 21), DateComparisonType::IsNextWeek, true},
            {"last week", localDate(2024, 5, 11), DateComparisonType::IsLastWeek, true},
            {"this month", localDate(2024, 5, 31, 23), DateComparisonType::IsThisMonth, true},
            {"next month", localDate(2024, 6, 1), DateComparisonType::IsNextMonth, true},
            {"last month", localDate(2024, 4, 30), DateComparisonType::IsLastMonth, true},
            {"last month a year ago", localDate(2023, 4, 30), DateComparisonType::IsLastMonth, false},
            {"this year", localDate(2024, 1, 1), DateComparisonType::IsThisYear, true},
            {"next year", localDate(2025, 12, 31), DateComparisonType::IsNextYear, true},
            {"last year", localDate(2023, 6, 1), DateComparisonType::IsLastYear, true},
            {"future", localDate(2024, 5, 15, 13, 0, 1), DateComparisonType::IsInTheFuture, true},
            {"past", localDate(2024, 5, 15, 12, 59, 59), DateComparisonType::IsInThePast, true},
            {"not past", localDate(2024, 5, 15, 13, 0, 1), DateComparisonType::IsInThePast, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(DateHelper::matches(c.date, c.comparison), c.expected)
                << c.name << " in " << zone << " " << locale;
    }
}

// The result counts from other to date, so an earlier date gives a negative number. Seconds,
// minutes and hours are elapsed time cut toward zero: -90 seconds is -1 minute, and 2 hours 59
// minutes is 2. Days, weeks, months and years count calendar borders crossed, so the single hour
// from 31 December 23:00 to 1 January is a whole year.
TEST(DateHelperComparison, DifferencesCountWholeUnits)
{
    struct Case {
        DateComponentType component;
        Date date;
        Date other;
        int64_t expected;
    };
    for (const auto& [zone, locale] : kSurroundings) {
        ScopedTimeZone scopedZone(zone);
        ScopedLocale scopedLocale(locale);
        // Weekday counts plain days here, 29 across the leap February. Months ignore the day:
        // November 2023 against February 2024 is -3. Weeks compare the Sundays that open them: 2
        // January 2024 belongs to 31 December and 20 December to 17 December, 14 days apart,
        // giving 2.
        const Case cases[] = {
            {DateComponentType::Second, localDate(2024, 5, 1, 0, 0, 0), localDate(2024, 5, 1, 0, 1, 30), -90},
            {DateComponentType::Minute, localDate(2024, 5, 1, 0, 0, 0), localDate(2024, 5, 1, 0, 1, 30), -1},
            {DateComponentType::Hour, localDate(2024, 5, 1, 2, 59, 0), localDate(2024, 5, 1, 0, 0, 0), 2},
            // Calendar days, not 24-hour spans: one minute across midnight is a day.
            {DateComponentType::Day, localDate(2024, 5, 2, 0, 1), localDate(2024, 5, 1, 23, 59), 1},
            {DateComponentType::Weekday, localDate(2024, 3, 1), localDate(2024, 2, 1), 29},
            {DateComponentType::Month, localDate(2024, 2, 1), localDate(2024, 1, 31), 1},
            {DateComponentType::Month, localDate(2023, 11, 30), localDate(2024, 2, 1), -3},
            {DateComponentType::Year, localDate(2024, 1, 1), localDate(2023, 12, 31, 23), 1},
            {DateComponentType::Week, localDate(2024, 5, 19), localDate(2024, 5, 18, 23), 1}, // Saturday to Sunday
            {DateComponentType::Week, localDate(2024, 5, 18), localDate(2024, 5, 12), 0},
            {DateComponentType::Week, localDate(2024, 1, 2), localDate(2023, 12, 20), 2},
        };
        for (const Case& c : cases)
            EXPECT_EQ(DateHelper::difference(c.date, c.other, c.component), c.expected)
                << zone << " component " << int(c.component);
    }
}

TEST(DateHelperComparison, ComponentsOfADate)
{
    for (const auto& [zone, locale] : kSurroundings) {
        ScopedTimeZone scopedZone(zone);
        ScopedLocale scopedLocale(locale);
        const Date date = localDate(2024, 2, 13, 21, 5, 9); // the second Tuesday of February
        // Weekday counts from Sunday as 1, so Tuesday is 3 in both locales. NthWeekday is the turn
        // of that weekday within the month: the 6th and 13th are Tuesdays, giving 2. Week 1 holds
        // 1 January and opens on Sunday 31 December 2023; 11 February comes six weeks later, so
        // the 13th lies in week 7.
        const std::pair<DateComponentType, int> values[] = {
            {DateComponentType::Year, 2024}, {DateComponentType::Month, 2},      {DateComponentType::Day, 13},
            {DateComponentType::Hour, 21},   {DateComponentType::Minute, 5},     {DateComponentType::Second, 9},
            {DateComponentType::Weekday, 3}, {DateComponentType::NthWeekday, 2}, {DateComponentType::Week, 7},
        };
        for (const auto& [component, expected] : values)
            EXPECT_EQ(DateHelper::value(date, component), expected) << zone << " component " << int(component);

        EXPECT_EQ(DateHelper::dayCountOfMonth(date), 29);
        // A late hour on the last day must not push the count into the next month.
        EXPECT_EQ(DateHelper::dayCountOfMonth(localDate(2023, 2, 28, 23)), 28);
        EXPECT_EQ(DateHelper::dayCountOfMonth(localDate(2024, 4, 30)), 30);
        // Both helpers return a day of the month, not a date, so the caller has to know which
        // month it falls in.
        EXPECT_EQ(DateHelper::weekStartDay(date), 11);
        EXPECT_EQ(DateHelper::nextWeekStartDay(date), 18);
        // A week that starts in the month before and a following Sunday in the next month.
        EXPECT_EQ(DateHelper::weekStartDay(localDate(2024, 3, 1, 12)), 25);
        EXPECT_EQ(DateHelper::nextWeekStartDay(localDate(2024, 3, 28, 12)), 31);
        // The week of Tuesday 27 February opens on the 25th; adding seven gives 32, which has to
        // roll over the 29-day month to 3 March.
        EXPECT_EQ(DateHelper::nextWeekStartDay(localDate(2024, 2, 27, 12)), 3);
    }
}

}
