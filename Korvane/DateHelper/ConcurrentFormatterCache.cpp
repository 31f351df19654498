/*
 * Hands out configured formatters, building one on the first request for a set of settings and
 * copying it from a process-wide store afterwards. A request resolves its time zone, folds the
 * settings into a tuple key and asks a GuardedStore for the value, passing a lambda that builds
 * the formatter on a miss. ISO formatters and pattern or style formatters live in two stores, each
 * with its own lock. Nothing removes entries, so the stores grow with the number of distinct
 * settings asked for.
 */
#include "Korvane/DateHelper/ConcurrentFormatterCache.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>

namespace {

// A map guarded for shared readers and exclusive writers. Two threads that miss the
// same key both make a value; the later write wins and both callers get a copy of a
// working value.
template <typename Key, typename Value>
class GuardedStore {
public:
    template <typename Make>
    Value valueFor(const Key& key, Make make)
    {
        if (auto found = find(key))
            return *found;
        // Runs with no lock held, so building a formatter never holds up threads that only read.
        Value made = make();
        {
            // find has already released its shared lock here. A std::shared_mutex cannot be
            // upgraded, so asking for exclusive access while still holding shared access would
            // deadlock.
            std::unique_lock lock(mutex_);
            values_.insert_or_assign(key, made);
        }
        // Reads the store again so that threads racing on one key tend to return the stored value
        // rather than their own.
        return find(key).value_or(made);
    }

private:
    std::optional<Value> find(const Key& key) const
    {
        std::shared_lock lock(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end())
            return std::nullopt;
        // The copy into the optional is made while the shared lock is still held. A reference
        // would outlive the lock and could be overwritten by insert_or_assign.
        return found->second;
    }

    mutable std::shared_mutex mutex_;
    std::map<Key, Value> values_;
};

// Options, time zone identifier.
using IsoKey = std::tuple<unsigned, QString>;
// Made from styles (else from the pattern), pattern, date style, time style, relative,
// time zone identifier, locale identifier, lenient.
using FormatterKey = std::tuple<bool, QString, int, int, bool, QString, QString, bool>;

GuardedStore<IsoKey, ISO8601DateFormatter>& isoFormatters()
{
    // Made on the first call; the language guarantees that only one thread runs the
    // initialisation.
    static GuardedStore<IsoKey, ISO8601DateFormatter> store;
    return store;
}

GuardedStore<FormatterKey, DateFormatter>& dateFormatters()
{
    static GuardedStore<FormatterKey, DateFormatter> store;
    return store;
}

// The key carries only identifiers, so zone and locale come along as objects and must be the ones
// the key was made from. Capturing by reference is sound because valueFor calls the lambda before
// it returns and does not keep it.
template <typename Configure>
DateFormatter cachedDateFormatter(const FormatterKey& key, const TimeZone& zone, const Locale& locale, bool isLenient,
                                  Configure configure)
{
    return dateFormatters().valueFor(key, [&] {
        DateFormatter formatter;
        configure(formatter);
        formatter.setTimeZone(zone);
        formatter.setLocale(locale);
        formatter.setLenient(isLenient);
        return formatter;
    });
}

}

ConcurrentFormatterCache& ConcurrentFormatterCache::shared()
{
    static ConcurrentFormatterCache cache;
    return cache;
}

ISO8601DateFormatter ConcurrentFormatterCache::isoFormatter(const DateFormatType& format,
                                                            const TimeZoneType& timeZone) const
{
    const auto options = format.isoOptions().value_or(ISO8601DateFormatter::WithInternetDateTime);
    const TimeZone zone = timeZone.resolvedTimeZone();
    // The key holds the options, not the kind, so IsoDateTime, IsoDateTimeSec and the kinds that
    // are not ISO share one entry per time zone.
    return isoFormatters().valueFor(IsoKey{options.toInt(), zone.identifier()}, [&] {
        ISO8601DateFormatter formatter;
        formatter.setFormatOptions(options);
        formatter.setTimeZone(zone);
        return formatter;
    });
}

DateFormatter ConcurrentFormatterCache::dateFormatter(const DateFormatType& format, const TimeZoneType& timeZone,
                                                      const Locale& locale, bool isLenient) const
{
    const TimeZone zone = timeZone.resolvedTimeZone();
    // The leading false marks a pattern key; the style and relative fields are fixed fillers.
    const FormatterKey key{false, format.formatText(), 0, 0, false, zone.identifier(), locale.identifier(), isLenient};
    return cachedDateFormatter(key, zone, locale, isLenient,
                               [&](DateFormatter& formatter) { formatter.setDateFormat(format.formatText()); });
}

DateFormatter ConcurrentFormatterCache::dateFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                                                      bool isRelative, const TimeZoneType& timeZone,
                                                      const Locale& locale, bool isLenient) const
{
    const TimeZone zone = timeZone.resolvedTimeZone();
    // The leading true keeps this key apart from a pattern key even where the other fields are
    // equal.
    const FormatterKey key{true,       QString(),         int(dateStyle),      int(timeStyle),
                           isRelative, zone.identifier(), locale.identifier(), isLenient};
    return cachedDateFormatter(key, zone, locale, isLenient, [&](DateFormatter& formatter) {
        formatter.setDateStyle(dateStyle);
        formatter.setTimeStyle(timeStyle);
        formatter.setDoesRelativeDateFormatting(isRelative);
    });
}

NumberFormatter ConcurrentFormatterCache::numberFormatterCopy() const
{
    // Made once and never changed afterwards, so copies need no lock beyond the
    // guarded first use of a function-local static.
    static const NumberFormatter formatter;
    return formatter;
}
