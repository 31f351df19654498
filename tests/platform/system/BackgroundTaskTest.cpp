/*
 * Follows two background tasks through beginning, ending and expiring, and checks by the
 * process-wide running count that each leaves it exactly once.
 */
#include "platform/system/BackgroundTask.h"

#include <gtest/gtest.h>

TEST(BackgroundTask, RunsUntilEndedOrExpiredAndEndsOnce)
{
    const int before = BackgroundTask::runningCount();
    int expired = 0;
    BackgroundTask::Identifier ended = BackgroundTask::kInvalid;
    const BackgroundTask::Identifier first = BackgroundTask::beginBackgroundTask("first", [&] { ++expired; });
    // Declared before the call because the handler captures it by reference: on expiry it reads
    // the identifier assigned here.
    BackgroundTask::Identifier second = BackgroundTask::kInvalid;
    // The handler ends its own task, as callers do; that must not block.
    second = BackgroundTask::beginBackgroundTask("second", [&] {
        ++expired;
        BackgroundTask::endBackgroundTask(second);
        ended = second;
    });
    EXPECT_NE(first, BackgroundTask::kInvalid);
    EXPECT_NE(first, second);
    EXPECT_EQ(BackgroundTask::runningCount(), before + 2);

    BackgroundTask::endBackgroundTask(first);
    // A repeated end and kInvalid are both ignored, so these three calls lower the count by one.
    BackgroundTask::endBackgroundTask(first);
    BackgroundTask::endBackgroundTask(BackgroundTask::kInvalid);
    EXPECT_EQ(BackgroundTask::runningCount(), before + 1);

    BackgroundTask::expireAll();
    EXPECT_EQ(expired, 1) << "an ended task never expires";
    EXPECT_EQ(ended, second);
    EXPECT_EQ(BackgroundTask::runningCount(), before);
    BackgroundTask::expireAll();
    EXPECT_EQ(expired, 1);
}
