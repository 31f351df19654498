#pragma once

#include "platform/foundation/TimeZone.h"

#include <QFlags>

#include <optional>

enum class CalendarUnit : unsigned {
    Era = 1u << 1,
    Year = 1u << 2,
    Month = 1u << 3,
    Day = 1u << 4,
    Hour = 1u << 5,
    Minute = 1u << 6,
    Second = 1u << 7,
    Weekday = 1u << 9,
    WeekdayOrdinal = 1u << 10,
    WeekOfMonth = 1u << 12,
    WeekOfYear = 1u << 13,
    YearForWeekOfYear = 1u << 14,
    Nanosecond = 1u << 15,
};
Q_DECLARE_FLAGS(CalendarUnits, CalendarUnit)
Q_DECLARE_OPERATORS_FOR_FLAGS(CalendarUnits)

// Calendar fields of a moment, any of which may be absent. Absent fields are
// left to the calendar's defaults when a date is formed.
struct DateComponents {
    std::optional<int> era, year, month, day, hour, minute, second, nanosecond;
    std::optional<int> weekday, weekdayOrdinal, weekOfMonth, weekOfYear, yearForWeekOfYear;
    std::optional<TimeZone> timeZone;

    std::optional<int>& field(CalendarUnit unit);
    std::optional<int> value(CalendarUnit unit) const;
    void setValue(CalendarUnit unit, std::optional<int> value) { field(unit) = value; }

    bool operator==(const DateComponents&) const = default;
};
