#pragma once

#include "platform/foundation/Date.h"

#include <QString>

#include <optional>

// A time zone by its identifier ("Asia/Tokyo", "GMT", "GMT+09:00").
// The system time zone is the host's, and tests can replace it.
class TimeZone {
public:
    static std::optional<TimeZone> withName(const QString& identifier);
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone gmt();

    static TimeZone system();
    static void setSystem(const std::optional<TimeZone>& zone); // nullopt: back to the host's

    QString identifier() const { return identifier_; }
    int secondsFromGMT(Date moment) const;
    bool isDaylightSavingTime(Date moment) const;

    bool operator==(const TimeZone& other) const { return identifier_ == other.identifier_; }

private:
    explicit TimeZone(QString identifier) : identifier_(std::move(identifier)) {}
    QString identifier_;
};
