/*
 * Builds time zone choices and turns them into zones; the stored offset counts for Custom alone,
 * and the other kinds leave it at 0.
 */
#include "Korvane/DateHelper/TimeZoneType.h"

TimeZoneType TimeZoneType::custom(int secondsFromGMT)
{
    TimeZoneType type(Custom);
    type.secondsFromGMT_ = secondsFromGMT;
    return type;
}

TimeZone TimeZoneType::resolvedTimeZone() const
{
    switch (kind_) {
    case Local:
    case Default: return TimeZone::system();
    case Utc: return TimeZone::gmt();
    case Custom: return TimeZone::forSecondsFromGMT(secondsFromGMT_);
    }
    return TimeZone::system();
}
