#pragma once

#include "Korvane/shell/NotificationSound.h"
#include "platform/dispatch/DelayedWork.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"
#include "platform/usernotifications/NotificationRequest.h"
#include "platform/usernotifications/UserNotificationCenterDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <vector>

// Writes the owner's reminders into the notification centre and answers its delegate calls:
// an alarm before each shift whose pattern has one, a notification for each day note (when
// "noteNotification" is on), the reminder to enter next month's shifts and the support
// desk's answers. A desktop window often stays open all day, so once the application keeps
// them scheduled they are pending whatever the window's state: scheduled at the start, again
// after every save of the store or change of the alarm settings, and each day as the days
// ahead move on. Main thread, except the centre's completions.
class LocalNotificationManager : public QObject, public UserNotificationCenterDelegate {
    Q_OBJECT
public:
    static inline const QString shiftIdentifierPrefix = QStringLiteral("KVNNotificationIDShift");
    static inline const QString noteIdentifierPrefix = QStringLiteral("KVNNotificationIDNote");
    static inline const QString reminderIdentifier = QStringLiteral("KVNNotificationIDReminder");
    static inline const QString ticketIdentifier = QStringLiteral("KVNNotificationIDTicket");
    static inline const QString shiftAlarmSoundKey = QStringLiteral("shiftAlarmSound");
    static inline const QString noteNotificationKey = QStringLiteral("noteNotification");
    static inline const QString requestIdKey = QStringLiteral("requestID");
    static constexpr unsigned kScheduledDays = 10;
    static constexpr unsigned kReminderWindowDays = 30;
    static constexpr int kAlarmRepeats = 10;
    static constexpr double kAlarmRepeatSeconds = 9;
    // The days ahead move on while the window stays open: the pass runs again this long after the last.
    static constexpr double kRefreshSeconds = 86400;

    // Created on first use; creating it makes it the notification centre's delegate.
    static LocalNotificationManager& shared();

    NotificationSound shiftAlarmSound() const;
    void setShiftAlarmSound(NotificationSound sound);
    void setNoteNotificationsOn(bool on);

    // On: schedules the shift alarms, note notifications and reminder now and again whenever
    // what they are made of changes (above). Off (tests): stops following the changes.
    void setKeepsScheduled(bool keeps);

    // Where a tapped support answer opens its request (the drawer); none: it only opens the app.
    void setRequestScreenHost(ViewController* host) { requestScreenHost_ = host; }

    // Withdraws every pending request but the reminder, then, once that is carried out,
    // adds the shift alarms and note notifications of the next ten days.
    void scheduleShiftAndNoteNotifications();
    // The reminder to enter next month's shifts, unless next month has a shift already.
    void scheduleShiftInputReminder();
    void addTicketUpdateNotification(const QString& requestId);

    // The requests of one shift alarm: one with the default sound, ten with an alarm tone.
    std::vector<NotificationRequest> shiftAlarmRequests(Date start, const QString& identifier,
                                                        const QString& patternName, int alarmMinutes) const;
    static NotificationRequest calendarRequest(Date fireDate, const QString& identifier, const QString& title,
                                               const QString& body, const QString& sound);

    void willPresentNotification(const DeliveredNotification& notification,
                                 std::function<void(unsigned options)> completionHandler) override;
    void didReceiveNotificationResponse(const DeliveredNotification& notification,
                                        std::function<void()> completionHandler) override;

private:
    LocalNotificationManager();
    // Any thread: one scheduling pass on the main queue for a run of changes.
    void setNeedsScheduling();
    void scheduleAll();
    std::vector<NotificationRequest> shiftAndNoteRequests() const;
    // On the centre's queue: removes every pending identifier but the reminder's.
    static void withdrawAllButReminder(const std::vector<NotificationRequest>& pending);

    QPointer<ViewController> requestScreenHost_;
    std::atomic<bool> keepsScheduled_ = false;
    std::atomic<bool> schedulingPosted_ = false;
    // The pass a day after the last one.
    DelayedWork dailyPass_;
};
