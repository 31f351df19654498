#include "platform/store/RecursiveLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(RecursiveLockTest, KeepsOtherThreadsOutUntilTheOutermostUnlock)
{
    RecursiveLock lock;
    std::atomic<bool> otherEntered{false};
    lock.lock();
    lock.lock(); // nested, as a property write inside a fetch takes it
    lock.unlock();
    std::thread other([&] {
        const std::lock_guard guard(lock);
        otherEntered = true;
    });
    // Still held once: the other thread must wait however long it is given.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherEntered);
    lock.unlock();
    other.join();
    EXPECT_TRUE(otherEntered);
}

TEST(RecursiveLockTest, NestedSectionsOfManyThreadsNeverOverlap)
{
    RecursiveLock lock;
    int counter = 0; // plain on purpose: only the lock keeps the increments apart
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                const std::lock_guard outer(lock);
                const std::lock_guard inner(lock);
                counter = counter + 1;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds);
}

} // namespace
