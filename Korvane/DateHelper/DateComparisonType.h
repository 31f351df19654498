#pragma once

#include "platform/foundation/Date.h"

#include <optional>

// A test of a date against another date or against now.
class DateComparisonType {
public:
    enum Kind {
        // Against another date, made with the functions below.
        IsSameDay,
        IsSameWeek,
        IsSameMonth,
        IsSameYear,
        IsEarlier,
        IsLater,
        // Against now.
        IsToday,
        IsTomorrow,
        IsYesterday,
        IsThisWeek,
        IsNextWeek,
        IsLastWeek,
        IsThisMonth,
        IsNextMonth,
        IsLastMonth,
        IsThisYear,
        IsNextYear,
        IsLastYear,
        IsInTheFuture,
        IsInThePast,
        IsWeekday,
        IsWeekend,
    };

    // Implicit, so that a kind reads as a value where a type is expected. A kind that
    // compares with another date, made this way, compares with now.
    DateComparisonType(Kind kind) : kind_(kind) {}

    static DateComparisonType isSameDay(Date other) { return {IsSameDay, other}; }
    static DateComparisonType isSameWeek(Date other) { return {IsSameWeek, other}; }
    static DateComparisonType isSameMonth(Date other) { return {IsSameMonth, other}; }
    static DateComparisonType isSameYear(Date other) { return {IsSameYear, other}; }
    static DateComparisonType isEarlier(Date than) { return {IsEarlier, than}; }
    static DateComparisonType isLater(Date than) { return {IsLater, than}; }

    Kind kind() const { return kind_; }
    Date other() const { return other_ ? *other_ : Date::now(); }

private:
    DateComparisonType(Kind kind, Date other) : kind_(kind), other_(other) {}
    Kind kind_;
    std::optional<Date> other_;
};
