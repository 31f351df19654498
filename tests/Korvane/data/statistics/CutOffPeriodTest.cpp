/*
 * Checks how days are grouped into periods that end on a monthly cut-off day. A period runs from
 * from() up to but not including to(), and lastDay() names the last day inside it. The
 * parameterised test walks day by day through 2024 and its edges to show that the periods join
 * without gaps, while the tables and steps pin exact bounds. Dates are built and printed in the
 * current time zone, so the tests set a zone before they make any.
 */
#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/dates/DateUtil.h"
#include "tests/support/TestCaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

struct Ymd {
    int year, month, day;
};

// Depends on the zone in force at the time of the call, so a ScopedTimeZone must already exist.
Date midnight(const Ymd& day)
{
    return localDate(day.year, day.month, day.day);
}

// Months and days are not padded, so expected texts read "2024-2-1". A bound whose hour is not 0
// gets a suffix and so fails the comparison.
std::string text(Date date)
{
    return std::to_string(DateUtil::year(date)) + "-" + std::to_string(DateUtil::month(date)) + "-"
        + std::to_string(DateUtil::day(date)) + (DateUtil::component(date, CalendarUnit::Hour) ? " not 00:00" : "");
}

// Prints the last day inside the period, not the exclusive end: a period up to 1 March 2024 reads
// "2024-2-1 .. 2024-2-29".
std::string span(const CutOffPeriod& period)
{
    return text(period.from()) + " .. " + text(period.lastDay());
}

// 29 to 31 are there because February is too short for them: in 2025 it closes on the 28th for all
// three.
const int kCutOffs[] = {0, 1, 10, 25, 28, 29, 30, 31};

} // namespace

// Runs in a zone whose clocks change at midnight on some days, and one without changes:
// the bounds must stay on 00:00 of the right days in both.
class CutOffPeriodTiling : public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    // A member, so the zone is in place before the test body builds its first date.
    ScopedTimeZone zone{std::get<0>(GetParam())};
    int cutOff = std::get<1>(GetParam());
};

TEST_P(CutOffPeriodTiling, EveryDayOfALeapYearLiesInExactlyOnePeriodAndStepsWalkThemInOrder)
{
    // Starts a month before the leap year and ends a month after it, so the walk crosses both
    // turns of the year.
    CutOffPeriod period = CutOffPeriod::containing(midnight({2023, 12, 1}), cutOff);
    const Date end = midnight({2025, 2, 1});
    // Steps by calendar day, not by 24 hours, because a day on which the clocks change is an hour
    // shorter or longer.
    for (Date day = midnight({2023, 12, 1}); day < end; day = DateUtil::adding(day, {.day = 1})) {
        // to() belongs to the next period, so reaching it is the moment to step on.
        if (day >= period.to()) {
            const CutOffPeriod next = period.next();
            ASSERT_EQ(next.from(), period.to()) << "gap or overlap after " << span(period);
            ASSERT_EQ(next.previous(), period);
            period = next;
        }
        ASSERT_LE(period.from(), day);
        ASSERT_LT(day, period.to());
        // Half a day after midnight is still the same day even when the clocks change, and must
        // give the same period as the walk.
        ASSERT_EQ(CutOffPeriod::containing(day.addingTimeInterval(12 * 3600), cutOff), period) << text(day);
    }
    EXPECT_EQ(period.numberOfDays(), DateUtil::numberOfDays(period.from(), period.to()));
    EXPECT_EQ(text(period.from()).find("not"), std::string::npos);
}

// Two zones times eight cut-offs give 16 tests. The names pass through testCaseName because gtest
// does not accept the slash in a zone name.
INSTANTIATE_TEST_SUITE_P(CutOffs, CutOffPeriodTiling,
                         ::testing::Combine(::testing::Values("Asia/Tokyo", "America/Santiago"),
                                            ::testing::ValuesIn(kCutOffs)),
                         [](const auto& info) {
                             return testCaseName(std::string(std::get<0>(info.param)) + "_CutOff"
                                                 + std::to_string(std::get<1>(info.param)));
                         });

TEST(CutOffPeriod, PeriodContainingADayAndPeriodClosingInAMonth)
{
    ScopedTimeZone zone("Asia/Tokyo");
    struct Case {
        int cutOff;
        Ymd day;
        std::string period;
        int days;
    };
    // Cut-off 30 on 31 January 2025: January's period closed on the 30th, so the 31st opens the
    // next one. February has no 30th, so that one closes on the 28th, after 1 + 28 = 29 days.
    const Case cases[] = {
        {0, {2024, 2, 10}, "2024-2-1 .. 2024-2-29", 29},   {0, {2025, 2, 28}, "2025-2-1 .. 2025-2-28", 28},
        {1, {2024, 1, 1}, "2023-12-2 .. 2024-1-1", 31},    {1, {2024, 1, 2}, "2024-1-2 .. 2024-2-1", 31},
        {10, {2024, 3, 10}, "2024-2-11 .. 2024-3-10", 29}, {25, {2025, 1, 10}, "2024-12-26 .. 2025-1-25", 31},
        {25, {2025, 1, 28}, "2025-1-26 .. 2025-2-25", 31}, {28, {2024, 2, 29}, "2024-2-29 .. 2024-3-28", 29},
        {29, {2025, 3, 1}, "2025-3-1 .. 2025-3-29", 29},   {29, {2024, 3, 1}, "2024-3-1 .. 2024-3-29", 29},
        {30, {2025, 1, 31}, "2025-1-31 .. 2025-2-28", 29}, {30, {2025, 2, 10}, "2025-1-31 .. 2025-2-28", 29},
        {30, {2025, 3, 31}, "2025-3-31 .. 2025-4-30", 31}, {30, {2025, 5, 1}, "2025-5-1 .. 2025-5-30", 30},
        {31, {2025, 2, 10}, "2025-2-1 .. 2025-2-28", 28},  {31, {2024, 12, 31}, "2024-12-1 .. 2024-12-31", 31},
        {-4, {2024, 4, 3}, "2024-4-1 .. 2024-4-30", 30}, // a damaged setting reads as calendar months
        {45, {2024, 4, 3}, "2024-4-1 .. 2024-4-30", 30}, // and past 31 as month ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut-off " << c.cutOff << " on " << text(midnight(c.day)));
        // Asks at 8:00 so that the start of the period has to be worked out and is not simply the
        // date passed in.
        const CutOffPeriod period = CutOffPeriod::containing(localDate(c.day.year, c.day.month, c.day.day, 8),
                                                             c.cutOff);
        EXPECT_EQ(span(period), c.period);
        EXPECT_EQ(period.numberOfDays(), c.days);
        // The closing month names the period, not the month of the day asked for: 28 January 2025
        // with cut-off 25 closes in February. Building the period from that name must give the
        // same one.
        EXPECT_EQ(period, CutOffPeriod::closingIn(period.closingYear(), period.closingMonth(), c.cutOff));
    }
}

TEST(CutOffPeriod, StepsCrossTheYearBothWays)
{
    ScopedTimeZone zone("Asia/Tokyo");
    // This period itself began on 26 December 2024, so one step back lies wholly in the old year
    // and closes there.
    const CutOffPeriod january = CutOffPeriod::closingIn(2025, 1, 25);
    EXPECT_EQ(span(january.previous()), "2024-11-26 .. 2024-12-25");
    EXPECT_EQ(span(january.previous().next()), span(january));
    EXPECT_EQ(span(CutOffPeriod::closingIn(2024, 12, 0).next()), "2025-1-1 .. 2025-1-31");
    EXPECT_TRUE(CutOffPeriod::closingIn(2024, 12, 0).isCalendarMonth());
    EXPECT_FALSE(january.isCalendarMonth());
}
