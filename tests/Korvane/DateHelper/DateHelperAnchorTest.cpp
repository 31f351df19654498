/*
 * Checks the date helper's anchors, week limits, field setting and shifting against tables of
 * wall-clock times. The tables hold plain calendar fields that become dates only inside a time
 * zone scope, so the same row can be run in several zones. Input and expectation are converted in
 * the same zone, and a result that is off by a clock change fails the comparison.
 */
#include "Korvane/DateHelper/DateHelper.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Wall-clock times in the system time zone; every table runs in zones on both sides
// of GMT, one of them with a daylight-saving change inside the tables' dates.
struct Wall {
    // Left-out time fields are zero, so a row such as {2024, 3, 31} means midnight at the start of
    // that day.
    int year, month, day, hour = 0, minute = 0, second = 0;
    Date date() const { return localDate(year, month, day, hour, minute, second); }
};

const char* const kZones[] = {"Asia/Tokyo", "America/New_York"};

TEST(DateHelperAnchor, AnchorsFollowTheWallClock)
{
    // Rounding goes to the nearest multiple of the step and keeps the seconds: with step 5, minute
    // 57 becomes 55, while 58 becomes 60 and carries into the next hour. The hour form looks at
    // the hour alone and clears the minutes, so 10:40:25 with step 1 gives 10:00:25. EndOfMonth is
    // midnight of the last day, whereas EndOfDay and EndOfYear are 23:59:59.
    struct Case {
        DateForType type;
        Wall from;
        Wall expected;
    } cases[] = {
        {DateForType::EndOfMonth, {2024, 3, 15, 10, 30}, {2024, 3, 31}},
        {DateForType::EndOfMonth, {2024, 2, 10}, {2024, 2, 29}},
        {DateForType::EndOfMonth, {2023, 2, 10}, {2023, 2, 28}},
        {DateForType::EndOfMonth, {2024, 12, 5}, {2024, 12, 31}},
        {DateForType::Tomorrow, {2024, 3, 31}, {2024, 4, 1}},
        {DateForType::Tomorrow, {2024, 3, 9, 0, 0}, {2024, 3, 10}}, // New York moves its clocks on 10 March
        {DateForType::Yesterday, {2024, 3, 1, 7, 15}, {2024, 2, 29, 7, 15}},
        {DateForType::nearestMinute(5), {2024, 5, 1, 10, 57, 20}, {2024, 5, 1, 10, 55, 20}},
        {DateForType::nearestMinute(5), {2024, 5, 1, 10, 58, 20}, {2024, 5, 1, 11, 0, 20}},
        {DateForType::nearestMinute(5), {2024, 12, 31, 23, 58, 0}, {2025, 1, 1, 0, 0, 0}},
        {DateForType::nearestHour(6), {2024, 5, 1, 10, 40, 25}, {2024, 5, 1, 12, 0, 25}},
        {DateForType::nearestHour(1), {2024, 5, 1, 10, 40, 25}, {2024, 5, 1, 10, 0, 25}},
        // A step of 0 has no multiples to round to: the time stays as it is.
        {DateForType::nearestMinute(0), {2024, 5, 1, 10, 57, 20}, {2024, 5, 1, 10, 57, 20}},
        {DateForType::nearestHour(0), {2024, 5, 1, 10, 40, 25}, {2024, 5, 1, 10, 0, 25}},
        {DateForType::StartOfDay, {2024, 5, 1, 10, 40, 25}, {2024, 5, 1}},
        {DateForType::EndOfDay, {2024, 5, 1, 10, 40, 25}, {2024, 5, 1, 23, 59, 59}},
        {DateForType::StartOfMonth, {2024, 5, 17, 10, 40, 25}, {2024, 5, 1}},
        {DateForType::StartOfYear, {2023, 8, 15, 9, 0}, {2023, 1, 1}},
        {DateForType::EndOfYear, {2023, 8, 15, 9, 0}, {2023, 12, 31, 23, 59, 59}},
        {DateForType::StartOfYear, {2024, 12, 31, 23, 59, 59}, {2024, 1, 1}},
        {DateForType::EndOfYear, {2024, 2, 29}, {2024, 12, 31, 23, 59, 59}},
    };
    // Pins the current time to a moment in 2030, far from the dates in the table, so a helper that
    // used it in place of its argument would fail.
    ScopedNow now(Date::fromTimeIntervalSince1970(1900000000)); // "whatever the current date"
    for (const char* zone : kZones) {
        // Must be in force before date() is called below, as the conversion depends on the system
        // zone.
        ScopedTimeZone scopedZone(zone);
        for (const Case& c : cases) {
            EXPECT_EQ(DateHelper::anchorDate(c.from.date(), c.type), c.expected.date())
                << zone << " kind " << c.type.kind() << " step " << c.type.step() << " from " << c.from.year << "-"
                << c.from.month << "-" << c.from.day << " " << c.from.hour << ":" << c.from.minute;
        }
    }
}

TEST(DateHelperAnchor, WeeksStartOnTheGivenCalendarsFirstWeekday)
{
    // The end is midnight of the week's last day, not its last second. 15 May 2024 is a Wednesday,
    // so its week runs from 12 to 18 May when Sunday (1) comes first and from 13 to 19 May when
    // Monday (2) does.
    struct Case {
        int firstWeekday;
        Wall from;
        Wall start;
        Wall end;
    } cases[] = {
        {1, {2024, 5, 15, 13, 0}, {2024, 5, 12}, {2024, 5, 18}}, // Sunday weeks
        {2, {2024, 5, 15, 13, 0}, {2024, 5, 13}, {2024, 5, 19}}, // Monday weeks
        {1, {2024, 12, 31, 8, 0}, {2024, 12, 29}, {2025, 1, 4}}, // a week across the new year
        {2, {2024, 5, 12, 8, 0}, {2024, 5, 6}, {2024, 5, 12}},   // Sunday ends a Monday week
    };
    for (const char* zone : kZones) {
        ScopedTimeZone scopedZone(zone);
        for (const Case& c : cases) {
            // Made anew for every case, so the first weekday of one row cannot carry over into the
            // next.
            Calendar calendar;
            calendar.setFirstWeekday(c.firstWeekday);
            EXPECT_EQ(DateHelper::anchorDate(c.from.date(), DateForType::StartOfWeek, calendar), c.start.date())
                << zone << " " << c.from.day;
            EXPECT_EQ(DateHelper::anchorDate(c.from.date(), DateForType::EndOfWeek, calendar), c.end.date())
                << zone << " " << c.from.day;
        }
    }
}

TEST(DateHelperAnchor, SettingAndShiftingCarryOutOfRangeValuesOver)
{
    ScopedTimeZone zone("Asia/Tokyo");
    const Date base = Wall{2024, 1, 31, 10, 20, 30}.date();
    // The arguments after the date are hour, minute, second, day and month, and an empty one keeps
    // its field. Minute 60 at 10:20:30 therefore gives 11:00:30.
    EXPECT_EQ(DateHelper::setting(base, std::nullopt, 60), (Wall{2024, 1, 31, 11, 0, 30}.date()));
    // Day and month change together: moving 31 January to June without the new day would name a 31
    // June that does not exist.
    EXPECT_EQ(DateHelper::setting(base, 7, std::nullopt, 0, 15, 6), (Wall{2024, 6, 15, 7, 20, 0}.date()));
    // Day 0 is the day before the first, so January 2024 rolls back to 31 December 2023.
    EXPECT_EQ(DateHelper::setting(base, std::nullopt, std::nullopt, std::nullopt, 0),
              (Wall{2023, 12, 31, 10, 20, 30}.date()));
    EXPECT_EQ(DateHelper::setting(base, std::nullopt), base);

    // Shifting by a month clamps to the last valid day, so 31 January becomes 29 February, while
    // smaller units carry over: 14 hours after 10:20 is 00:20 the next day. Weekday moves by
    // single days, and NthWeekday moves by whole weeks, so -1 leads to 24 January.
    struct Case {
        DateComponentType component;
        int amount;
        Wall expected;
    } shifts[] = {
        {DateComponentType::Month, 1, {2024, 2, 29, 10, 20, 30}}, // no wrap into March
        {DateComponentType::Year, -1, {2023, 1, 31, 10, 20, 30}},
        {DateComponentType::Day, 1, {2024, 2, 1, 10, 20, 30}},
        {DateComponentType::Weekday, 2, {2024, 2, 2, 10, 20, 30}},
        {DateComponentType::Week, 1, {2024, 2, 7, 10, 20, 30}},
        {DateComponentType::NthWeekday, -1, {2024, 1, 24, 10, 20, 30}},
        {DateComponentType::Hour, 14, {2024, 2, 1, 0, 20, 30}},
        {DateComponentType::Minute, -21, {2024, 1, 31, 9, 59, 30}},
        {DateComponentType::Second, 30, {2024, 1, 31, 10, 21, 0}},
        {DateComponentType::Day, 0, {2024, 1, 31, 10, 20, 30}},
    };
    for (const auto& s : shifts)
        EXPECT_EQ(DateHelper::shifted(base, s.component, s.amount), s.expected.date())
            << int(s.component) << " by " << s.amount;
}

}
