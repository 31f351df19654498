#pragma once

// Qt's moc (6.4) cannot read the standard <compare> header before it has read a Qt header;
// a screen header that reaches this file first would otherwise fail to build.
#include <QtGlobal>

#include <compare>

// A moment: seconds since 2001-01-01 00:00:00 UTC, the form the store keeps.
class Date {
public:
    static constexpr double kSecondsFrom1970ToReferenceDate = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate) : seconds_(secondsSinceReferenceDate) {}

    static Date now();
    static constexpr Date fromTimeIntervalSince1970(double seconds)
    {
        return Date(seconds - kSecondsFrom1970ToReferenceDate);
    }

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + kSecondsFrom1970ToReferenceDate; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};
