#pragma once

#include "Korvane/DateHelper/DateFormatType.h"
#include "Korvane/DateHelper/TimeZoneType.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/ISO8601DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"

// Formatters made once per set of settings and shared by the whole process. Stores
// are read by many threads at once and written by one at a time; every call
// returns a copy that belongs to the caller, so no formatter is used by two threads.
// Keys hold the settings themselves (pattern, styles, time zone and locale
// identifiers, leniency), so two different requests never share an entry.
class ConcurrentFormatterCache {
public:
    static ConcurrentFormatterCache& shared();

    // The formatter of an ISO kind in a time zone; kinds that are not ISO get the
    // internet date-time form. ISO text has no locale: digits are always ASCII.
    ISO8601DateFormatter isoFormatter(const DateFormatType& format, const TimeZoneType& timeZone) const;
    // A formatter for the kind's pattern.
    DateFormatter dateFormatter(const DateFormatType& format, const TimeZoneType& timeZone, const Locale& locale,
                                bool isLenient) const;
    // A formatter for the locale's date and time styles.
    DateFormatter dateFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle, bool isRelative,
                                const TimeZoneType& timeZone, const Locale& locale, bool isLenient) const;
    // A plain number formatter (locale: the current one when first made).
    NumberFormatter numberFormatterCopy() const;

private:
    ConcurrentFormatterCache() = default;
};
