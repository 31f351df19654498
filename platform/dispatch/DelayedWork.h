#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <QObject>

#include <memory>

// Work delayed on the main queue, one at a time: scheduling again replaces the work still
// pending, and cancelling (or destroying the holder) lets go of it at once, with its timer
// and what it captured, instead of when it would have been due. For a pass that is armed
// again and again (a daily refresh after every save, the next wake-up of a clock), which
// would otherwise leave an inert timer behind each time. Main thread.
class DelayedWork {
public:
    DelayedWork();
    ~DelayedWork();
    DelayedWork(const DelayedWork&) = delete;
    DelayedWork& operator=(const DelayedWork&) = delete;

    // Under a live VirtualTime the delay is counted on its clock, as MainQueue::after's.
    void schedule(double seconds, DispatchQueue::Work work);
    void cancel();
    bool isScheduled() const { return pending_ != nullptr; }

private:
    // What the pending work is bound to: when it goes, the work goes with it.
    std::unique_ptr<QObject> pending_;
};
