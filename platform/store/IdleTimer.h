#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

// Calls a function on a thread of its own once something went unused for a while.
// The user calls `touch` at every use (a clock read and a store) and `arm` when the
// thing becomes worth letting go; `grace` after the last touch `onIdle` runs. It
// answers false when it found the thing in use after all, and the timer waits again.
// The thread starts with the timer, on the thread that makes it (starting a thread costs
// the starter up to a millisecond here; a store is made on a start's own thread and first
// read on the main thread), and is stopped and joined when the timer goes.
class IdleTimer {
public:
    IdleTimer(std::chrono::milliseconds grace, std::function<bool()> onIdle);
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    void touch() { lastUse_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
    void arm();
    // No touch for the grace period.
    bool isIdle() const;

private:
    using Clock = std::chrono::steady_clock;

    void run(const std::stop_token& stop);
    Clock::time_point idleFrom() const;

    const std::chrono::milliseconds grace_;
    const std::function<bool()> onIdle_;
    std::atomic<Clock::rep> lastUse_{0};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool armed_ = false;  // guarded by mutex_
    std::jthread thread_; // last: stopped and joined before the members it uses go
};
