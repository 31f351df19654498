#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include <QFlags>
#include <QString>

#include <optional>

// Dates to ISO 8601 text and back ("2024-03-15T10:30:00+09:00"). Which parts are
// written and read is chosen by a set of options whose raw values are stable, so
// callers may keep them as plain numbers. Digits are always ASCII, whatever the
// user's locale; the time zone is GMT unless set.
class ISO8601DateFormatter {
public:
    enum Option : unsigned {
        WithYear = 1u << 0,
        WithMonth = 1u << 1,
        WithDay = 1u << 4,
        WithTime = 1u << 5,
        WithTimeZone = 1u << 6,
        WithSpaceBetweenDateAndTime = 1u << 7,
        WithDashSeparatorInDate = 1u << 8,
        WithColonSeparatorInTime = 1u << 9,
        WithColonSeparatorInTimeZone = 1u << 10,
        WithFractionalSeconds = 1u << 11,
        WithFullDate = WithYear | WithMonth | WithDay | WithDashSeparatorInDate,
        WithFullTime = WithTime | WithTimeZone | WithColonSeparatorInTime | WithColonSeparatorInTimeZone,
        WithInternetDateTime = WithFullDate | WithFullTime,
    };
    Q_DECLARE_FLAGS(Options, Option)

    ISO8601DateFormatter();

    Options formatOptions() const { return options_; }
    void setFormatOptions(Options options);
    TimeZone timeZone() const { return formatter_.timeZone(); }
    void setTimeZone(const TimeZone& zone) { formatter_.setTimeZone(zone); }

    QString stringFromDate(Date moment) const;
    // The whole text must be in the chosen form; anything else gives none.
    std::optional<Date> dateFromString(const QString& text) const;

    // The Unicode date pattern that writes and reads the given options.
    static QString patternForOptions(Options options);

private:
    Options options_;
    DateFormatter formatter_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(ISO8601DateFormatter::Options)
