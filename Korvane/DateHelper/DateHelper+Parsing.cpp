#include "Korvane/DateHelper/ConcurrentFormatterCache.h"
#include "Korvane/DateHelper/DateHelper.h"
#include "platform/foundation/DateDetector.h"

#include <QRegularExpression>

namespace {

// "/Date(1700000000000)/" or "/Date(1700000000000+0900)/", each slash optionally
// escaped as JSON writers do; the whole text must be one such value. The offset is
// informational: the milliseconds alone fix the moment.
std::optional<Date> dotNetDate(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(R"(\\?/Date\((-?\d+)(?:[+-]\d{2}\d{2})?\)\\?/)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 milliseconds = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Date::fromTimeIntervalSince1970(double(milliseconds) / 1000.0);
}

}

std::optional<Date> DateHelper::parsing(const QString& text, const DateFormatType& format, const TimeZoneType& timeZone,
                                        const Locale& locale, bool isLenient)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto& cache = ConcurrentFormatterCache::shared();
    if (format.isIso())
        return cache.isoFormatter(format, timeZone).dateFromString(text);
    if (format.kind() == DateFormatType::DotNet)
        return dotNetDate(text);
    QString readable = text;
    // Feeds write "Z" for GMT where the pattern's zone field expects a name or offset.
    if ((format.kind() == DateFormatType::Rss || format.kind() == DateFormatType::AltRSS) && text.endsWith('Z'))
        readable = text.chopped(1) + QStringLiteral("GMT");
    return cache.dateFormatter(format, timeZone, locale, isLenient).dateFromString(readable);
}

std::optional<Date> DateHelper::detecting(const QString& text)
{
    const auto match = DateDetector().firstMatchInString(text);
    if (!match)
        return std::nullopt;
    return match->date;
}
