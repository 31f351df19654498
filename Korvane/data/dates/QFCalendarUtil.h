#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"

#include <QString>

// Year-month-day arithmetic shared by every calendar screen. A moment that stands for a
// whole day is 08:00 local time of that day (the day anchor), far from any midnight a
// daylight-saving change could remove. Operations without a calendar argument use a
// new Gregorian calendar with the current time zone and locale on each call.
class QFCalendarUtil {
public:
    // The components every operation that takes a date apart asks for.
    static constexpr CalendarUnits kDateUnits = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
        | CalendarUnit::Weekday | CalendarUnit::WeekOfMonth;

    // Day 1 of the following month, 08:00.
    static Date nextMonthFirstDate(Date date);
    // The same day number in the previous month, 08:00; a day number the previous month
    // lacks (31 March) gives its last day (28 or 29 February), never a day of the
    // date's own month.
    static Date prevMonthFirstDate(Date date);
    static DateComponents todayComponentsWithCalendar(const Calendar& calendar);
    // year-month-day 08:00, resolved leniently (month 13, day 0).
    static Date dateWithYear(qint64 year, qint64 month, qint64 day, const Calendar& calendar);

    static qint64 nextMonthAtYear(qint64 year, qint64 month);
    static qint64 nextYearAtYear(qint64 year, qint64 month);
    static qint64 prevMonthAtYear(qint64 year, qint64 month);
    static qint64 prevYearAtYear(qint64 year, qint64 month);

    static qint64 daysCountAtYear(qint64 year, qint64 month, const Calendar& calendar);
    // "h:mm" of a count of minutes, both parts truncated toward zero (-90 gives "-1:-30").
    static QString hourStringWithMinute(qint64 totalMinute);
    // The same calendar day at 00:00:00 (or the day's first moment when midnight is
    // skipped by a daylight-saving change).
    static Date justDateWithDate(Date date);
    // Localized "SUN" ... "SAT" for 1 ... 7, "---" for any other number.
    static QString weekdayStringWithWeekday(qint64 weekday);
};
