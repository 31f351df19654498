/*
 * Keeps the pending local notifications in step with the owner's shifts and notes. Saves of the
 * store and changed settings call setNeedsScheduling, which gathers them into one pass on the main
 * queue. That pass, scheduleAll, builds fresh requests, replaces the pending ones, decides whether
 * the planning reminder is due and arms itself for the next day. Nothing is scheduled until
 * setKeepsScheduled(true). As the centre's delegate, the same object also presents notifications
 * and opens the request screen when a ticket notification is tapped.
 */
#include "Korvane/shell/LocalNotificationManager.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/SettingsFile.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SupportService.h"
#include "platform/store/ManagedObjectContextNotification.h"
#include "platform/ui/ViewController.h"
#include "platform/usernotifications/UserNotificationCenter.h"

namespace {

constexpr int kLongestAlarmInMinutes = 180;
constexpr double kTicketDelaySeconds = 1;

QString text(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

QString alarmTitle(const QString& patternName, int alarmMinutes)
{
    // 180 minutes is still told in minutes; longer alarms are told in whole hours, so 240 gives 4.
    if (alarmMinutes <= kLongestAlarmInMinutes)
        return text("Shift %@ in %i minutes.").arg(patternName).arg(alarmMinutes);
    return text("Shift %@ in %i hours.").arg(patternName).arg(alarmMinutes / 60);
}

QString mediumDateAndTime(Date moment)
{
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Medium);
    formatter.setTimeStyle(DateFormatter::Style::Medium);
    return formatter.stringFromDate(moment);
}

} // namespace

LocalNotificationManager& LocalNotificationManager::shared()
{
    static LocalNotificationManager manager;
    return manager;
}

LocalNotificationManager::LocalNotificationManager()
{
    // The delegate is set when shared() is first called, so that call has to come before any
    // response is expected.
    UserNotificationCenter::current().setDelegate(this);
}

NotificationSound LocalNotificationManager::shiftAlarmSound() const
{
    const auto stored = UserDefaults::standardUserDefaults().stringForKey(shiftAlarmSoundKey);
    // A stored value that fromRawValue does not recognise falls back to the notification sound.
    return NotificationSound::fromRawValue(stored.value_or(QString())).value_or(NotificationSound::notification);
}

void LocalNotificationManager::setShiftAlarmSound(NotificationSound sound)
{
    SettingsFile::save([&sound](UserDefaults& defaults) { defaults.setString(shiftAlarmSoundKey, sound.rawValue()); });
    // Pending requests carry the sound they were built with, so they have to be rebuilt for the
    // new one to be heard.
    setNeedsScheduling();
}

void LocalNotificationManager::setNoteNotificationsOn(bool on)
{
    SettingsFile::save([on](UserDefaults& defaults) { defaults.setBool(noteNotificationKey, on); });
    // With notes turned off, the next pass withdraws the pending note requests and builds none in
    // their place.
    setNeedsScheduling();
}

void LocalNotificationManager::setKeepsScheduled(bool keeps)
{
    // Returning on an unchanged value keeps a second call with true from adding a second observer.
    if (keeps == keepsScheduled_)
        return;
    keepsScheduled_ = keeps;
    dailyPass_.cancel();
    if (!keeps) {
        NotificationCenter::defaultCenter().removeObserver(this, ManagedObjectContextDidSaveNotification);
        return;
    }
    // Every change of shifts, notes and patterns reaches the store as a save of some context.
    NotificationCenter::defaultCenter().addObserver(this, ManagedObjectContextDidSaveNotification,
                                                    [this](const Notification&) { setNeedsScheduling(); });
    // Right after the launch, not inside it: the window comes first.
    setNeedsScheduling();
}

void LocalNotificationManager::setNeedsScheduling()
{
    // keepsScheduled_ is tested first, so the posted flag is not raised while scheduling is off.
    // exchange returns the earlier value: the first of ten quick saves gets false and posts a
    // pass, the other nine get true and return.
    if (!keepsScheduled_ || schedulingPosted_.exchange(true))
        return;
    DispatchQueue::main().async(this, [this] {
        // Cleared before the pass runs, so a change that arrives during it posts another pass
        // instead of being lost.
        schedulingPosted_ = false;
        // Scheduling may have been switched off between posting and running.
        if (keepsScheduled_)
            scheduleAll();
    });
}

// The days ahead move on while the window stays open: a day later the pass runs again.
void LocalNotificationManager::scheduleAll()
{
    // A reminder pending from before is withdrawn first: next month may have been planned since.
    UserNotificationCenter::current().removePendingNotificationRequestsWithIdentifiers({reminderIdentifier});
    scheduleShiftAndNoteNotifications();
    scheduleShiftInputReminder();
    // One daily pass armed at a time: every save runs a pass, and each would leave
    // another day-long timer behind.
    dailyPass_.schedule(kRefreshSeconds, [this] { scheduleAll(); });
}

NotificationRequest LocalNotificationManager::calendarRequest(Date fireDate, const QString& identifier,
                                                              const QString& title, const QString& body,
                                                              const QString& sound)
{
    return {identifier, {title, body, sound, {}}, NotificationTrigger::calendarMatching(fireDate)};
}

std::vector<NotificationRequest> LocalNotificationManager::shiftAlarmRequests(Date start, const QString& identifier,
                                                                              const QString& patternName,
                                                                              int alarmMinutes) const
{
    const QString title = alarmTitle(patternName, alarmMinutes);
    const QString body = mediumDateAndTime(start);
    // A start at 09:00 with 30 alarm minutes fires at 08:30.
    const Date fireDate = start.addingTimeInterval(-60.0 * alarmMinutes);
    const NotificationSound sound = shiftAlarmSound();
    if (!sound.isAlarmTone())
        return {calendarRequest(fireDate, identifier, title, body, NotificationContent::defaultSound)};
    std::vector<NotificationRequest> requests;
    // An alarm tone is made of several requests, the first at fireDate and the rest
    // kAlarmRepeatSeconds apart. The index added to the identifier keeps them distinct within one
    // alarm.
    for (int k = 0; k < kAlarmRepeats; ++k)
        requests.push_back(calendarRequest(fireDate.addingTimeInterval(kAlarmRepeatSeconds * k),
                                           identifier + QString::number(k), title, body, sound.rawValue()));
    return requests;
}

// Collects what should be pending for the next kScheduledDays days. The requests hold texts and
// times but no KVNEvent pointers, so they can be handed to the centre's queue while the store's
// objects stay on the main thread.
std::vector<NotificationRequest> LocalNotificationManager::shiftAndNoteRequests() const
{
    auto dataController = KVNDataController::dataController();
    KVNUser* owner = dataController->defaultUser();
    const Date now = Date::now();
    DateFormatter formatter(QStringLiteral("yyyyMMddHHmmss"));
    std::vector<NotificationRequest> requests;
    for (KVNEvent* shift : dataController->shiftEventsWithUser(owner, now, kScheduledDays)) {
        KVNShiftPattern* pattern = shift->shiftPattern();
        if (!pattern || !pattern->alarm())
            continue;
        const Date start = shift->startDate();
        const int alarmMinutes = pattern->alarmMinute();
        // Skips an alarm whose time has come or gone: for a 09:00 shift with 30 minutes' warning,
        // 08:29 still passes and 08:30 does not.
        if (!(now.addingTimeInterval(60.0 * alarmMinutes) < start))
            continue;
        auto alarm = shiftAlarmRequests(start, shiftIdentifierPrefix + formatter.stringFromDate(start), pattern->name(),
                                        alarmMinutes);
        requests.insert(requests.end(), alarm.begin(), alarm.end());
    }
    if (!UserDefaults::standardUserDefaults().boolForKey(noteNotificationKey))
        return requests;
    // The formatter is reused with a shorter pattern: shift identifiers carry the start to the
    // second, note identifiers only the day.
    formatter.setDateFormat(QStringLiteral("yyyyMMdd"));
    for (KVNEvent* note : dataController->noteEventsWithUser(owner, now, kScheduledDays)) {
        const Date start = note->startDate();
        // A note without text has nothing to show, and one that starts at this moment or earlier
        // is too late to schedule.
        if (note->note().isEmpty() || !(now < start))
            continue;
        requests.push_back(calendarRequest(start, noteIdentifierPrefix + formatter.stringFromDate(start),
                                           text("TodaySchedule"), note->note(), NotificationContent::defaultSound));
    }
    return requests;
}

void LocalNotificationManager::withdrawAllButReminder(const std::vector<NotificationRequest>& pending)
{
    QStringList identifiers;
    for (const NotificationRequest& request : pending) {
        // The reminder is spared because scheduleShiftInputReminder adds it on its own, possibly
        // before this list of pending requests is read; scheduleAll has already withdrawn the old
        // one.
        if (request.identifier != reminderIdentifier)
            identifiers.append(request.identifier);
    }
    UserNotificationCenter::current().removePendingNotificationRequestsWithIdentifiers(identifiers);
}

void LocalNotificationManager::scheduleShiftAndNoteNotifications()
{
    // Read on the main thread (the store's main context); added on the centre's queue after
    // the withdrawal, so the withdrawal cannot take any of them.
    std::vector<NotificationRequest> requests = shiftAndNoteRequests();
    UserNotificationCenter::current().getPendingNotificationRequests(
        [requests = std::move(requests)](std::vector<NotificationRequest> pending) {
            withdrawAllButReminder(pending);
            for (const NotificationRequest& request : requests)
                UserNotificationCenter::current().addNotificationRequest(request);
        });
}

void LocalNotificationManager::scheduleShiftInputReminder()
{
    const Date now = Date::now();
    const Date first = QFCalendarUtil::nextMonthFirstDate(now);
    auto dataController = KVNDataController::dataController();
    // A single shift in the window that starts on the first of next month counts as planned, and
    // no reminder is added.
    if (!dataController->shiftEventsWithUser(dataController->defaultUser(), first, kReminderWindowDays).isEmpty())
        return;
    // If first is 1 May, the reminder falls on 25 April. On 28 April that has passed, so it moves
    // to 29 April at the present time.
    Date fireDate = DateUtil::adding(first, {.day = -6});
    // The same clock time tomorrow, also across a change between summer and winter time.
    if (fireDate < now)
        fireDate = DateUtil::adding(now, {.day = 1});
    UserNotificationCenter::current().addNotificationRequest(
        calendarRequest(fireDate, reminderIdentifier, text("ShiftInputReminder"), text("ShiftInputReminderBody"),
                        NotificationContent::defaultSound));
}

void LocalNotificationManager::addTicketUpdateNotification(const QString& requestId)
{
    // The request's id travels in userInfo under requestIdKey, where
    // didReceiveNotificationResponse reads it back after a tap.
    NotificationRequest request{
        ticketIdentifier,
        {text("TicketIsUpdated"), QString(), NotificationContent::defaultSound, {{requestIdKey, requestId}}},
        NotificationTrigger::timeInterval(kTicketDelaySeconds)};
    UserNotificationCenter::current().addNotificationRequest(std::move(request), [](std::optional<QString> error) {
        if (!error)
            Log::debug(QStringLiteral("addTicketUpdateNotification succeeded!"));
    });
}

void LocalNotificationManager::willPresentNotification(const DeliveredNotification& /*notification*/,
                                                       std::function<void(unsigned options)> completionHandler)
{
    // Asks for sound and banner so that a notification also shows while the application is in
    // front.
    completionHandler(NotificationPresentationOptions::Sound | NotificationPresentationOptions::Banner);
}

void LocalNotificationManager::didReceiveNotificationResponse(const DeliveredNotification& notification,
                                                              std::function<void()> completionHandler)
{
    const NotificationRequest& request = notification.request;
    const QVariant requestId = request.content.userInfo.value(requestIdKey);
    // Opens the screen only for a ticket notification with a string id and while a host screen is
    // set; other taps fall through.
    if (request.identifier == ticketIdentifier && requestId.typeId() == QMetaType::QString && requestScreenHost_)
        ViewControllerConveniences::showViewController(
            *requestScreenHost_, SupportService::shared().requestControllerForRequest(requestId.toString()));
    // Called on both paths, because the centre waits to be told that the response has been
    // handled.
    completionHandler();
}
