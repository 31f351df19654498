/*
 * Writes dates as text in three ways: in a named or custom format, in one of the preset styles, or
 * with separate date and time styles. ISO kinds go to the ISO formatter, the .NET form is
 * assembled by hand, and the rest go through a pattern or style formatter from the shared cache.
 * Names of weekdays and months and ordinal days are not formatted from the date but looked up or
 * built from one of its component numbers.
 */
#include "Korvane/DateHelper/ConcurrentFormatterCache.h"
#include "Korvane/DateHelper/DateHelper.h"
#include "platform/foundation/Bundle.h"

#include <cmath>
#include <cstdlib>

namespace {

// "/Date(<milliseconds since 1970><offset>)/", the form the reader accepts, with the
// time zone's offset at that moment as sign, hours and minutes.
QString dotNetText(Date date, const TimeZone& zone)
{
    // Rounds rather than truncates, since a fraction held in a double can fall just short of its
    // whole millisecond.
    const qint64 milliseconds = std::llround(date.timeIntervalSince1970() * 1000.0);
    const int offsetMinutes = zone.secondsFromGMT(date) / 60;
    // The sign comes from the whole offset and the parts from its absolute value. An offset of
    // -12600 seconds is -210 minutes and gives "-0330"; at -30 minutes the hour part is 0 and
    // could not carry the sign itself, yet the text is "-0030". Both parts are padded to two
    // digits because the reader's pattern demands four.
    return QStringLiteral("/Date(%1%2%3%4)/")
        .arg(milliseconds)
        .arg(offsetMinutes < 0 ? '-' : '+')
        .arg(std::abs(offsetMinutes) / 60, 2, 10, QChar('0'))
        .arg(std::abs(offsetMinutes) % 60, 2, 10, QChar('0'));
}

// Only the four general styles are passed in, so the default stands for Full.
DateFormatter::Style formatterStyle(DateStyleType style)
{
    switch (style) {
    case DateStyleType::Short: return DateFormatter::Style::Short;
    case DateStyleType::Medium: return DateFormatter::Style::Medium;
    case DateStyleType::Long: return DateFormatter::Style::Long;
    default: return DateFormatter::Style::Full;
    }
}

// Only the six name styles are passed in, so the default stands for VeryShortMonth.
QStringList symbolList(const DateFormatter& formatter, DateStyleType style)
{
    switch (style) {
    case DateStyleType::Weekday: return formatter.weekdaySymbols();
    case DateStyleType::ShortWeekday: return formatter.shortWeekdaySymbols();
    case DateStyleType::VeryShortWeekday: return formatter.veryShortWeekdaySymbols();
    case DateStyleType::Month: return formatter.monthSymbols();
    case DateStyleType::ShortMonth: return formatter.shortMonthSymbols();
    default: return formatter.veryShortMonthSymbols();
    }
}

}

QString DateHelper::text(Date date, const DateFormatType& format, const TimeZoneType& timeZone, const Locale& locale)
{
    const auto& cache = ConcurrentFormatterCache::shared();
    if (format.isIso())
        return cache.isoFormatter(format, timeZone).stringFromDate(date);
    if (format.kind() == DateFormatType::DotNet)
        return dotNetText(date, timeZone.resolvedTimeZone());
    // Leniency is part of the cache key, so this formatter is a different entry from the one
    // parsing uses by default, which is strict.
    return cache.dateFormatter(format, timeZone, locale, true).stringFromDate(date);
}

QString DateHelper::text(Date date, DateStyleType style)
{
    const auto& cache = ConcurrentFormatterCache::shared();
    switch (style) {
    case DateStyleType::Short:
    case DateStyleType::Medium:
    case DateStyleType::Long:
    case DateStyleType::Full: return text(date, formatterStyle(style), formatterStyle(style));
    case DateStyleType::OrdinalDay: {
        // This is the caller's own copy, so changing its style leaves the cached one alone. The
        // locale is set on every call because the cached formatter keeps the one it was first made
        // with.
        NumberFormatter formatter = cache.numberFormatterCopy();
        formatter.setNumberStyle(NumberFormatter::Style::Ordinal);
        formatter.setLocale(Locale::current());
        return formatter.stringFromNumber(value(date, DateComponentType::Day).value_or(0));
    }
    case DateStyleType::Weekday:
    case DateStyleType::ShortWeekday:
    case DateStyleType::VeryShortWeekday:
    case DateStyleType::Month:
    case DateStyleType::ShortMonth:
    case DateStyleType::VeryShortMonth: {
        const bool weekday = style == DateStyleType::Weekday || style == DateStyleType::ShortWeekday
            || style == DateStyleType::VeryShortWeekday;
        // The formatter serves only for its symbol lists in the current locale; no date is
        // formatted with the Standard pattern here.
        const QStringList symbols = symbolList(
            cache.dateFormatter(DateFormatType::Standard, TimeZoneType::Local, Locale::current(), true), style);
        // Component numbers start at 1 and list positions at 0: March is 3 and sits at index 2. A
        // missing component falls back to the first name.
        const int index = value(date, weekday ? DateComponentType::Weekday : DateComponentType::Month).value_or(1) - 1;
        // QStringList::value returns an empty string for an index outside the list, where
        // operator[] would be out of bounds.
        return symbols.value(index);
    }
    }
    return {};
}

QString DateHelper::text(Date date, DateFormatter::Style dateStyle, DateFormatter::Style timeStyle, bool isRelative,
                         const TimeZoneType& timeZone, const Locale& locale)
{
    return ConcurrentFormatterCache::shared()
        .dateFormatter(dateStyle, timeStyle, isRelative, timeZone, locale, true)
        .stringFromDate(date);
}
