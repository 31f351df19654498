#pragma once

// How text(date, style) writes a date: a locale style for date and time, the
// ordinal day, or a weekday or month name.
enum class DateStyleType {
    Short,
    Medium,
    Long,
    Full,
    OrdinalDay,
    Weekday,
    ShortWeekday,
    VeryShortWeekday,
    Month,
    ShortMonth,
    VeryShortMonth,
};
