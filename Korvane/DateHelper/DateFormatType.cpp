/*
 * Maps each kind of date text to the two descriptions formatters need: a Unicode pattern and, for
 * the ISO kinds, a set of ISO 8601 options. Callers look at the options first and use the pattern
 * only when there are none.
 */
#include "Korvane/DateHelper/DateFormatType.h"

DateFormatType DateFormatType::custom(const QString& formatText)
{
    DateFormatType type(Custom);
    type.customText_ = formatText;
    return type;
}

QString DateFormatType::formatText() const
{
    switch (kind_) {
    case IsoYear: return QStringLiteral("yyyy");
    case IsoYearMonth: return QStringLiteral("yyyy-MM");
    case IsoDate: return QStringLiteral("yyyy-MM-dd");
    case IsoDateTime: return QStringLiteral("yyyy-MM-dd'T'HH:mmZ");
    case IsoDateTimeSec: return QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZ");
    case IsoDateTimeMilliSec: return QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    // Not a Unicode date pattern: DateHelper writes and reads this kind itself before a pattern
    // formatter is asked for.
    case DotNet: return QStringLiteral("/Date(%d%f)/");
    case Rss: return QStringLiteral("EEE, d MMM yyyy HH:mm:ss ZZZ");
    case AltRSS: return QStringLiteral("d MMM yyyy HH:mm:ss ZZZ");
    case HttpHeader: return QStringLiteral("EEE, dd MM yyyy HH:mm:ss ZZZ");
    case Standard: return QStringLiteral("EEE MMM dd HH:mm:ss Z yyyy");
    case Custom: return customText_;
    }
    return customText_;
}

std::optional<ISO8601DateFormatter::Options> DateFormatType::isoOptions() const
{
    using F = ISO8601DateFormatter;
    switch (kind_) {
    case IsoYear: return F::Options(F::WithYear | F::WithFractionalSeconds);
    case IsoYearMonth: return F::Options(F::WithYear | F::WithMonth);
    case IsoDate: return F::Options(F::WithFullDate);
    case IsoDateTime:
    case IsoDateTimeSec: return F::Options(F::WithInternetDateTime);
    case IsoDateTimeMilliSec: return F::Options(F::WithInternetDateTime | F::WithFractionalSeconds);
    // No options is what makes isIso() false, so a new ISO kind needs its own case above.
    default: return std::nullopt;
    }
}
