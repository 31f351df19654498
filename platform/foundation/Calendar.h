#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>

// The Gregorian calendar, whatever the locale's own calendar is (a Thai or Arabic
// locale still counts years from the Gregorian epoch). Fields are resolved
// leniently: day 0 is the last day of the month before, month 13 is January of
// the next year. Safe to share between threads.
class Calendar {
public:
    // A new Gregorian calendar with the current time zone and the current locale.
    Calendar();
    Calendar(const TimeZone& zone, const Locale& locale);
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    static Calendar gregorian() { return Calendar(); }

    TimeZone timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);
    Locale locale() const { return locale_; }
    void setLocale(const Locale& locale);
    int firstWeekday() const; // 1 = Sunday
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;

    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    DateComponents components(CalendarUnits units, Date moment) const;
    int component(CalendarUnit unit, Date moment) const;
    // The difference between two moments, largest unit first (like counting on a calendar).
    DateComponents components(CalendarUnits units, Date from, Date to) const;
    DateComponents components(CalendarUnits units, const DateComponents& from, const DateComponents& to) const;

    // Adds without wrapping: 31 January plus one month is the last day of February.
    std::optional<Date> dateByAddingComponents(const DateComponents& amounts, Date moment) const;
    std::optional<Date> dateByAddingUnit(CalendarUnit unit, int amount, Date moment) const;

    struct Range {
        int location = 0;
        int length = 0;
    };
    // The range of a smaller unit inside a larger one at a moment (days of its month: {1, 31}).
    std::optional<Range> rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date moment) const;
    std::optional<Range> maximumRangeOfUnit(CalendarUnit unit) const;
    // Position of a smaller unit inside a larger one (day of year, week of month, ...).
    std::optional<int> ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date moment) const;

    struct Interval {
        Date start;
        double duration = 0;
    };
    // The unit (day, week, month, year, hour, minute) that contains the moment.
    std::optional<Interval> dateInterval(CalendarUnit unit, Date moment) const;
    Date startOfDayForDate(Date moment) const;

    bool isDate(Date a, Date inSameDayAs) const;
    bool isDateInToday(Date moment) const;
    bool isDateInYesterday(Date moment) const;
    bool isDateInTomorrow(Date moment) const;
    bool isDateInWeekend(Date moment) const;

private:
    struct Engine;
    void rebuild(std::optional<int> firstWeekday = std::nullopt);
    TimeZone zone_;
    Locale locale_;
    std::unique_ptr<Engine> engine_;
};
