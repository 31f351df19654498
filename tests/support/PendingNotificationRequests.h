#pragma once

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

// What the notification centre answers for its pending requests: it answers on its own
// queue, so the main queue is pumped until the answer is in.
inline std::vector<NotificationRequest> pendingNotificationRequests()
{
    UserNotificationCenter& center = UserNotificationCenter::current();
    std::mutex mutex;
    std::optional<std::vector<NotificationRequest>> answer;
    center.getPendingNotificationRequests([&](std::vector<NotificationRequest> requests) {
        std::lock_guard lock(mutex);
        answer = std::move(requests);
    });
    EXPECT_TRUE(DispatchQueue::main().runUntil([&] {
        std::lock_guard lock(mutex);
        return answer.has_value();
    }));
    return answer.value_or(std::vector<NotificationRequest>{});
}
