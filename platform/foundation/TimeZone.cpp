/*
 * Answers time zone questions by handing the stored identifier to ICU. A TimeZone holds just that
 * text, so the offset queries create an ICU zone for each call and free it afterwards. The system
 * zone is a replaceable override kept behind a mutex, with the detected host zone as the default.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/IcuText.h"

#include <unicode/timezone.h>

#include <memory>
#include <mutex>

namespace {
std::mutex systemMutex;
std::optional<TimeZone>& overridden()
{
    static std::optional<TimeZone> zone;
    return zone;
}

std::unique_ptr<icu::TimeZone> icuZone(const QString& identifier)
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icutext::toIcu(identifier)));
}

// ICU counts time in milliseconds since 1970, as a double.
double icuMillis(Date moment)
{
    return moment.timeIntervalSince1970() * 1000.0;
}
}

std::optional<TimeZone> TimeZone::withName(const QString& identifier)
{
    // ICU does not fail on an unrecognised name but returns its "unknown" zone, so the result is
    // compared with that zone.
    if (identifier.isEmpty() || *icuZone(identifier) == icu::TimeZone::getUnknown())
        return std::nullopt;
    return TimeZone(identifier);
}

TimeZone TimeZone::forSecondsFromGMT(int seconds)
{
    // The sign is written separately, so the division works on the absolute value: -12600 gives
    // 210 minutes and "GMT-03:30". Seconds beyond a whole minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    return TimeZone(QStringLiteral("GMT%1%2:%3")
                        .arg(seconds < 0 ? '-' : '+')
                        .arg(minutes / 60, 2, 10, QChar('0'))
                        .arg(minutes % 60, 2, 10, QChar('0')));
}

TimeZone TimeZone::gmt()
{
    return TimeZone(QStringLiteral("GMT"));
}

TimeZone TimeZone::system()
{
    std::lock_guard lock(systemMutex);
    // The override is looked at on each call, before the host zone, so setting or clearing it
    // takes effect at once.
    if (overridden())
        return *overridden();
    // Detected once, on the first call without an override. A later change of the host's zone is
    // not seen by this process.
    static const TimeZone host = [] {
        std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        detected->getID(id);
        return TimeZone(icutext::fromIcu(id));
    }();
    return host;
}

void TimeZone::setSystem(const std::optional<TimeZone>& zone)
{
    std::lock_guard lock(systemMutex);
    overridden() = zone;
}

int TimeZone::secondsFromGMT(Date moment) const
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false argument says that the moment is in UTC, not local time. ICU reports the standard
    // offset and the daylight saving part separately, in milliseconds: New York in summer gives
    // -18000000 and 3600000, together -14400 seconds.
    icuZone(identifier_)->getOffset(icuMillis(moment), false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date moment) const
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    icuZone(identifier_)->getOffset(icuMillis(moment), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}
