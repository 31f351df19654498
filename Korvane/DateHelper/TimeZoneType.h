#pragma once

#include "platform/foundation/TimeZone.h"

// Which time zone a date is written or read in.
class TimeZoneType {
public:
    enum Kind { Custom, Local, Default, Utc };

    // Implicit, so that a kind reads as a value where a type is expected.
    TimeZoneType(Kind kind) : kind_(kind) {}
    // A fixed offset, in seconds east of GMT.
    static TimeZoneType custom(int secondsFromGMT);

    Kind kind() const { return kind_; }
    // Local and Default are the system time zone as it is at the moment of the call,
    // so a later change of the device's zone is followed.
    TimeZone resolvedTimeZone() const;

private:
    Kind kind_;
    int secondsFromGMT_ = 0;
};
