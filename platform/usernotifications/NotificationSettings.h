#pragma once

// The answers a notification permission can have, numbered as the phone platform
// numbers them.
enum class NotificationAuthorizationStatus {
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
    Provisional = 3,
};

// What may be asked for, as a bit set.
struct NotificationAuthorizationOptions {
    static constexpr unsigned Badge = 1u << 0;
    static constexpr unsigned Sound = 1u << 1;
    static constexpr unsigned Alert = 1u << 2;
};

// A snapshot of the user's notification choices for this application.
struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus = NotificationAuthorizationStatus::NotDetermined;
};
