#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// A recursive lock for state that is locked very often and mostly without contention:
// a context takes its lock for every property read and write and again, nested, for
// each level a fetch walks through. Taking it again on the thread that holds it is a
// compare with the owner and a count; taking it first is one plain mutex, without the
// type and owner checks of a general recursive mutex. Meets BasicLockable, for
// std::lock_guard.
class RecursiveLock {
public:
    void lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }

    void unlock()
    {
        if (--depth_ > 0)
            return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    // Only the thread that holds the lock sets it, and it clears it before letting go,
    // so a thread reads its own identifier here only while it holds the lock.
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0; // guarded by mutex_
};
