/*
 * Keeps delayed work in an unsorted list under a mutex and runs it once advance brings the clock
 * to its due time. advance takes one due item after another through takeNextDueBy, runs it, and
 * finally sets the clock to its target. The live instance is published through an atomic pointer
 * that active reads.
 */
#include "platform/dispatch/VirtualTime.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace {
std::atomic<VirtualTime*> live{nullptr};
}

VirtualTime::VirtualTime()
{
    [[maybe_unused]] VirtualTime* previous = live.exchange(this);
    assert(previous == nullptr);
}

VirtualTime::~VirtualTime()
{
    live.store(nullptr);
}

VirtualTime* VirtualTime::active()
{
    return live.load();
}

void VirtualTime::schedule(double seconds, const QObject* context, DispatchQueue::Work work)
{
    std::lock_guard lock(mutex_);
    // Work whose context went would never run: it is let go of rather than kept until due.
    std::erase_if(delayed_, [](const Delayed& delayed) { return !delayed.isLive(); });
    // A negative delay counts as zero, so due never lies before the current time.
    delayed_.push_back({now_ + std::max(seconds, 0.0), nextOrder_++, QPointer<const QObject>(context),
                        context != nullptr, std::move(work)});
}

bool VirtualTime::takeNextDueBy(double limit, Delayed& next)
{
    std::lock_guard lock(mutex_);
    auto earliest = std::min_element(delayed_.begin(), delayed_.end(), [](const Delayed& a, const Delayed& b) {
        // Items due at the same moment run in the order they were scheduled.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (earliest == delayed_.end() || earliest->due > limit)
        return false;
    next = std::move(*earliest);
    delayed_.erase(earliest);
    // The clock stands at the item's due time while it runs: in advance(5) from 0, work due at 2
    // that schedules 1 second more lands at 3 and still runs in that call.
    now_ = next.due;
    return true;
}

void VirtualTime::advance(double seconds)
{
    const double target = elapsed() + std::max(seconds, 0.0);
    Delayed next;
    // Runs outside the lock: the work may schedule more delayed work.
    while (takeNextDueBy(target, next)) {
        if (next.isLive())
            next.work();
    }
    std::lock_guard lock(mutex_);
    now_ = target;
}

double VirtualTime::elapsed() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t VirtualTime::pendingWorkCount() const
{
    std::lock_guard lock(mutex_);
    return std::size_t(
        std::count_if(delayed_.begin(), delayed_.end(), [](const Delayed& delayed) { return delayed.isLive(); }));
}
