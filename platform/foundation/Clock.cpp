#include "platform/foundation/Clock.h"

#include <QDateTime>

#include <atomic>
#include <cmath>

namespace {
// NaN marks "no fixed moment"; an atomic double keeps reads lock-free on every thread.
std::atomic<double> fixedNow{std::nan("")};
}

Date Clock::now()
{
    const double fixed = fixedNow.load();
    if (!std::isnan(fixed))
        return Date(fixed);
    return Date::fromTimeIntervalSince1970(QDateTime::currentMSecsSinceEpoch() / 1000.0);
}

void Clock::setFixedNow(std::optional<Date> moment)
{
    fixedNow.store(moment ? moment->timeIntervalSinceReferenceDate() : std::nan(""));
}
