#pragma once

#include "Korvane/DateHelper/DateComparisonType.h"
#include "Korvane/DateHelper/DateComponentType.h"
#include "Korvane/DateHelper/DateForType.h"
#include "Korvane/DateHelper/DateFormatType.h"
#include "Korvane/DateHelper/DateStyleType.h"
#include "Korvane/DateHelper/RelativeTimeStringType.h"
#include "Korvane/DateHelper/TimeZoneType.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

#include <QString>

#include <cstdint>
#include <optional>

// A toolkit of date operations: reading dates from text, writing them as text,
// comparing, measuring, taking apart, shifting and anchoring them. "The current
// calendar" below is a Gregorian calendar in the system time zone and the current
// locale, as they are at the moment of the call. Every operation may run on any thread.
class DateHelper {
public:
    // Creation. The whole text must be a date in the format, or the result is none.
    static std::optional<Date> parsing(const QString& text, const DateFormatType& format,
                                       const TimeZoneType& timeZone = TimeZoneType::Local,
                                       const Locale& locale = Locale::current(), bool isLenient = false);
    // The first date written anywhere in the text.
    static std::optional<Date> detecting(const QString& text);

    // Text.
    static QString text(Date date, const DateFormatType& format, const TimeZoneType& timeZone = TimeZoneType::Local,
                        const Locale& locale = Locale::current());
    static QString text(Date date, DateStyleType style);
    static QString text(Date date, DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                        bool isRelative = false, const TimeZoneType& timeZone = TimeZoneType::Local,
                        const Locale& locale = Locale::current());
    // The distance from now in words ("5 minutes ago", "tomorrow"), in the caller's
    // phrases where given, else in the localized default ones.
    static QString relativeText(Date date, const RelativeTimeStrings& strings = {});

    // Comparison.
    static bool matches(Date date, const DateComparisonType& comparison);
    // date minus other, counted in the component.
    static int64_t difference(Date date, Date other, DateComponentType component);

    // Components.
    static std::optional<int> value(Date date, DateComponentType component);
    static int dayCountOfMonth(Date date);
    // Day-of-month numbers of this week's Sunday and of the Sunday after it.
    static int weekStartDay(Date date);
    static int nextWeekStartDay(Date date);

    // Adjustment.
    static Date shifted(Date date, DateComponentType component, int amount);
    // The date with the given components replaced; out-of-range values carry over
    // (minute 60 is minute 0 of the next hour, day 0 the last day of the month before).
    static Date setting(Date date, std::optional<int> hour, std::optional<int> minute = std::nullopt,
                        std::optional<int> second = std::nullopt, std::optional<int> day = std::nullopt,
                        std::optional<int> month = std::nullopt);
    // The calendar decides where weeks start (StartOfWeek, EndOfWeek); everything else
    // uses the current calendar.
    static Date anchorDate(Date date, const DateForType& type, const Calendar& calendar = Calendar());

private:
    static CalendarUnit calendarUnit(DateComponentType component);
    static DateComponents componentSet(Date date);
    static bool isSameWeek(Date date, Date other);
};
