#pragma once

#include "platform/usernotifications/NotificationContent.h"
#include "platform/usernotifications/NotificationTrigger.h"

#include <QString>

// A notification to deliver: a new request with the identifier of a pending one replaces it.
struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;

    bool operator==(const NotificationRequest&) const = default;
};
