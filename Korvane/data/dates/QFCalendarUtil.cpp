/*
 * Steps dates from month to month, measures months, and turns minutes and weekday numbers into
 * text. A month step splits the date into fields, moves year and month as plain numbers through
 * the helper pairs, and builds a new date at the anchor hour. Both helpers of a pair need the
 * month as it was before the step, because each one checks it for the edge of the year.
 */
#include "Korvane/data/dates/QFCalendarUtil.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {
constexpr int kAnchorHour = 8;

// Clamps to the int range, since plain narrowing could turn a huge value into an unrelated small
// one.
int field(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

DateComponents anchorOf(qint64 year, qint64 month, qint64 day)
{
    DateComponents components;
    components.year = field(year);
    components.month = field(month);
    components.day = field(day);
    components.hour = kAnchorHour;
    return components;
}

// The fallback is what callers return when the fields give no date: the month steps and
// justDateWithDate pass the date they were given, dateWithYear a default Date.
Date resolve(const Calendar& calendar, const DateComponents& components, Date fallback)
{
    return calendar.dateFromComponents(components).value_or(fallback);
}
}

Date QFCalendarUtil::nextMonthFirstDate(Date date)
{
    const Calendar calendar;
    const DateComponents given = calendar.components(kDateUnits, date);
    // Both values come from the original month, so December 2023 gives year 2024 and month 1.
    const qint64 year = nextYearAtYear(*given.year, *given.month);
    const qint64 month = nextMonthAtYear(*given.year, *given.month);
    return resolve(calendar, anchorOf(year, month, 1), date);
}

Date QFCalendarUtil::prevMonthFirstDate(Date date)
{
    const Calendar calendar;
    const DateComponents given = calendar.components(kDateUnits, date);
    const qint64 year = prevYearAtYear(*given.year, *given.month);
    const qint64 month = prevMonthAtYear(*given.year, *given.month);
    // The length belongs to the previous month, in its own year: from 31 March 2023 it is 28, and
    // the smaller of 31 and 28 is taken. Without this limit, day 31 would run over into March
    // again.
    const qint64 lastDay = daysCountAtYear(year, month, calendar);
    return resolve(calendar, anchorOf(year, month, std::min<qint64>(*given.day, lastDay)), date);
}

DateComponents QFCalendarUtil::todayComponentsWithCalendar(const Calendar& calendar)
{
    return calendar.components(kDateUnits, Date::now());
}

Date QFCalendarUtil::dateWithYear(qint64 year, qint64 month, qint64 day, const Calendar& calendar)
{
    return resolve(calendar, anchorOf(year, month, day), Date());
}

qint64 QFCalendarUtil::nextMonthAtYear(qint64, qint64 month)
{
    // Only 12 wraps; the year change that belongs to it comes from nextYearAtYear.
    return month == 12 ? 1 : month + 1;
}

qint64 QFCalendarUtil::nextYearAtYear(qint64 year, qint64 month)
{
    return month == 12 ? year + 1 : year;
}

qint64 QFCalendarUtil::prevMonthAtYear(qint64, qint64 month)
{
    return month == 1 ? 12 : month - 1;
}

qint64 QFCalendarUtil::prevYearAtYear(qint64 year, qint64 month)
{
    return month == 1 ? year - 1 : year;
}

qint64 QFCalendarUtil::daysCountAtYear(qint64 year, qint64 month, const Calendar& calendar)
{
    const auto first = calendar.dateFromComponents(anchorOf(year, month, 1));
    // The length of the day range in the month around the anchor is its day count, 29 for February
    // 2024. It is 0 when the date or the range can't be had.
    const auto range = first ? calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, *first) : std::nullopt;
    return range ? range->length : 0;
}

QString QFCalendarUtil::hourStringWithMinute(qint64 totalMinute)
{
    const qint64 hours = totalMinute / 60;
    const qint64 minutes = totalMinute % 60;
    Log::debug(QStringLiteral("totalMinute:%1").arg(totalMinute));
    Log::debug(QStringLiteral("h:%1").arg(hours));
    Log::debug(QStringLiteral("minute:%1").arg(minutes));
    // Minutes are padded to two digits and hours are not wrapped at 24: 125 gives "2:05" and 1500
    // gives "25:00".
    return QString::asprintf("%lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes));
}

Date QFCalendarUtil::justDateWithDate(Date date)
{
    const Calendar calendar;
    DateComponents day = calendar.components(kDateUnits, date);
    day.hour = 0;
    day.minute = 0;
    day.second = 0;
    // Weekday and week of month describe the same day; the day number alone decides.
    day.weekday.reset();
    day.weekOfMonth.reset();
    return resolve(calendar, day, date);
}

QString QFCalendarUtil::weekdayStringWithWeekday(qint64 weekday)
{
    static const std::array<const char*, 7> kKeys{"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    // The check must come before the lookup, because the number less one is used directly as the
    // array index: 1 reads "SUN" at index 0, 7 reads "SAT" at index 6.
    if (weekday < 1 || weekday > 7)
        return QStringLiteral("---");
    return Bundle::mainBundle().localizedString(QString::fromLatin1(kKeys[size_t(weekday - 1)]), QString());
}
