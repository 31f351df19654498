#pragma once

#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/Date.h"

// Tests: the wall clock and the main queue's delays on one virtual time line. While it
// lives, Date::now() stands still until advance() moves it, together with the work delayed
// by MainQueue::after(), a second at a time, so work that falls due on the way sees the
// moment it was due. At most one lives at a time (it holds the VirtualTime).
class VirtualClock {
public:
    explicit VirtualClock(Date start);
    ~VirtualClock();
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void advance(double seconds);
    Date now() const { return now_; }

private:
    VirtualTime time_;
    Date now_;
};
