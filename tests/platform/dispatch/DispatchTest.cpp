/*
 * Checks the dispatch queues and the delayed work built on them: order, thread, inline sync,
 * idleness, and the dropping of work whose context object has gone. The main-queue tests turn the
 * main thread's loop themselves with runUntil, since posted work would otherwise stay queued while
 * the test body runs. Where a VirtualTime exists, time moves by advance alone, so due moments are
 * checked as sums and not with sleeps.
 */
#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/VirtualTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace {

TEST(SerialQueue, RunsInOrderOnItsOwnThread)
{
    SerialQueue queue("test.serial");
    std::vector<int> order;
    QThread* worker = nullptr;
    // The index is captured by value, because the loop moves on before a block runs.
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            order.push_back(i);
            worker = QThread::currentThread();
        });
    // The vector and the thread pointer are plain locals written on the worker, so this thread may
    // read them only after drain has returned.
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_NE(worker, QThread::currentThread());
}

TEST(SerialQueue, SyncInsideTheQueueRunsInline)
{
    SerialQueue queue("test.reentrant");
    bool inner = false;
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        // A nested sync that queued its block and waited would wait for the very block it is
        // called from, and never return.
        queue.sync([&] { inner = true; });
    });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestructionFinishesQueuedWork)
{
    // Declared outside the inner scope so that it outlives the queue, whose destructor still runs
    // the blocks that increment it.
    std::atomic<int> done = 0;
    {
        SerialQueue queue("test.finish");
        for (int i = 0; i < 10; ++i)
            queue.async([&] { ++done; });
    }
    EXPECT_EQ(done, 10);
}

// Idle means that everything queued so far has run: not while work waits, nor while
// the last of it still runs.
TEST(SerialQueue, IsIdleOnlyOnceAllQueuedWorkHasRun)
{
    SerialQueue queue("test.idle");
    EXPECT_TRUE(queue.isIdle()) << "a new queue";
    // The two promises hold the first block in the middle of its run: it reports that it has
    // begun, then stays until released, so the idle check cannot race with its end.
    std::promise<void> release;
    std::promise<void> started;
    queue.async([&] {
        started.set_value();
        release.get_future().wait();
    });
    queue.async([] {});
    started.get_future().wait();
    EXPECT_FALSE(queue.isIdle()) << "work runs and more waits";
    release.set_value();
    queue.drain();
    EXPECT_TRUE(queue.isIdle());
}

TEST(MainQueue, WorkPostedFromAnotherThreadRunsOnTheMainThread)
{
    auto& main = DispatchQueue::main();
    QThread* ranOn = nullptr;
    DispatchQueue::global().async([&] { main.async([&] { ranOn = QThread::currentThread(); }); });
    // The flag is both written and read on this thread, so it needs no lock although another
    // thread posted the work.
    ASSERT_TRUE(main.runUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(MainQueue, WorkBoundToADestroyedObjectIsDropped)
{
    auto& main = DispatchQueue::main();
    bool ran = false, ranAfter = false;
    {
        auto owner = std::make_unique<QObject>();
        main.async(owner.get(), [&] { ran = true; });
        main.after(0.01, owner.get(), [&] { ranAfter = true; });
    }
    // Due at 0.05, after the 0.01 of the dropped work: once the marker has run, the dropped work
    // has had its chance.
    bool marker = false;
    main.after(0.05, nullptr, [&] { marker = true; });
    ASSERT_TRUE(main.runUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ranAfter);
}

TEST(MainQueue, SyncFromAnotherThreadWaitsForTheMainThread)
{
    auto& main = DispatchQueue::main();
    std::atomic<bool> finished = false;
    int value = 0;
    DispatchQueue::global().async([&] {
        main.sync([&] { value = 7; });
        finished = true;
    });
    // The worker is blocked in sync until this thread runs its block; waiting here without turning
    // the loop would hang both.
    ASSERT_TRUE(main.runUntil([&] { return finished.load(); }));
    EXPECT_EQ(value, 7);
}

TEST(VirtualTime, DelayedWorkRunsWhenItsClockPassesTheDueMoment)
{
    VirtualTime time;
    auto& main = DispatchQueue::main();
    std::vector<int> order;
    main.after(0.5, nullptr, [&] { order.push_back(2); });
    main.after(0.15, nullptr, [&] {
        order.push_back(1);
        main.after(0.15, nullptr, [&] { order.push_back(3); });
    });

    // The nested delay counts from its parent's due moment, 0.15 + 0.15 = 0.30. Counted from the
    // end of the second advance, 0.31, it would be due at 0.46 and miss the check.
    time.advance(0.149);
    EXPECT_TRUE(order.empty());
    time.advance(0.161); // 0.31: the first and the one it scheduled (due at 0.30)
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    // Ends at 0.31 + 0.19 = 0.5, exactly the due moment, which already counts as passed.
    time.advance(0.19);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_FALSE(time.hasPendingWork());
    EXPECT_DOUBLE_EQ(time.elapsed(), 0.5);
}

TEST(VirtualTime, WorkBoundToADestroyedObjectIsDropped)
{
    VirtualTime time;
    bool ran = false;
    {
        QObject owner;
        DispatchQueue::main().after(0.1, &owner, [&] { ran = true; });
    }
    time.advance(1);
    EXPECT_FALSE(ran);
}

// Work delayed for a day and bound to a screen that goes after a moment must not be held
// (with all it captured) for the rest of the day: a window open all day would pile it up.
TEST(DelayedWork, WorkWhoseContextWentIsLetGoAtOnceOnBothClocks)
{
    for (const bool virtualClock : {false, true}) {
        SCOPED_TRACE(virtualClock ? "virtual clock" : "wall clock");
        std::optional<VirtualTime> time;
        if (virtualClock)
            time.emplace();
        // The count is the probe: the closure's copy makes it 2, and it falls back to 1 only when
        // the closure itself is destroyed.
        auto captured = std::make_shared<int>(0);
        {
            QObject screen;
            DispatchQueue::main().after(86400, &screen, [captured] { ++*captured; });
            DispatchQueue::main().runUntilIdle();
        }
        // Objects released with deleteLater keep their captures until this event is delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (time) {
            // Tests only: a virtual clock lets go of such work when more is scheduled.
            EXPECT_FALSE(time->hasPendingWork());
            DispatchQueue::main().after(1, nullptr, [] {});
        }
        EXPECT_EQ(captured.use_count(), 1) << "the delayed work still holds what it captured";
    }
}

TEST(DelayedWork, SchedulingAgainReplacesThePendingWork)
{
    VirtualTime time;
    DelayedWork delayed;
    std::vector<int> ran;
    auto first = std::make_shared<int>(1);
    delayed.schedule(10, [&ran, first] { ran.push_back(*first); });
    delayed.schedule(5, [&ran] { ran.push_back(2); });
    EXPECT_EQ(first.use_count(), 1) << "the replaced work is let go at once";
    EXPECT_TRUE(delayed.isScheduled());

    // Passes both due moments, 5 and 10, so replaced work that was still scheduled would show up
    // in the list.
    time.advance(20);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(delayed.isScheduled());

    // Work that schedules the next run (a daily pass) keeps it.
    delayed.schedule(1, [&] {
        ran.push_back(3);
        delayed.schedule(1, [&] { ran.push_back(4); });
    });
    time.advance(1);
    EXPECT_TRUE(delayed.isScheduled());
    time.advance(1);
    EXPECT_EQ(ran, (std::vector<int>{2, 3, 4}));

    delayed.schedule(1, [&] { ran.push_back(5); });
    delayed.cancel();
    // An empty clock afterwards shows that cancel took the work off it.
    time.advance(5);
    EXPECT_EQ(ran, (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(time.hasPendingWork());
}

} // namespace
