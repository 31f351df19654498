#include "platform/foundation/Clock.h"

#include <QDateTime>

#include <atomic>
#include <cmath>

namespace {
// NaN marks "no fixed moment"; an atomic double keeps reads lock-free on every thread.
std::atomic<double> fixedNow{std::nan("")};

double hostSecondsSince1970()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// Seconds between the host's clock and the start moment the environment names (0 without one),
// taken once, when the clock is first read.
double startOffset()
{
    static const double offset = [] {
        const QDateTime start = QDateTime::fromString(qEnvironmentVariable("KORVANE_CLOCK_START"), Qt::ISODate);
        return start.isValid() ? start.toMSecsSinceEpoch() / 1000.0 - hostSecondsSince1970() : 0.0;
    }();
    return offset;
}
}

Date Clock::now()
{
    const double fixed = fixedNow.load();
    if (!std::isnan(fixed))
        return Date(fixed);
    return Date::fromTimeIntervalSince1970(hostSecondsSince1970() + startOffset());
}

void Clock::setFixedNow(std::optional<Date> moment)
{
    fixedNow.store(moment ? moment->timeIntervalSinceReferenceDate() : std::nan(""));
}
