// The owner's reminders as the notification centre receives them: shift alarms, note
// notifications, the reminder to plan next month and the support desk's answers, with
// a pinned clock in Tokyo.

#include "Korvane/shell/LocalNotificationManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualClock.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/NotificationBanner.h"
#include "platform/usernotifications/NotificationSoundPlayer.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/PendingNotificationRequests.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Tests change the store, let the manager schedule, and read back what the notification centre
// holds. The manager and the centre are shared by the whole process, so SetUp and TearDown both
// empty the centre. Time is set by each test: ScopedNow pins a moment, while VirtualClock can be
// advanced to make scheduled work fall due.
class LocalNotificationManagerTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        useTemporaryHome();
        center.removeAllPendingNotificationRequests();
        // The centre carries out removals on its own time, so the test may start only once this
        // one has been completed.
        center.waitUntilStored();
        // With both settings removed, a test starts with the default sound and with note
        // notifications off.
        UserDefaults::standardUserDefaults().removeObjectForKey(LocalNotificationManager::shiftAlarmSoundKey);
        UserDefaults::standardUserDefaults().removeObjectForKey(LocalNotificationManager::noteNotificationKey);
    }
    void TearDown() override
    {
        // Switched off first, so that neither emptying the centre nor taking down the store sets
        // off another pass that schedules requests again.
        manager.setKeepsScheduled(false);
        center.removeAllPendingNotificationRequests();
        center.waitUntilStored();
        KorvaneStoreFixture::TearDown();
    }

    // The alarm is given in minutes before the start: "9:00" with 30 rings at 8:30. It is set
    // after the pattern was added, hence the save of its own.
    KVNShiftPattern* alarmedPattern(const QString& start, int alarmMinutes, const QString& name = "Early")
    {
        KVNShiftPattern* pattern = addPattern({.name = name, .start = start});
        pattern->setAlarm(true);
        pattern->setAlarmMinute(alarmMinutes);
        controller.save();
        return pattern;
    }

    static std::vector<NotificationRequest> pending()
    {
        // Requests reach the centre's store with a delay, so reading without this wait could miss
        // the latest ones.
        UserNotificationCenter::current().waitUntilStored();
        return pendingNotificationRequests();
    }
    // Runs both parts of the schedule. The second adds the planning reminder when next month is
    // empty, so callers pick out the shift or note requests before they count.
    std::vector<NotificationRequest> backgroundPass()
    {
        manager.scheduleShiftAndNoteNotifications();
        manager.scheduleShiftInputReminder();
        return pending();
    }
    static QStringList identifiers(const std::vector<NotificationRequest>& requests)
    {
        QStringList list;
        for (const NotificationRequest& request : requests)
            list.append(request.identifier);
        return list;
    }
    static std::vector<NotificationRequest> shiftRequests(const std::vector<NotificationRequest>& requests)
    {
        std::vector<NotificationRequest> shifts;
        std::copy_if(requests.begin(), requests.end(), std::back_inserter(shifts), [](const auto& r) {
            return r.identifier.startsWith(LocalNotificationManager::shiftIdentifierPrefix);
        });
        return shifts;
    }
    // Use this only for requests whose trigger still has a date to come, because the optional is
    // taken as filled.
    static Date fireDate(const NotificationRequest& request) { return *request.trigger.fireDate(Date()); }
    void keepScheduled()
    {
        // Switching this on schedules at once and then again after changes; the settle below waits
        // for that first pass.
        manager.setKeepsScheduled(true);
        settle();
    }
    // The passes the saves asked for have run and the centre has carried them out.
    static void settle()
    {
        // The order matters: the passes run on the main queue and hand their requests to the
        // centre, so waiting for the centre first would miss them.
        DispatchQueue::main().runUntilIdle();
        UserNotificationCenter::current().waitUntilStored();
    }

    UserNotificationCenter& center = UserNotificationCenter::current();
    LocalNotificationManager& manager = LocalNotificationManager::shared();
};

TEST_F(LocalNotificationManagerTest, AlarmTitlesCountMinutesUpToThreeHoursThenWholeHours)
{
    // 180 is the last value told in minutes. 210 minutes are three and a half hours and are told
    // as 3, with the fraction dropped.
    struct Case {
        int minutes;
        const char* locale;
        QString title;
    } cases[] = {
        {180, "en_US", "Shift Early in 180 minutes."}, {210, "en_US", "Shift Early in 3 hours."},
        {240, "en_US", "Shift Early in 4 hours."},     {30, "ja_JP", "Early まであと 30 分です。"},
        {240, "ja_JP", "Early まであと 4 時間です。"},
    };
    const Date start = localDate(2024, 6, 28, 8, 0);
    for (const Case& c : cases) {
        setLocale(c.locale);
        const auto requests = manager.shiftAlarmRequests(start, "id", "Early", c.minutes);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].content.title, c.title) << c.minutes << " " << c.locale;
        // The title may be rounded but the time is not: 210 minutes before 8:00 is 4:30.
        EXPECT_EQ(fireDate(requests[0]), start.addingTimeInterval(-60.0 * c.minutes));
    }
}

TEST_F(LocalNotificationManagerTest, AShiftAlarmFiresItsMinutesBeforeTheStartUnlessThatHasPassed)
{
    ScopedNow now(localDate(2024, 6, 27, 7, 40));
    addShift(alarmedPattern("8:00", 30), QDate(2024, 6, 27)); // in 20 minutes: too late for its alarm
    // 30 minutes before 9:00 is 8:30 on the 28th, which is still ahead. The shift above is past
    // its 7:30 alarm and the one below has no alarm, so this is the only request.
    addShift(alarmedPattern("9:00", 30, "Late"), QDate(2024, 6, 28));
    addShift(addPattern({.name = "Silent"}), QDate(2024, 6, 29));
    const auto requests = shiftRequests(backgroundPass());
    ASSERT_EQ(requests.size(), 1u);
    const NotificationRequest& alarm = requests.front();
    // The identifier carries the start of the shift, 09:00:00, and not the time of the alarm,
    // 8:30.
    EXPECT_EQ(alarm.identifier, "KVNNotificationIDShift20240628090000");
    EXPECT_EQ(fireDate(alarm), localDate(2024, 6, 28, 8, 30));
    EXPECT_EQ(alarm.content.title, "Shift Late in 30 minutes.");
    // The body also tells the start of the shift. The character before AM is a narrow no-break
    // space, not an ordinary one, so the text has to be matched with the escape.
    EXPECT_EQ(alarm.content.body, "Jun 28, 2024, 9:00:00\u202FAM");
    EXPECT_EQ(alarm.content.sound, NotificationContent::defaultSound);
}

TEST_F(LocalNotificationManagerTest, AnAlarmToneRingsTenTimesOverEightyOneSeconds)
{
    manager.setShiftAlarmSound(NotificationSound::alarm_3);
    const Date start = localDate(2024, 6, 28, 8, 0);
    const auto requests = manager.shiftAlarmRequests(start, "KVNNotificationIDShift20240628080000", "Early", 60);
    ASSERT_EQ(requests.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        // The number at the end keeps the ten requests apart, since a request with an identifier
        // already in use replaces the earlier one.
        EXPECT_EQ(requests[k].identifier, "KVNNotificationIDShift20240628080000" + QString::number(k));
        EXPECT_EQ(requests[k].content.sound, "Clock-Alarm03.caf");
        // For a shift at 8:00 with a 60 minute alarm, the first request fires at 7:00:00 and the
        // others every 9 seconds, up to 7:01:21 for the tenth.
        EXPECT_EQ(fireDate(requests[k]), start.addingTimeInterval(-3600 + 9 * k));
    }
    EXPECT_EQ(fireDate(requests.back()).timeIntervalSince(fireDate(requests.front())), 81);
}

TEST_F(LocalNotificationManagerTest, AStoredSoundThatNamesNoneIsTheDefault)
{
    UserDefaults::standardUserDefaults().setString(LocalNotificationManager::shiftAlarmSoundKey, "Clock-Alarm09.caf");
    // The stored text matches no known sound, so the manager falls back to the plain notification,
    // which makes one request and not the ten of an alarm tone.
    EXPECT_EQ(manager.shiftAlarmSound(), NotificationSound::notification);
    EXPECT_EQ(manager.shiftAlarmRequests(localDate(2024, 6, 28, 8), "id", "Early", 30).size(), 1u);
    EXPECT_FALSE(NotificationSound::fromRawValue("clock-alarm01.caf")) << "raw values match exactly";
    EXPECT_EQ(NotificationSound::fromRawValue("Clock-Alarm05.caf"), NotificationSound::alarm_5);
}

TEST_F(LocalNotificationManagerTest, TheReminderToPlanNextMonth)
{
    // 1 July at 8:00 less six days is 25 June at 8:00. If that has passed, as on 27 June at 10:15,
    // the reminder comes one day after now, on 28 June at 10:15.
    struct Case {
        const char* name;
        Date now;
        // The start of a shift on 1 July, or none. A shift at 8:00 lies exactly on the window's
        // edge and does not count as planning the month, so the reminder stays; one at 13:00 does
        // count.
        std::optional<QString> julyShiftStart;
        std::optional<Date> fires;
    } cases[] = {
        {"six days before the 1st have passed", localDate(2024, 6, 27, 10, 15), {}, localDate(2024, 6, 28, 10, 15)},
        {"six days before the 1st", localDate(2024, 6, 20, 10, 15), {}, localDate(2024, 6, 25, 8, 0)},
        {"a shift at the window's first moment", localDate(2024, 6, 20, 10, 15), "8:00", localDate(2024, 6, 25, 8, 0)},
        {"a shift inside the window", localDate(2024, 6, 20, 10, 15), "13:00", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs an empty July, so the shift and the request of the case before have to
        // go.
        wipeStore();
        center.removeAllPendingNotificationRequests();
        ScopedNow now(c.now);
        if (c.julyShiftStart)
            addShift(addPattern({.name = "July", .start = *c.julyShiftStart}), QDate(2024, 7, 1));
        manager.scheduleShiftInputReminder();
        const auto requests = pending();
        if (!c.fires) {
            EXPECT_TRUE(requests.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].identifier, LocalNotificationManager::reminderIdentifier);
        EXPECT_EQ(fireDate(requests[0]), *c.fires) << c.name;
        EXPECT_EQ(requests[0].content.title, "Next month's shifts");
    }
}

TEST_F(LocalNotificationManagerTest, ALateReminderKeepsTheClockTimeAcrossAClockChange)
{
    // Both cases are past the six day mark, 26 March and 26 October at 8:00, so the reminder is
    // set for the next day at the same clock time.
    setTimeZone("Europe/London");
    struct Case {
        const char* name;
        Date now;
        Date fires;
        // The night is 23 hours long in March and 25 in October. Adding a plain 24 hours would
        // ring at 10:00 in March and at 8:00 in October instead of 9:00.
        int hoursLater;
    } cases[] = {
        {"the night the clocks go forward", localDate(2024, 3, 30, 9, 0), localDate(2024, 3, 31, 9, 0), 23},
        {"the night the clocks go back", localDate(2024, 10, 26, 9, 0), localDate(2024, 10, 27, 9, 0), 25},
    };
    for (const Case& c : cases) {
        center.removeAllPendingNotificationRequests();
        ScopedNow now(c.now);
        manager.scheduleShiftInputReminder();
        const auto requests = pending();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(fireDate(requests[0]), c.fires) << c.name;
        EXPECT_EQ(fireDate(requests[0]).timeIntervalSince(c.now), 3600.0 * c.hoursLater) << c.name;
    }
}

TEST_F(LocalNotificationManagerTest, NotesAreAnnouncedAtMidnightFromTomorrowOnWhenSwitchedOn)
{
    ScopedNow now(localDate(2024, 6, 27, 10, 0));
    // Only the note of the 28th is announced in the end: midnight of the 27th has passed, and the
    // note of the 29th has an emoji but no text.
    addNote(QDate(2024, 6, 27), {.text = "Today's note"});
    addNote(QDate(2024, 6, 28), {.text = "Dentist"});
    addNote(QDate(2024, 6, 29), {.emoji = "😀"});
    EXPECT_TRUE(identifiers(backgroundPass()).filter("Note").isEmpty()) << "switched off";
    UserDefaults::standardUserDefaults().setBool(LocalNotificationManager::noteNotificationKey, true);
    const auto requests = backgroundPass();
    std::vector<NotificationRequest> notes;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(notes),
                 [](const auto& r) { return r.identifier.startsWith(LocalNotificationManager::noteIdentifierPrefix); });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].identifier, "KVNNotificationIDNote20240628");
    EXPECT_EQ(fireDate(notes[0]), localDate(2024, 6, 28, 0, 0));
    EXPECT_EQ(notes[0].content.title, "Today's schedule");
    EXPECT_EQ(notes[0].content.body, "Dentist");
}

TEST_F(LocalNotificationManagerTest, TheBackgroundPassWithdrawsBeforeItAddsAndKeepsTheReminder)
{
    ScopedNow now(localDate(2024, 6, 27, 10, 0));
    addShift(alarmedPattern("9:00", 30), QDate(2024, 6, 28));
    const QString alarmId = "KVNNotificationIDShift20240628090000";
    // This old request has the very identifier the pass will use again, so a withdrawal that ran
    // after the adding would take the new alarm as well.
    center.addNotificationRequest({alarmId, {"Old", "", "", {}}, NotificationTrigger::timeInterval(60)});
    // Has the shift prefix but no shift in the store behind it, so the pass has to withdraw it
    // without adding anything in its place.
    center.addNotificationRequest({"KVNNotificationIDShiftStale", {}, NotificationTrigger::timeInterval(60)});
    center.addNotificationRequest({LocalNotificationManager::reminderIdentifier,
                                   {"Reminder", "", "", {}},
                                   NotificationTrigger::timeInterval(600)});
    // Only the shift and note part runs here. The reminder belongs to the other method, so this
    // one has to leave it pending.
    manager.scheduleShiftAndNoteNotifications();
    const auto requests = pending();
    // The reminder comes first because it stayed where it was, while the alarm was removed and
    // added again behind it.
    EXPECT_EQ(identifiers(requests), (QStringList{LocalNotificationManager::reminderIdentifier, alarmId}));
    EXPECT_EQ(requests.back().content.title, "Shift Early in 30 minutes.")
        << "the new alarm was added after the withdrawal, not taken by it";
}

TEST_F(LocalNotificationManagerTest, KeptScheduledTheRequestsFollowEveryChangeThatMovesThem)
{
    VirtualClock clock(localDate(2024, 6, 27, 10, 0));
    keepScheduled();
    EXPECT_EQ(identifiers(pending()), QStringList{LocalNotificationManager::reminderIdentifier})
        << "scheduled at once: July is still empty";

    KVNShiftPattern* early = alarmedPattern("9:00", 30);
    addShift(early, QDate(2024, 6, 28));
    settle();
    auto shifts = shiftRequests(pending());
    ASSERT_EQ(shifts.size(), 1u) << "a stamped shift gets its alarm while the window is open";
    EXPECT_EQ(fireDate(shifts[0]), localDate(2024, 6, 28, 8, 30));

    // Only the pattern changes, not the shift that uses it. Its save alone has to move the alarm
    // from 8:30 to 9:00 less 60 minutes, which is 8:00.
    early->setAlarmMinute(60);
    controller.save();
    settle();
    shifts = shiftRequests(pending());
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(fireDate(shifts[0]), localDate(2024, 6, 28, 8, 0)) << "an edited pattern moves its alarm";

    addNote(QDate(2024, 6, 29), {.text = "Dentist"});
    // Goes through the manager instead of writing the setting directly, because no save follows
    // that would start a pass.
    manager.setNoteNotificationsOn(true);
    settle();
    EXPECT_TRUE(identifiers(pending()).contains("KVNNotificationIDNote20240629")) << "switching notes on";

    addShift(early, QDate(2024, 7, 2));
    settle();
    EXPECT_FALSE(identifiers(pending()).contains(LocalNotificationManager::reminderIdentifier))
        << "next month is planned: no reminder";

    // This takes the place of the alarmed shift on 28 June. The shift of 2 July still uses the
    // first pattern, so exactly one alarm is left.
    addShift(addPattern({.name = "Silent"}), QDate(2024, 6, 28));
    settle();
    EXPECT_EQ(identifiers(shiftRequests(pending())), QStringList{"KVNNotificationIDShift20240702090000"})
        << "a shift replaced by one without alarm loses it";
}

// A window open all day saves again and again (each stamp, each file received), and each save
// runs a pass: every pass must leave one next day's pass and one wake-up armed, not one more.
TEST_F(LocalNotificationManagerTest, KeptScheduledManySavesLeaveOnePassAndOneWakeUpArmed)
{
    VirtualClock clock(localDate(2024, 6, 27, 10, 0));
    keepScheduled();
    KVNShiftPattern* early = alarmedPattern("9:00", 30);
    addShift(early, QDate(2024, 6, 28));
    settle();
    // Taken as the baseline once one alarm is scheduled. The checks below compare with it and
    // assume no particular number.
    const std::size_t armed = VirtualTime::active()->pendingWorkCount();

    // Each round adds an alarm later than the one of 28 June, so more requests are pending while
    // the soonest stays the same and the armed work must not grow.
    for (int day = 1; day <= 5; ++day) {
        addShift(early, QDate(2024, 7, day));
        settle();
    }
    EXPECT_EQ(VirtualTime::active()->pendingWorkCount(), armed);

    // Makes the armed pass fall due and run, which uses it up. The count is the same again only if
    // that pass has armed its successor.
    clock.advance(LocalNotificationManager::kRefreshSeconds);
    settle();
    EXPECT_EQ(VirtualTime::active()->pendingWorkCount(), armed) << "the daily pass arms the next one";
}

TEST_F(LocalNotificationManagerTest, KeptScheduledAnAlarmIsABannerOnceWhileTheWindowStaysActive)
{
    // Without animations, banners and presented screens reach their final state with no animation
    // time to wait for.
    ViewAnimation::setAnimationsEnabled(false);
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    VirtualClock clock(localDate(2024, 6, 27, 19, 0));
    keepScheduled();
    // 10 minutes before 19:55 is 19:45, which is 45 minutes after the pinned start at 19:00.
    addShift(alarmedPattern("19:55", 10), QDate(2024, 6, 27));
    settle();
    const qsizetype soundsBefore = NotificationSoundPlayer::shared().requestedSounds().size();
    // 44 minutes and 59 seconds bring the clock to 19:44:59, one second before the alarm; the next
    // advance lands on 19:45:00 exactly.
    clock.advance(44 * 60 + 59);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(window.findChild<NotificationBanner*>(), nullptr) << "not due before 19:45";

    clock.advance(1);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] {
        auto* banner = window.findChild<NotificationBanner*>();
        return banner && banner->isVisible() && banner->title() == "Shift Early in 10 minutes.";
    }));
    // More changes and passes after it fired do not bring it back.
    addNote(QDate(2024, 6, 27), {.text = "Later"});
    settle();
    clock.advance(30 * 60);
    DispatchQueue::main().runUntilIdle();
    // The banner may be gone by now, so the sounds requested since the start are counted: a second
    // delivery would have made it 2.
    EXPECT_EQ(NotificationSoundPlayer::shared().requestedSounds().size() - soundsBefore, 1) << "delivered once";
    EXPECT_TRUE(shiftRequests(pending()).empty());
}

TEST_F(LocalNotificationManagerTest, ASecondTicketAnswerReplacesTheFirstAndATapOpensItsRequest)
{
    // Both answers use the same identifier, so the second takes the first one's place and its
    // request ID is the one kept.
    manager.addTicketUpdateNotification("request-1");
    manager.addTicketUpdateNotification("request-2");
    const auto requests = pending();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].identifier, LocalNotificationManager::ticketIdentifier);
    EXPECT_EQ(requests[0].content.userInfo.value("requestID"), "request-2");
    EXPECT_EQ(requests[0].trigger.kind(), NotificationTrigger::Kind::TimeInterval);
    EXPECT_EQ(requests[0].trigger.timeIntervalSeconds(), 1);

    ViewAnimation::setAnimationsEnabled(false);
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    ViewController* host = window.rootViewController();
    bool completed = false;
    // No host is set yet, so no request screen can be shown, but the completion handler still has
    // to be called.
    manager.didReceiveNotificationResponse({requests[0], Date()}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(host->presentedViewController(), nullptr) << "without the drawer it only opens the application";
    manager.setRequestScreenHost(host);
    // With the host in place, a response whose identifier is not the ticket's must still open
    // nothing.
    manager.didReceiveNotificationResponse({{"other", {}, NotificationTrigger::timeInterval(1)}, Date()}, [] {});
    EXPECT_EQ(host->presentedViewController(), nullptr);
    manager.didReceiveNotificationResponse({requests[0], Date()}, [] {});
    EXPECT_TRUE(DispatchQueue::main().runUntil([&] { return host->presentedViewController() != nullptr; }));
    // The manager outlives this test while the host goes away with the local window, so the
    // pointer has to be cleared before the window is destroyed.
    manager.setRequestScreenHost(nullptr);
}

} // namespace
