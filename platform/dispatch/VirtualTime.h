#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Tests: while one lives, MainQueue::after() waits on a clock that only advance() moves,
// so a screen's delays (a sheet that closes 0.15 s after a pick, an ad shown 0.5 s after a
// save) are checked exactly and without sleeping. At most one lives at a time.
class VirtualTime {
public:
    VirtualTime();
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    // Moves the clock forward, running on the calling (main) thread every delayed work that
    // falls due on the way, in due order; work scheduled by that work counts too.
    void advance(double seconds);
    double elapsed() const;
    // Work still to run: none counts whose context went.
    bool hasPendingWork() const { return pendingWorkCount() > 0; }
    std::size_t pendingWorkCount() const;

    // MainQueue's hook: the live instance, if any.
    static VirtualTime* active();
    void schedule(double seconds, const QObject* context, DispatchQueue::Work work);

private:
    struct Delayed {
        double due;
        std::uint64_t order;
        QPointer<const QObject> guard;
        bool bound;
        DispatchQueue::Work work;
        // Unbound, or its context is still there.
        bool isLive() const { return !bound || guard; }
    };
    bool takeNextDueBy(double limit, Delayed& next);

    mutable std::mutex mutex_;
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Delayed> delayed_;
};
