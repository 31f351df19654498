#pragma once

#include <QList>

#include <optional>

// The text size of the calendars, stored as its raw integer.
class CalendarFontSize {
public:
    enum Value { small = 0, medium = 1, large = 2 };

    constexpr CalendarFontSize(Value value) : value_(value) {}
    // None for any integer other than 0, 1, 2.
    static std::optional<CalendarFontSize> fromRawValue(qint64 rawValue);
    static QList<CalendarFontSize> allCases() { return {small, medium, large}; }

    constexpr int rawValue() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};
