#pragma once

#include "platform/foundation/ISO8601DateFormatter.h"

#include <QString>

#include <optional>

// A named text form of a date, or a caller's own Unicode pattern (Custom).
class DateFormatType {
public:
    enum Kind {
        IsoYear,
        IsoYearMonth,
        IsoDate,
        IsoDateTime,
        IsoDateTimeSec,
        IsoDateTimeMilliSec,
        DotNet,
        Rss,
        AltRSS,
        HttpHeader,
        Standard,
        Custom,
    };

    // A named kind; Custom made this way carries an empty pattern.
    // Implicit, so that a kind reads as a value where a type is expected.
    DateFormatType(Kind kind) : kind_(kind) {}
    static DateFormatType custom(const QString& formatText);

    Kind kind() const { return kind_; }
    QString formatText() const;
    bool isIso() const { return isoOptions().has_value(); }
    // The options of the ISO 8601 formatter that writes and reads the ISO kinds.
    std::optional<ISO8601DateFormatter::Options> isoOptions() const;

    bool operator==(const DateFormatType& other) const
    {
        return kind_ == other.kind_ && (kind_ != Custom || customText_ == other.customText_);
    }

private:
    Kind kind_;
    QString customText_;
};
