/*
 * Checks the date arithmetic of DateUtil and QFCalendarUtil against fixed tables of expected
 * answers. The parameterised tests run once for each pairing of zone and locale, which the fixture
 * sets up before the body starts, and compare most results with 08:00 local time, the hour these
 * helpers use for a day. The plain tests after them choose their own zone or locale where it
 * matters, and cover names, hour texts, month steps and calls from several threads. Many rows sit
 * on clock changes or month ends, where counting in seconds or keeping a day number gives a wrong
 * answer.
 */
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "platform/foundation/Calendar.h"
#include "tests/support/TestCaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Each zone brings a different case: Tokyo has no clock changes in the years used, New York
// changes at 02:00, São Paulo used to change at midnight, and Lord Howe moves by only half an
// hour.
const std::string kZones[] = {"Asia/Tokyo", "America/New_York", "America/Sao_Paulo", "Australia/Lord_Howe"};
const std::string kLocales[] = {"en_US", "ja_JP", "en_JP"};

struct Ymd {
    int year, month, day;
};

// Every table here runs in every zone and locale: the answers are wall-clock answers and
// must not move with either.
class CalendarArithmetic : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    // googletest makes a new fixture for each test, so zone and locale are set before the body
    // runs and end with it.
    ScopedTimeZone zone{QString::fromStdString(std::get<0>(GetParam()))};
    ScopedLocale locale{QString::fromStdString(std::get<1>(GetParam()))};

    // 08:00 exists on every day in all four zones, as none of their clock changes come near it.
    static Date anchor(const Ymd& day) { return localDate(day.year, day.month, day.day, 8); }
};

// The two steps differ despite their like names. The next month gives its 1st, while the previous
// month keeps the day number, cut to the month's length. So 31 January 2025 gives 1 February and
// 31 December 2024, but 31 March gives 28 February.
TEST_P(CalendarArithmetic, MonthStepsLandOnTheDayAnchorOfTheNeighbouringMonth)
{
    struct Case {
        Ymd given;
        int hour;
        Ymd next, prev;
    } cases[] = {
        {{2024, 12, 15}, 13, {2025, 1, 1}, {2024, 11, 15}},
        {{2025, 1, 31}, 23, {2025, 2, 1}, {2024, 12, 31}},
        {{2025, 1, 15}, 0, {2025, 2, 1}, {2024, 12, 15}},
        {{2025, 3, 20}, 8, {2025, 4, 1}, {2025, 2, 20}},
        // A day number the previous month lacks gives its last day, not a day of the
        // given month (lenient resolution alone would carry 31 March into 3 March).
        {{2025, 3, 31}, 12, {2025, 4, 1}, {2025, 2, 28}},
        {{2024, 3, 31}, 12, {2024, 4, 1}, {2024, 2, 29}},
        {{2024, 3, 29}, 12, {2024, 4, 1}, {2024, 2, 29}},
        {{2025, 5, 31}, 12, {2025, 6, 1}, {2025, 4, 30}},
        {{2024, 12, 31}, 12, {2025, 1, 1}, {2024, 11, 30}},
    };
    for (const Case& c : cases) {
        // The half hour makes sure that no given time is already the anchor, even in the row with
        // hour 8, so a step that merely kept the time would fail.
        const Date given = localDate(c.given.year, c.given.month, c.given.day, c.hour, 30);
        SCOPED_TRACE(testing::Message() << c.given.year << "-" << c.given.month << "-" << c.given.day);
        EXPECT_EQ(QFCalendarUtil::nextMonthFirstDate(given), anchor(c.next));
        EXPECT_EQ(QFCalendarUtil::prevMonthFirstDate(given), anchor(c.prev));
    }
}

// Numbers out of range carry on into the neighbouring month or year. Month 13 of 2024 is January
// 2025, day 0 of March is the last of February, and 31 February 2023 is three days past the 28th,
// so 3 March.
TEST_P(CalendarArithmetic, DatesOfDaysResolveLenientlyAtTheAnchorHour)
{
    struct Case {
        qint64 year, month, day;
        Ymd expected;
    } cases[] = {
        {2024, 2, 29, {2024, 2, 29}},  {2024, 13, 1, {2025, 1, 1}}, {2024, 3, 0, {2024, 2, 29}},
        {2024, 0, 10, {2023, 12, 10}}, {2023, 2, 31, {2023, 3, 3}},
    };
    const Calendar calendar;
    for (const Case& c : cases)
        EXPECT_EQ(QFCalendarUtil::dateWithYear(c.year, c.month, c.day, calendar), anchor(c.expected))
            << c.year << "-" << c.month << "-" << c.day;
}

// Both functions are held to one table so that they can't drift apart. 1900 has no leap day and
// 2000 has one, by the rule for centuries. São Paulo's November 2018 lasts 719 hours, and 719 / 24
// cut to a whole number would give 29 days instead of 30.
TEST_P(CalendarArithmetic, MonthLengthsAgreeBetweenBothOperations)
{
    struct Case {
        int year, month, days;
    } cases[] = {
        {2024, 2, 29},  {2023, 2, 28}, {2000, 2, 29},  {1900, 2, 28},
        {2024, 12, 31}, {2024, 4, 30}, {2024, 13, 31}, // month 13 is January of the next year
        {2024, 0, 31},                                 // month 0 is December of the year before
        {2018, 11, 30},                                // São Paulo's clocks skipped midnight on 4 November
    };
    const Calendar calendar;
    for (const Case& c : cases) {
        EXPECT_EQ(DateUtil::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(QFCalendarUtil::daysCountAtYear(c.year, c.month, calendar), c.days) << c.year << "-" << c.month;
    }
}

// The time of day must be dropped without slipping to a neighbouring day, also where the day is
// shorter than 24 hours or doesn't begin at 00:00.
TEST_P(CalendarArithmetic, StartOfDayKeepsTheCalendarDay)
{
    struct Case {
        Ymd day;
        int hour, minute, second;
    } cases[] = {
        {{2024, 12, 15}, 23, 59, 59}, {{2024, 3, 10}, 12, 0, 0}, // New York springs forward at 02:00
        {{2024, 10, 6}, 3, 0, 0},                                // Lord Howe springs forward half an hour at 02:00
        {{2018, 11, 4}, 12, 0, 0},                               // São Paulo has no midnight that day
        {{2025, 1, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Date start = QFCalendarUtil::justDateWithDate(
            localDate(c.day.year, c.day.month, c.day.day, c.hour, c.minute, c.second));
        // The hour is left out on purpose: in São Paulo 4 November 2018 begins at 01:00. The check
        // one second before the start covers it instead, since a start that came too late would
        // still have the same day before it.
        const DateComponents parts = Calendar().components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
                                                               | CalendarUnit::Minute | CalendarUnit::Second,
                                                           start);
        // The parts are optional values, and an unset one is unequal to any number, so a missing
        // part fails here too.
        EXPECT_EQ(parts.year, c.day.year);
        EXPECT_EQ(parts.month, c.day.month);
        EXPECT_EQ(parts.day, c.day.day);
        EXPECT_EQ(parts.minute, 0);
        EXPECT_EQ(parts.second, 0);
        // Nothing of the same day lies before the start.
        EXPECT_NE(DateUtil::day(start.addingTimeInterval(-1)), c.day.day);
    }
}

// The count goes by calendar dates, not by elapsed time, and is negative when the second date is
// earlier. From 23:00 to 01:00 is 1 although only two hours pass. In New York 9 to 11 March 2024
// is 47 hours, which whole days of 24 hours would count as 1 instead of 2.
TEST_P(CalendarArithmetic, DayDifferencesCountCalendarDays)
{
    struct Case {
        Ymd from;
        int fromHour;
        Ymd to;
        int toHour;
        int days;
    } cases[] = {
        {{2024, 12, 15}, 23, {2024, 12, 16}, 1, 1}, // two hours, one calendar day
        {{2024, 12, 15}, 1, {2024, 12, 15}, 23, 0},
        {{2024, 12, 16}, 1, {2024, 12, 15}, 23, -1},
        {{2024, 1, 1}, 8, {2025, 1, 1}, 8, 366},
        {{2024, 3, 9}, 8, {2024, 3, 11}, 8, 2},    // across New York's spring change
        {{2018, 11, 4}, 12, {2018, 11, 5}, 0, 1},  // from the São Paulo day without midnight
        {{2018, 11, 3}, 12, {2018, 11, 4}, 12, 1}, // into it
        {{2024, 10, 5}, 23, {2024, 10, 6}, 3, 1},  // across Lord Howe's half-hour change
    };
    for (const Case& c : cases) {
        const Date from = localDate(c.from.year, c.from.month, c.from.day, c.fromHour);
        const Date to = localDate(c.to.year, c.to.month, c.to.day, c.toHour);
        EXPECT_EQ(DateUtil::numberOfDays(from, to), c.days)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " to " << c.to.month << "-" << c.to.day;
    }
}

// Each amount is added to its own field and the surplus runs on. 31 January 2025 plus a month is
// "31 February", so 3 March; this differs from the step to the previous month, which stops at the
// last day. 10:00 plus 15 hours is 25, so 01:00 on the next day.
TEST_P(CalendarArithmetic, ComponentWiseAddingRunsOnIntoLargerFields)
{
    struct Case {
        Ymd from;
        DateAmounts amounts;
        Ymd to;
        int hour;
    } cases[] = {
        {{2025, 1, 31}, {.month = 1}, {2025, 3, 3}, 10}, {{2024, 1, 31}, {.month = 1}, {2024, 3, 2}, 10},
        {{2025, 3, 1}, {.day = -6}, {2025, 2, 23}, 10},  {{2024, 12, 31}, {.day = 1}, {2025, 1, 1}, 10},
        {{2024, 12, 31}, {.hour = 15}, {2025, 1, 1}, 1}, {{2024, 2, 29}, {.year = 1}, {2025, 3, 1}, 10},
        {{2024, 3, 9}, {.day = 1}, {2024, 3, 10}, 10}, // the wall-clock hour survives a change
    };
    for (const Case& c : cases) {
        // The given moment has a fraction of a second and the expected one has none, so the sum
        // must come out in whole seconds.
        const Date from = localDate(c.from.year, c.from.month, c.from.day, 10).addingTimeInterval(0.75);
        EXPECT_EQ(DateUtil::adding(from, c.amounts), localDate(c.to.year, c.to.month, c.to.day, c.hour))
            << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

// nextDate adds 86400 seconds, so the clock time moves when the zone changes that night: 08:00 on
// 9 March 2024 in New York becomes 09:00 on the 10th. Adding a day with DateUtil::adding keeps the
// hour instead.
TEST_P(CalendarArithmetic, NextDateIsExactly24HoursAndTheNextCalendarDay)
{
    // The day before a change: where the zone changes that night, the anchor moves.
    struct Case {
        const char* zone;
        Ymd day;
        // The clock time expected in the row's own zone. In the other zones the same row must
        // still give 08:00.
        int hour, minute;
    } cases[] = {
        {"America/New_York", {2024, 3, 9}, 9, 0},      {"America/New_York", {2024, 11, 2}, 7, 0},
        {"America/Sao_Paulo", {2017, 10, 14}, 9, 0},   {"America/Sao_Paulo", {2019, 2, 16}, 7, 0},
        {"Australia/Lord_Howe", {2024, 10, 5}, 8, 30}, {"Australia/Lord_Howe", {2024, 4, 6}, 7, 30},
    };
    const QString zone = QString::fromStdString(std::get<0>(GetParam()));
    for (const Case& c : cases) {
        const Date day = anchor(c.day);
        const Date next = DateUtil::nextDate(day);
        EXPECT_EQ(next.timeIntervalSince(day), 86400);
        const DateComponents parts = Calendar().components(
            CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute, next);
        // Starting at 08:00, a shift of an hour or less can't push the result past midnight, so it
        // is still the next calendar day.
        EXPECT_EQ(DateUtil::numberOfDays(day, next), 1);
        const bool changes = zone == QLatin1String(c.zone);
        EXPECT_EQ(parts.hour, changes ? c.hour : 8) << c.zone << " " << c.day.month << "-" << c.day.day;
        EXPECT_EQ(parts.minute, changes ? c.minute : 0) << c.zone << " " << c.day.month << "-" << c.day.day;
    }
}

// Weekdays run from 1 for Sunday to 7 for Saturday, and the index is one less, from 0 to 6, which
// fits the symbol lists that start on Sunday. 29 February 2024, a Thursday, is 5 with index 4.
TEST_P(CalendarArithmetic, WeekdaysAndComponents)
{
    struct Case {
        Ymd day;
        int weekday;
    } cases[] = {
        {{2024, 12, 15}, 1},
        {{2024, 12, 21}, 7},
        {{2024, 2, 29}, 5},
        {{2018, 11, 4}, 1},
    };
    for (const Case& c : cases) {
        const Date date = anchor(c.day);
        EXPECT_EQ(DateUtil::weekday(date), c.weekday);
        EXPECT_EQ(DateUtil::weekdayIndex(date), c.weekday - 1);
        EXPECT_EQ(DateUtil::year(date), c.day.year);
        EXPECT_EQ(DateUtil::month(date), c.day.month);
        EXPECT_EQ(DateUtil::day(date), c.day.day);
    }
}

TEST_P(CalendarArithmetic, TodayHasTheFiveComponentsOfNow)
{
    // Half a minute before the new year, so a reading in the wrong zone or one rounded up would
    // show in day, month and year at once.
    ScopedNow now(localDate(2024, 12, 31, 23, 59, 30));
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(Calendar());
    EXPECT_EQ(today.year, 2024);
    EXPECT_EQ(today.month, 12);
    EXPECT_EQ(today.day, 31);
    EXPECT_EQ(today.weekday, 3); // a Tuesday
    // 1 December 2024 was a Sunday, so with weeks starting on Sunday the 29th to the 31st are the
    // fifth.
    EXPECT_EQ(today.weekOfMonth, 5);
    // Tests that the value is absent, not that it is zero: an optional holding 0 would count as
    // true.
    EXPECT_FALSE(today.hour);
    EXPECT_FALSE(today.minute);
}

// googletest wants case names that differ and hold only letters, digits and underscores. The zone
// names contain a slash, so the joined pair goes through testCaseName.
std::string caseName(const ::testing::TestParamInfo<CalendarArithmetic::ParamType>& info)
{
    return testCaseName(std::get<0>(info.param) + "_" + std::get<1>(info.param));
}

// Four zones and three locales make twelve runs of each TEST_P above.
INSTANTIATE_TEST_SUITE_P(ZonesAndLocales, CalendarArithmetic,
                         ::testing::Combine(::testing::ValuesIn(kZones), ::testing::ValuesIn(kLocales)), caseName);

TEST(CalendarArithmeticEverywhere, CalendarsAreGregorianWhateverTheLocale)
{
    ScopedTimeZone zone("Asia/Tokyo");
    // In Tokyo this is 09:00 on the same day, so the expected date is the 15th there as well.
    const Date moment = Date::fromTimeIntervalSince1970(1734220800); // 2024-12-15 00:00 UTC
    // These locales prefer or name other calendars. The Buddhist one, for instance, counts 2024 as
    // 2567, so a calendar taken from the locale would fail on the year.
    for (const char* identifier : {"th_TH", "ar_SA", "ja_JP@calendar=japanese", "fa_IR", "he_IL"}) {
        ScopedLocale locale(identifier);
        SCOPED_TRACE(identifier);
        EXPECT_EQ(DateUtil::year(moment), 2024);
        EXPECT_EQ(DateUtil::month(moment), 12);
        EXPECT_EQ(DateUtil::day(moment), 15);
        EXPECT_EQ(DateUtil::daysInMonth(2024, 2), 29);
        EXPECT_EQ(QFCalendarUtil::dateWithYear(2024, 12, 15, Calendar()), localDate(2024, 12, 15, 8));
        ScopedNow now(moment);
        EXPECT_EQ(QFCalendarUtil::todayComponentsWithCalendar(Calendar()).year, 2024);
    }
}

// Year and month come from separate functions, and each needs both numbers: the year only moves
// when the month wraps, as from December 2024 to month 1 of 2025.
TEST(CalendarArithmeticEverywhere, MonthAndYearSteps)
{
    struct Case {
        qint64 year, month;
        qint64 nextYear, nextMonth, prevYear, prevMonth;
    } cases[] = {
        {2024, 12, 2025, 1, 2024, 11},
        {2025, 1, 2025, 2, 2024, 12},
        {2025, 6, 2025, 7, 2025, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QFCalendarUtil::nextYearAtYear(c.year, c.month), c.nextYear);
        EXPECT_EQ(QFCalendarUtil::nextMonthAtYear(c.year, c.month), c.nextMonth);
        EXPECT_EQ(QFCalendarUtil::prevYearAtYear(c.year, c.month), c.prevYear);
        EXPECT_EQ(QFCalendarUtil::prevMonthAtYear(c.year, c.month), c.prevMonth);
    }
}

// Hours are minutes / 60 and the rest is minutes % 60, both cut toward zero as in C++. So -90
// gives -1 and -30, and -30 gives 0 and -30, with the sign left on the minutes. Hours don't wrap
// at 24, and minutes below ten get a leading zero.
TEST(CalendarArithmeticEverywhere, HourStringsTruncateTowardZero)
{
    struct Case {
        qint64 minutes;
        const char* text;
    } cases[] = {
        {0, "0:00"},     {5, "0:05"},     {90, "1:30"},   {600, "10:00"},
        {1439, "23:59"}, {-90, "-1:-30"}, {-30, "0:-30"}, {6000, "100:00"},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(QFCalendarUtil::hourStringWithMinute(c.minutes), QString::fromLatin1(c.text));

    // Called only for what it logs; the text itself was checked in the table.
    QFCalendarUtil::hourStringWithMinute(-90);
    // The capture also holds the lines of the calls in the loop, so only the last three are
    // compared. Their order is part of the check.
    EXPECT_EQ(log.lines().mid(log.lines().size() - 3), QStringList({"totalMinute:-90", "h:-1", "minute:-30"}));
}

// The names follow the language and not the region, so en_JP gives English ones. Numbers outside 1
// to 7 give "---" in every language instead of failing.
TEST(CalendarArithmeticEverywhere, WeekdayNamesFollowTheLanguage)
{
    struct Case {
        const char* locale;
        qint64 weekday;
        QString name;
    } cases[] = {
        {"en_US", 1, "Sun"},
        {"en_US", 7, "Sat"},
        {"en_JP", 2, "Mon"},
        {"ja_JP", 1, QString::fromUtf8("日")},
        {"ja_JP", 7, QString::fromUtf8("土")},
        {"en_US", 0, "---"},
        {"ja_JP", 8, "---"},
        {"en_US", -1, "---"},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        EXPECT_EQ(QFCalendarUtil::weekdayStringWithWeekday(c.weekday), c.name) << c.locale << " " << c.weekday;
    }
}

TEST(CalendarArithmeticEverywhere, WeekdaySymbolListsStartOnSunday)
{
    // Japanese is the current locale so that the first check shows a locale passed in taking
    // precedence, while the next two fall back to the current one.
    ScopedLocale current("ja_JP");
    EXPECT_EQ(DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Short, Locale("en_US")),
              QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(DateUtil::weekdaySymbolList(WeekdaySymbolStyle::VeryShort),
              QString::fromUtf8("日 月 火 水 木 金 土").split(' '));
    EXPECT_EQ(DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Full).first(), QString::fromUtf8("日曜日"));
    // A list of one's own comes back unchanged, whatever the current locale.
    const QStringList own{"S", "M", "T", "W", "T", "F", "S"};
    EXPECT_EQ(DateUtil::weekdaySymbolList(WeekdaySymbolStyle::custom(own)), own);
    // Goes through every form before Custom by its number, so Custom has to stay last for a newly
    // added form to be covered here.
    for (int form = WeekdaySymbolStyle::Full; form < WeekdaySymbolStyle::Custom; ++form)
        EXPECT_EQ(DateUtil::weekdaySymbolList(WeekdaySymbolStyle::Form(form), Locale("en_JP")).size(), 7) << form;
}

// The same questions are answered first on one thread, then on four at once, and any difference
// counts. It would show state shared between calls, such as a common calendar or formatter being
// changed by one thread while another uses it.
TEST(CalendarArithmeticEverywhere, GivesTheSameAnswersFromManyThreadsAtOnce)
{
    ScopedTimeZone zone("America/Sao_Paulo");
    ScopedLocale locale("ja_JP");
    // The defaulted comparison goes through all members, so one wrong field is enough for a
    // mismatch.
    struct Answers {
        Date prev, next, start;
        int days, length;
        QString weekdayName;
        bool operator==(const Answers&) const = default;
    };
    // Spreads the day number over the inputs, keeping each in range. For 33 that is 3 March, month
    // 10 and weekday 6. The 62 rounds cover each day of March twice, and all months and weekdays.
    auto answer = [](int day) {
        const Date date = localDate(2018, 3, 1 + day % 31, 12);
        return Answers{
            QFCalendarUtil::prevMonthFirstDate(date),  QFCalendarUtil::nextMonthFirstDate(date),
            QFCalendarUtil::justDateWithDate(date),    DateUtil::numberOfDays(date, localDate(2018, 11, 5)),
            DateUtil::daysInMonth(2018, 1 + day % 12), QFCalendarUtil::weekdayStringWithWeekday(1 + day % 7)};
    };
    std::vector<Answers> expected;
    for (int day = 0; day < 62; ++day)
        expected.push_back(answer(day));
    // Atomic because all four threads may add to it. The expected answers are complete before the
    // threads start and are only read by them, so they need no lock.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int day = 0; day < 62; ++day)
                if (!(answer(day) == expected[size_t(day)]))
                    ++mismatches;
        });
    // The threads use the local variables by reference, so they must all have ended before the
    // count is read and the function returns.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}
