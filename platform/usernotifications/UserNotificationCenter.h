#pragma once

#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/foundation/Date.h"
#include "platform/ui/WeakDelegate.h"
#include "platform/usernotifications/NotificationRequest.h"
#include "platform/usernotifications/NotificationSettings.h"
#include "platform/usernotifications/PendingNotificationStore.h"
#include "platform/usernotifications/UserNotificationCenterDelegate.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The notification permission of the application. The user's answer is kept in a small
// file under the home folder, so it outlives the process as the system's does. The first
// request asks the user in the window (Allow / Don't Allow); later requests answer the
// kept status at once. Completions arrive on the centre's own queue, never on the main
// thread, as the phone platform's do.
//
// It is also the scheduler of the application's notifications. Pending requests are kept
// in PendingNotificationStore's file, changed on the centre's queue and written once per
// run of changes. While the application runs, a request that falls due (by Date::now(),
// checked on the main queue at least once a minute, so a VirtualClock drives it in tests)
// is handed to the delegate's willPresentNotification and played with its sound; it is shown
// once: as a NotificationBanner while the window is active, through the desktop's
// notification service while it is not (another window in front, minimised, hidden), and as
// the banner when the desktop has no such service. Opening it reaches
// didReceiveNotificationResponse.
// Requests that fell due while the application was not running are delivered once when
// the delivery starts (setDelegate).
class UserNotificationCenter {
public:
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<QString> error)>;
    using SettingsCompletion = std::function<void(NotificationSettings settings)>;
    using AddCompletion = std::function<void(std::optional<QString> error)>;
    using PendingCompletion = std::function<void(std::vector<NotificationRequest> requests)>;
    // How often a due request is looked for at most: also catches a changed wall clock.
    static constexpr double kLongestWaitSeconds = 60;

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

    // Adds or, by identifier, replaces a pending request. Called on the centre's queue (in a
    // completion) it is carried out before the call returns. The completion gets an error
    // for a calendar trigger that names no moment.
    void addNotificationRequest(NotificationRequest request, AddCompletion completion = {});
    void removePendingNotificationRequestsWithIdentifiers(const QStringList& identifiers);
    void removeAllPendingNotificationRequests();
    // Answers on the centre's queue, after the call has returned, in due order.
    void getPendingNotificationRequests(PendingCompletion completion);
    // Waits until every change asked for so far is written to disk (before the process ends).
    void waitUntilStored();

    // Main thread. Starts the delivery of due requests.
    void setDelegate(UserNotificationCenterDelegate* delegate);
    UserNotificationCenterDelegate* delegate() const { return delegate_.get(); }

    // Tests: forgets what is in memory, as a new process would, and reads the file again
    // at the next use; delivery stops until setDelegate.
    void reloadFromDisk();

private:
    UserNotificationCenter();
    void askUser();
    void answerWaiting(std::optional<NotificationAuthorizationStatus> chosen, std::optional<QString> error);

    // On the centre's queue.
    void onQueue(SerialQueue::Work work);
    void ensureLoaded();
    void changed();
    // Main thread.
    void observeLifeCycle();
    void scheduleWake();
    void deliverDue();
    void present(const DeliveredNotification& notification, unsigned options);
    void showBanner(const DeliveredNotification& notification);
    void open(const DeliveredNotification& notification);

    SerialQueue queue_;
    std::mutex mutex_;
    // Requests waiting for the prompt that is on screen.
    std::vector<AuthorizationCompletion> waiting_;

    // Owned by the queue; the next due moment is also read on the main thread.
    bool loaded_ = false;
    bool saveQueued_ = false;
    std::atomic<bool> wakePosted_ = false;
    std::vector<PendingNotificationStore::Entry> pending_;
    std::optional<Date> nextFireDate_; // under mutex_

    // Main thread.
    std::unique_ptr<QObject> context_;
    WeakDelegate<UserNotificationCenterDelegate> delegate_;
    bool delivering_ = false;
    // Until the life cycle says otherwise, the window is taken as the one the user looks at.
    bool windowActive_ = true;
    // The next wake-up.
    DelayedWork wake_;
};
