/*
 * Turns a set of option flags into a Unicode date pattern and leaves formatting and parsing to a
 * DateFormatter. Each change of options rebuilds the pattern at once, so the stored flags and the
 * formatter's pattern stay in step. The time zone is set separately and survives such a change.
 */
#include "platform/foundation/ISO8601DateFormatter.h"

#include <QStringList>

ISO8601DateFormatter::ISO8601DateFormatter()
{
    formatter_.setLocale(Locale::posix());
    formatter_.setTimeZone(TimeZone::gmt());
    formatter_.setLenient(false);
    setFormatOptions(WithInternetDateTime);
}

void ISO8601DateFormatter::setFormatOptions(Options options)
{
    options_ = options;
    formatter_.setDateFormat(patternForOptions(options));
}

// The default options give yyyy-MM-dd'T'HH:mm:ssXXX.
QString ISO8601DateFormatter::patternForOptions(Options options)
{
    QStringList dateFields;
    if (options.testFlag(WithYear))
        dateFields << QStringLiteral("yyyy");
    if (options.testFlag(WithMonth))
        dateFields << QStringLiteral("MM");
    if (options.testFlag(WithDay))
        dateFields << QStringLiteral("dd");
    QString pattern = dateFields.join(options.testFlag(WithDashSeparatorInDate) ? QStringLiteral("-") : QString());

    if (options.testFlag(WithTime)) {
        // The T is quoted because bare letters in a pattern stand for fields; without date fields
        // no separator is written.
        if (!pattern.isEmpty())
            pattern += options.testFlag(WithSpaceBetweenDateAndTime) ? QStringLiteral(" ") : QStringLiteral("'T'");
        const QString colon = options.testFlag(WithColonSeparatorInTime) ? QStringLiteral(":") : QString();
        pattern += QStringLiteral("HH") + colon + QStringLiteral("mm") + colon + QStringLiteral("ss");
        if (options.testFlag(WithFractionalSeconds))
            pattern += QStringLiteral(".SSS");
    }
    // "X" writes "Z" for GMT itself and a numeric offset otherwise, as ISO 8601 has it.
    if (options.testFlag(WithTimeZone))
        pattern += options.testFlag(WithColonSeparatorInTimeZone) ? QStringLiteral("XXX") : QStringLiteral("XX");
    return pattern;
}

QString ISO8601DateFormatter::stringFromDate(Date moment) const
{
    return formatter_.stringFromDate(moment);
}

std::optional<Date> ISO8601DateFormatter::dateFromString(const QString& text) const
{
    // Empty text gives none even when no options are set and the pattern is empty too.
    if (text.isEmpty())
        return std::nullopt;
    return formatter_.dateFromString(text);
}
