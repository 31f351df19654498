/*
 * Moves the fixed wall clock and the delayed work forward together, in steps of at most one
 * second.
 */
#include "platform/dispatch/VirtualClock.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

VirtualClock::VirtualClock(Date start) : now_(start)
{
    Clock::setFixedNow(now_);
}

VirtualClock::~VirtualClock()
{
    Clock::setFixedNow(std::nullopt);
}

void VirtualClock::advance(double seconds)
{
    constexpr double kStepSeconds = 1;
    while (seconds > 0) {
        const double step = std::min(seconds, kStepSeconds);
        now_ = now_.addingTimeInterval(step);
        // Set before time_ advances, so work due in this step already reads the step's end:
        // advance(2.5) steps 1, 1 and 0.5.
        Clock::setFixedNow(now_);
        time_.advance(step);
        seconds -= step;
    }
}
