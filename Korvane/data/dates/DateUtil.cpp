/*
 * Answers questions about dates by taking them apart into calendar fields and, where a date is
 * wanted, building one from the changed fields. Calendars and formatters are made inside the call
 * that needs them, so no state passes from one call to the next. Stepping to the next date works
 * on plain seconds instead.
 */
#include "Korvane/data/dates/DateUtil.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace {
constexpr double kSecondsPerDay = 86400;

DateComponents dayOf(const Calendar& calendar, Date date)
{
    return calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, date);
}
}

int DateUtil::weekday(Date date)
{
    return component(date, CalendarUnit::Weekday);
}

Date DateUtil::nextDate(Date date)
{
    return date.addingTimeInterval(kSecondsPerDay);
}

int DateUtil::component(Date date, CalendarUnit unit)
{
    return Calendar().component(unit, date);
}

// The days are counted between the two midnights in GMT: a local midnight can be
// missing (a daylight-saving change at 00:00 in São Paulo), which would make a
// count between local midnights come out a day short.
int DateUtil::numberOfDays(Date from, Date to)
{
    const Calendar local;
    const Calendar counting(TimeZone::gmt(), Locale::current());
    // Only year, month and day are handed on, so both sides become GMT midnights, and the days
    // between those have no daylight-saving gaps.
    return counting.components(CalendarUnit::Day, dayOf(local, from), dayOf(local, to)).day.value_or(0);
}

Date DateUtil::adding(Date date, const DateAmounts& amounts)
{
    const Calendar calendar;
    const CalendarUnits units = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour
        | CalendarUnit::Minute | CalendarUnit::Second;
    // The dereferences below rely on all six units being in the mask. A sum may leave its range,
    // such as minute 50 plus 20 giving 70; it is carried into the next hour only when the date is
    // built.
    DateComponents sum = calendar.components(units, date);
    *sum.year += amounts.year;
    *sum.month += amounts.month;
    *sum.day += amounts.day;
    *sum.hour += amounts.hour;
    *sum.minute += amounts.minute;
    *sum.second += amounts.second;
    // If the fields give no date, the caller gets its own date back unchanged.
    return calendar.dateFromComponents(sum).value_or(date);
}

QStringList DateUtil::weekdaySymbolList(const WeekdaySymbolStyle& style, const std::optional<Locale>& locale)
{
    DateFormatter formatter;
    formatter.setLocale(locale.value_or(Locale::current()));
    switch (style.form) {
    case WeekdaySymbolStyle::Full: return formatter.weekdaySymbols();
    case WeekdaySymbolStyle::Standalone: return formatter.standaloneWeekdaySymbols();
    case WeekdaySymbolStyle::VeryShort: return formatter.veryShortWeekdaySymbols();
    case WeekdaySymbolStyle::Short: return formatter.shortWeekdaySymbols();
    case WeekdaySymbolStyle::ShortStandalone: return formatter.shortStandaloneWeekdaySymbols();
    case WeekdaySymbolStyle::VeryShortStandalone: return formatter.veryShortStandaloneWeekdaySymbols();
    // Custom names come back as given; the locale has no effect on them.
    case WeekdaySymbolStyle::Custom: return style.symbols;
    }
    return formatter.weekdaySymbols();
}

int DateUtil::daysInMonth(int year, int month)
{
    const Calendar calendar;
    DateComponents first;
    first.year = year;
    first.month = month;
    first.day = 1;
    const auto start = calendar.dateFromComponents(first);
    if (!start)
        return 0;
    // The day before the next month's first is this month's last, and its number is the length: 1
    // February 2024 leads to 1 March, then to 29 February, so 29.
    const auto next = calendar.dateByAddingUnit(CalendarUnit::Month, 1, *start);
    const auto last = next ? calendar.dateByAddingUnit(CalendarUnit::Day, -1, *next) : std::nullopt;
    return last ? day(*last) : 0;
}
