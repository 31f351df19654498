/*
 * Takes dates apart, measures the distance between two of them and tests them against each other
 * or against now. Readings go through componentSet and value, which the comparisons in matches
 * build on, while difference works from elapsed seconds or from ordinals counted within the era.
 * No state is kept: calendars are made anew in each call, so a changed system time zone or locale
 * counts from the next call on.
 */
#include "Korvane/DateHelper/DateHelper.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerWeek = 604800;

// Day number of the first day of the date's week (the calendar's first weekday),
// counted within the era: equal for every day of one week, 7 apart from week to week.
int64_t weekStartOrdinal(const Calendar& calendar, Date date)
{
    const int day = calendar.ordinalityOfUnit(CalendarUnit::Day, CalendarUnit::Era, date).value_or(0);
    const int weekday = calendar.component(CalendarUnit::Weekday, date);
    // Steps back to the first day of the week; adding 7 keeps the left side of % from going
    // negative. With weeks starting on Monday (2), a Sunday (1) gives (1 - 2 + 7) % 7 = 6, so its
    // week began six days earlier.
    return int64_t(day) - (weekday - calendar.firstWeekday() + 7) % 7;
}

}

CalendarUnit DateHelper::calendarUnit(DateComponentType component)
{
    switch (component) {
    case DateComponentType::Second: return CalendarUnit::Second;
    case DateComponentType::Minute: return CalendarUnit::Minute;
    case DateComponentType::Hour: return CalendarUnit::Hour;
    case DateComponentType::Day: return CalendarUnit::Day;
    case DateComponentType::Weekday: return CalendarUnit::Weekday;
    case DateComponentType::NthWeekday: return CalendarUnit::WeekdayOrdinal;
    case DateComponentType::Week: return CalendarUnit::WeekOfYear;
    case DateComponentType::Month: return CalendarUnit::Month;
    case DateComponentType::Year: return CalendarUnit::Year;
    }
    // Reached only by a value outside the enumeration.
    return CalendarUnit::Day;
}

// The one set of units that both value and setting work from. A component added to
// DateComponentType needs its unit here as well as in calendarUnit, since value looks up only what
// was requested.
DateComponents DateHelper::componentSet(Date date)
{
    constexpr CalendarUnits units = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
        | CalendarUnit::WeekOfYear | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second
        | CalendarUnit::Weekday | CalendarUnit::WeekdayOrdinal;
    return Calendar().components(units, date);
}

std::optional<int> DateHelper::value(Date date, DateComponentType component)
{
    return componentSet(date).value(calendarUnit(component));
}

int DateHelper::dayCountOfMonth(Date date)
{
    const auto range = Calendar().rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, date);
    // The length of the day range is the count of days, such as 29 for February 2024; 0 means that
    // the calendar gave no range.
    return range ? range->length : 0;
}

int DateHelper::weekStartDay(Date date)
{
    const Calendar calendar;
    const int weekday = calendar.component(CalendarUnit::Weekday, date);
    // Weekdays count from Sunday as 1, whatever day the locale starts its weeks on. Wednesday 29
    // May 2024 is weekday 4, so three days are taken off and the result is 26.
    return calendar.component(CalendarUnit::Day, date.addingTimeInterval(-(weekday - 1) * kSecondsPerDay));
}

int DateHelper::nextWeekStartDay(Date date)
{
    const Calendar calendar;
    const int weekday = calendar.component(CalendarUnit::Weekday, date);
    // Goes back to Sunday and a week forward in one sum. From Wednesday 29 May 2024 that is 2
    // June, so the result is 2 and can be smaller than weekStartDay.
    return calendar.component(CalendarUnit::Day,
                              date.addingTimeInterval(-(weekday - 1) * kSecondsPerDay + kSecondsPerWeek));
}

// Seconds, minutes and hours measure elapsed time, whereas days and larger units count calendar
// boundaries crossed. From 23:59 to 00:01 the next day is 0 hours but 1 day. The result is
// negative when date comes before other.
int64_t DateHelper::difference(Date date, Date other, DateComponentType component)
{
    const double seconds = date.timeIntervalSince(other);
    const Calendar calendar;
    auto ordinal = [&](CalendarUnit unit, Date moment) {
        return int64_t(calendar.ordinalityOfUnit(unit, CalendarUnit::Era, moment).value_or(0));
    };
    switch (component) {
    // Truncation goes towards zero, so only full units count in either direction: 90 seconds are 1
    // minute and -90 seconds are -1.
    case DateComponentType::Second: return int64_t(std::trunc(seconds));
    case DateComponentType::Minute: return int64_t(std::trunc(seconds / 60));
    case DateComponentType::Hour: return int64_t(std::trunc(seconds / 3600));
    case DateComponentType::Day:
    case DateComponentType::Weekday: return ordinal(CalendarUnit::Day, date) - ordinal(CalendarUnit::Day, other);
    case DateComponentType::NthWeekday:
    // Two week starts lie a multiple of 7 days apart, so the division leaves no remainder. With
    // weeks starting on Monday, a Sunday and the Monday after it are 1 week apart although only a
    // day lies between them.
    case DateComponentType::Week: return (weekStartOrdinal(calendar, date) - weekStartOrdinal(calendar, other)) / 7;
    case DateComponentType::Month: return ordinal(CalendarUnit::Month, date) - ordinal(CalendarUnit::Month, other);
    case DateComponentType::Year: return ordinal(CalendarUnit::Year, date) - ordinal(CalendarUnit::Year, other);
    }
    return 0;
}

bool DateHelper::isSameWeek(Date date, Date other)
{
    // Week numbers come round again every year, so the dates must also lie less than seven days
    // apart. Comparing years instead would split a week that spans New Year: 30 December 2024 and
    // 2 January 2025 are both in ISO week 1.
    return value(date, DateComponentType::Week) == value(other, DateComponentType::Week)
        && std::abs(date.timeIntervalSince(other)) < kSecondsPerWeek;
}

bool DateHelper::matches(Date date, const DateComparisonType& comparison)
{
    using C = DateComparisonType;
    // Read once, so that a test against now uses a single moment even if midnight passes during
    // the call.
    const Date now = Date::now();
    // True when all listed components agree. The lists below include the year, as March 2023 and
    // March 2024 would otherwise be the same month.
    auto sameIn = [&](Date other, std::initializer_list<DateComponentType> components) {
        for (DateComponentType component : components)
            if (value(date, component) != value(other, component))
                return false;
        return true;
    };
    auto sameDay = [&](Date other) {
        return sameIn(other, {DateComponentType::Year, DateComponentType::Month, DateComponentType::Day});
    };
    auto sameMonth = [&](Date other) { return sameIn(other, {DateComponentType::Year, DateComponentType::Month}); };
    auto sameYear = [&](Date other) { return sameIn(other, {DateComponentType::Year}); };
    switch (comparison.kind()) {
    case C::IsSameDay: return sameDay(comparison.other());
    case C::IsSameWeek: return isSameWeek(date, comparison.other());
    case C::IsSameMonth: return sameMonth(comparison.other());
    case C::IsSameYear: return sameYear(comparison.other());
    // The bounds are inclusive: a date equal to the other one passes both IsEarlier and IsLater.
    case C::IsEarlier: return date <= comparison.other();
    case C::IsLater: return date >= comparison.other();
    case C::IsToday: return sameDay(now);
    case C::IsTomorrow: return sameDay(shifted(now, DateComponentType::Day, 1));
    case C::IsYesterday: return sameDay(shifted(now, DateComponentType::Day, -1));
    case C::IsThisWeek: return isSameWeek(date, now);
    case C::IsNextWeek: return isSameWeek(date, shifted(now, DateComponentType::Week, 1));
    case C::IsLastWeek: return isSameWeek(date, shifted(now, DateComponentType::Week, -1));
    case C::IsThisMonth: return sameMonth(now);
    // Shifting now, rather than adding 1 to its month number, carries the year along: in December
    // the next month is January of the following year, and sameMonth compares both.
    case C::IsNextMonth: return sameMonth(shifted(now, DateComponentType::Month, 1));
    case C::IsLastMonth: return sameMonth(shifted(now, DateComponentType::Month, -1));
    case C::IsThisYear: return sameYear(now);
    case C::IsNextYear: return sameYear(shifted(now, DateComponentType::Year, 1));
    case C::IsLastYear: return sameYear(shifted(now, DateComponentType::Year, -1));
    case C::IsInTheFuture: return date >= now;
    case C::IsInThePast: return date <= now;
    case C::IsWeekend:
    case C::IsWeekday: {
        const auto range = Calendar().maximumRangeOfUnit(CalendarUnit::Weekday).value_or(Calendar::Range{1, 7});
        const int weekday = value(date, DateComponentType::Weekday).value_or(0);
        // With weekdays numbered 1 to 7 the range has location 1 and length 7, so its length
        // doubles as the number of the last day. The weekend is therefore Sunday and Saturday in
        // every locale. A missing weekday reads as 0, matches neither and counts as a weekday.
        const bool weekend = weekday == range.location || weekday == range.length;
        return comparison.kind() == C::IsWeekend ? weekend : !weekend;
    }
    }
    return false;
}
