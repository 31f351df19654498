#pragma once

// One component of a date, for reading, shifting and differences. NthWeekday is the
// weekday's ordinal in its month ("2nd Tuesday"), Week the week of the year.
enum class DateComponentType {
    Second,
    Minute,
    Hour,
    Day,
    Weekday,
    NthWeekday,
    Week,
    Month,
    Year,
};
