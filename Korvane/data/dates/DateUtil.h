#pragma once

#include "Korvane/data/settings/WeekdaySymbolStyle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/Locale.h"

#include <QStringList>

#include <optional>

// Amounts for DateUtil::adding; absent fields are 0: DateUtil::adding(d, {.day = -6}).
struct DateAmounts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Calendar questions about a single moment, answered in a new Gregorian calendar with the
// current time zone and locale on every call (so a changed zone takes effect at once).
class DateUtil {
public:
    // Weekday number, 1 = Sunday ... 7 = Saturday.
    static int weekday(Date date);
    // Exactly 86400 seconds later: from a day's 08:00 anchor this is the next calendar
    // day also across a daylight-saving change (then at 07:00 or 09:00).
    static Date nextDate(Date date);

    static int component(Date date, CalendarUnit unit);
    static int year(Date date) { return component(date, CalendarUnit::Year); }
    static int month(Date date) { return component(date, CalendarUnit::Month); }
    static int day(Date date) { return component(date, CalendarUnit::Day); }
    // 0 = Sunday ... 6 = Saturday.
    static int weekdayIndex(Date date) { return weekday(date) - 1; }

    // Calendar days from the day of `from` to the day of `to`; the times of day play no
    // part, so 23:00 to 01:00 the next morning is one day. Negative when `to` is earlier.
    static int numberOfDays(Date from, Date to);

    // The date whose year ... second are those of `date` plus the amounts, resolved
    // leniently: 31 January plus one month is 3 March (2 March in a leap year). Whole
    // seconds only.
    static Date adding(Date date, const DateAmounts& amounts);

    // Seven weekday names, Sunday first, in the given locale or the current one.
    static QStringList weekdaySymbolList(const WeekdaySymbolStyle& style,
                                         const std::optional<Locale>& locale = std::nullopt);

    // Days of the month (month 13 of a year is January of the next), or 0.
    static int daysInMonth(int year, int month);
};
