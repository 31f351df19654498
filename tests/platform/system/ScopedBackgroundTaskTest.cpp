/*
 * Checks that a ScopedBackgroundTask counts as running until it is ended, expired or destroyed,
 * whichever comes first, and that what follows changes nothing. The cases run in turn against one
 * process-wide count, so each must bring it back to zero before the next. Queued work shares its
 * task through a shared_ptr, which keeps it running until the last holder goes or calls end().
 */
#include "platform/system/ScopedBackgroundTask.h"

#include "platform/dispatch/MainQueue.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each way a task can finish; every one leaves exactly the tasks that were running before.
TEST(ScopedBackgroundTask, EndsExactlyOnceWhicheverWayTheWorkFinishes)
{
    struct Case {
        const char* name;
        std::function<void()> run; // begins a task and finishes it one way
    } cases[] = {
        {"leaving the scope", [] { const ScopedBackgroundTask task("scope"); }},
        {"ended early, then leaving the scope",
         [] {
             ScopedBackgroundTask task("early");
             task.end();
             EXPECT_EQ(BackgroundTask::runningCount(), 0);
             task.end();
         }},
        {"expired by the system, then leaving the scope",
         [] {
             const ScopedBackgroundTask task("expired");
             BackgroundTask::expireAll();
             EXPECT_EQ(BackgroundTask::runningCount(), 0);
         }},
        {"queued work that is dropped",
         [] {
             auto context = std::make_unique<QObject>();
             auto task = std::make_shared<ScopedBackgroundTask>("dropped");
             DispatchQueue::main().async(context.get(), [task] { ADD_FAILURE() << "dropped work ran"; });
             // Leaves the copy inside the queued lambda as the only holder.
             task.reset();
             EXPECT_EQ(BackgroundTask::runningCount(), 1) << "the queued work still holds the task";
             // Destroying the context drops the work tied to it, and the lambda's hold on the task
             // goes too; the queue then runs to show that nothing was left in it.
             context.reset();
             DispatchQueue::main().runUntilIdle();
         }},
        {"queued work that ends it where it finishes",
         [] {
             auto task = std::make_shared<ScopedBackgroundTask>("queued");
             bool ran = false;
             DispatchQueue::main().async([task, &ran] {
                 // The local pointer still holds the task, so destruction cannot be what ends it
                 // here.
                 task->end();
                 ran = true;
             });
             DispatchQueue::main().runUntilIdle();
             EXPECT_TRUE(ran);
             EXPECT_EQ(BackgroundTask::runningCount(), 0) << "ended by the work while still shared";
         }},
    };
    // The cases compare with fixed numbers, so a task left running elsewhere would spoil them all.
    ASSERT_EQ(BackgroundTask::runningCount(), 0);
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(BackgroundTask::runningCount(), 0) << c.name;
    }
}

TEST(ScopedBackgroundTask, EndingOneLeavesTheOthersRunning)
{
    const ScopedBackgroundTask outer("outer");
    {
        ScopedBackgroundTask inner("inner");
        EXPECT_EQ(BackgroundTask::runningCount(), 2);
        inner.end();
        EXPECT_EQ(BackgroundTask::runningCount(), 1);
    }
    EXPECT_EQ(BackgroundTask::runningCount(), 1) << "the inner task's scope ends nothing more";
}

} // namespace
