#pragma once

#include "platform/usernotifications/DeliveredNotification.h"

#include <functional>

// How a notification may be presented while the application runs, as a bit set.
struct NotificationPresentationOptions {
    static constexpr unsigned Badge = 1u << 0;
    static constexpr unsigned Sound = 1u << 1;
    static constexpr unsigned List = 1u << 3;
    static constexpr unsigned Banner = 1u << 4;
};

// Told by the notification centre on the main thread: a notification falls due while the
// application runs (the delegate chooses how it is presented), and the user opened one.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;

    virtual void willPresentNotification(const DeliveredNotification& notification,
                                         std::function<void(unsigned options)> completionHandler) = 0;
    virtual void didReceiveNotificationResponse(const DeliveredNotification& notification,
                                                std::function<void()> completionHandler) = 0;
};
