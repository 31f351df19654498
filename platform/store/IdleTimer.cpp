#include "platform/store/IdleTimer.h"

IdleTimer::IdleTimer(std::chrono::milliseconds grace, std::function<bool()> onIdle)
    : grace_(grace), onIdle_(std::move(onIdle)), thread_([this](const std::stop_token& stop) { run(stop); })
{
}

void IdleTimer::arm()
{
    std::lock_guard lock(mutex_);
    // Armed already: the thread waits for the deadline, which touches move on by
    // themselves; waking it would only cost it a turn on a core.
    if (armed_)
        return;
    armed_ = true;
    wake_.notify_one();
}

IdleTimer::Clock::time_point IdleTimer::idleFrom() const
{
    return Clock::time_point(Clock::duration(lastUse_.load(std::memory_order_relaxed))) + grace_;
}

bool IdleTimer::isIdle() const
{
    return Clock::now() >= idleFrom();
}

void IdleTimer::run(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [&] { return armed_; }) && !stop.stop_requested()) {
        const Clock::time_point from = idleFrom();
        if (Clock::now() < from) {
            // Woken by the deadline or a stop; a touch meanwhile moves the deadline on.
            wake_.wait_until(lock, stop, from, [] { return false; });
            continue;
        }
        armed_ = false;
        // Unlocked: onIdle takes the owner's lock, which the owner holds when it arms.
        lock.unlock();
        const bool done = onIdle_();
        lock.lock();
        if (!done)
            armed_ = true;
    }
}
