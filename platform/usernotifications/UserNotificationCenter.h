#pragma once

#include "platform/dispatch/SerialQueue.h"
#include "platform/usernotifications/NotificationSettings.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The notification permission of the application. The user's answer is kept in a small
// file under the home folder, so it outlives the process as the system's does. The first
// request asks the user in the window (Allow / Don't Allow); later requests answer the
// kept status at once. Completions arrive on the centre's own queue, never on the main
// thread, as the phone platform's do.
class UserNotificationCenter {
public:
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<QString> error)>;
    using SettingsCompletion = std::function<void(NotificationSettings settings)>;

    static UserNotificationCenter& current();
    // Where the answer is kept: $KORVANE_HOME/Preferences/notification-authorization.json.
    static QString authorizationFilePath();

    // options: NotificationAuthorizationOptions bits.
    void requestAuthorization(unsigned options, AuthorizationCompletion completion);
    void getNotificationSettings(SettingsCompletion completion);

    // What the system settings change (the user allows or forbids notifications
    // there); tests use it to start from any answer.
    void setAuthorizationStatus(NotificationAuthorizationStatus status);
    NotificationAuthorizationStatus authorizationStatus() const;

private:
    UserNotificationCenter();
    void askUser();
    void answerWaiting(std::optional<NotificationAuthorizationStatus> chosen, std::optional<QString> error);

    SerialQueue queue_;
    std::mutex mutex_;
    // Requests waiting for the prompt that is on screen.
    std::vector<AuthorizationCompletion> waiting_;
};
