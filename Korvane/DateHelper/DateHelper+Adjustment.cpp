/*
 * Moves dates: by an amount of one component, by replacing components, or to an anchor such as the
 * start of a week. Most anchors are expressed through setting, which takes the date apart,
 * overwrites the given fields and lets the calendar put it together again, or through shifted.
 * Where the calendar yields no date, the input date comes back unchanged, so callers cannot tell a
 * failure from a move that changes nothing.
 */
#include "Korvane/DateHelper/DateHelper.h"

namespace {

// n rounded to the nearest multiple of step, halves up. A step of 0 has no
// multiples: the value stays as it is rather than dividing by zero.
int roundedToStep(int value, int step)
{
    if (step == 0)
        return value;
    // Integer division drops the remainder, so adding half a step first rounds to the nearest.
    // With step 15, 38 becomes 45 / 15 = 3 and then 45, while 37 becomes 44 / 15 = 2 and then 30.
    // 58 gives 60, which setting carries into the next hour.
    return ((value + step / 2) / step) * step;
}

}

Date DateHelper::shifted(Date date, DateComponentType component, int amount)
{
    return Calendar().dateByAddingUnit(calendarUnit(component), amount, date).value_or(date);
}

Date DateHelper::setting(Date date, std::optional<int> hour, std::optional<int> minute, std::optional<int> second,
                         std::optional<int> day, std::optional<int> month)
{
    DateComponents components = componentSet(date);
    // Tests whether a replacement is present, not its value: 0 is a real replacement, needed for
    // midnight and for day 0.
    auto replace = [](std::optional<int>& field, std::optional<int> replacement) {
        if (replacement)
            field = replacement;
    };
    replace(components.month, month);
    replace(components.day, day);
    replace(components.hour, hour);
    replace(components.minute, minute);
    replace(components.second, second);
    return Calendar().dateFromComponents(components).value_or(date);
}

Date DateHelper::anchorDate(Date date, const DateForType& type, const Calendar& calendar)
{
    switch (type.kind()) {
    case DateForType::NearestMinute: {
        const int minute = value(date, DateComponentType::Minute).value_or(0);
        return setting(date, std::nullopt, roundedToStep(minute, type.step()));
    }
    case DateForType::NearestHour: {
        const int hour = value(date, DateComponentType::Hour).value_or(0);
        return setting(date, roundedToStep(hour, type.step()), 0);
    }
    // The arguments run hour, minute, second, day, month; those left out keep the date's own
    // values.
    case DateForType::StartOfDay: return setting(date, 0, 0, 0);
    case DateForType::EndOfDay: return setting(date, 23, 59, 59);
    case DateForType::StartOfWeek:
    case DateForType::EndOfWeek: {
        // The year is the one the week belongs to, not the calendar year. Under ISO week rules 31
        // December 2024 lies in week 1 of 2025; paired with 2024, week 1 would lead back to
        // January 2024. Asking for these two units alone drops the weekday and time, so the date
        // rebuilt from them is the start of the week.
        const DateComponents week = calendar.components(CalendarUnit::YearForWeekOfYear | CalendarUnit::WeekOfYear,
                                                        date);
        const Date start = calendar.dateFromComponents(week).value_or(date);
        return type.kind() == DateForType::StartOfWeek ? start : shifted(start, DateComponentType::Day, 6);
    }
    case DateForType::StartOfMonth: return setting(date, 0, 0, 0, 1);
    case DateForType::EndOfMonth: {
        // Day 0 of the next month is the last day of this one (31 December for month 13).
        const int month = value(date, DateComponentType::Month).value_or(1);
        return setting(date, 0, 0, 0, 0, month + 1);
    }
    case DateForType::Tomorrow: return shifted(date, DateComponentType::Day, 1);
    case DateForType::Yesterday: return shifted(date, DateComponentType::Day, -1);
    case DateForType::StartOfYear: return setting(date, 0, 0, 0, 1, 1);
    case DateForType::EndOfYear: return setting(date, 23, 59, 59, 31, 12);
    }
    return date;
}
