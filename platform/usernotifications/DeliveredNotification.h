#pragma once

#include "platform/foundation/Date.h"
#include "platform/usernotifications/NotificationRequest.h"

// A request that fell due, with the moment it was delivered.
struct DeliveredNotification {
    NotificationRequest request;
    Date date;
};
