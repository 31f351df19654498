/*
 * Maps a calendar unit to the optional that stores it, so fields can be read and written by unit;
 * value and setValue both go through field.
 */
#include "platform/foundation/DateComponents.h"

std::optional<int>& DateComponents::field(CalendarUnit unit)
{
    // Expects a single unit, not a combination of flags.
    switch (unit) {
    case CalendarUnit::Era: return era;
    case CalendarUnit::Year: return year;
    case CalendarUnit::Month: return month;
    case CalendarUnit::Day: return day;
    case CalendarUnit::Hour: return hour;
    case CalendarUnit::Minute: return minute;
    case CalendarUnit::Second: return second;
    case CalendarUnit::Nanosecond: return nanosecond;
    case CalendarUnit::Weekday: return weekday;
    case CalendarUnit::WeekdayOrdinal: return weekdayOrdinal;
    case CalendarUnit::WeekOfMonth: return weekOfMonth;
    case CalendarUnit::WeekOfYear: return weekOfYear;
    case CalendarUnit::YearForWeekOfYear: return yearForWeekOfYear;
    }
    return nanosecond; // unreachable: every unit is handled above
}

std::optional<int> DateComponents::value(CalendarUnit unit) const
{
    // The cast lets the const reader share field's switch; the optional is copied out and not
    // written.
    return const_cast<DateComponents*>(this)->field(unit);
}
