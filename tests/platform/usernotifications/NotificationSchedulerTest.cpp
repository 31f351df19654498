// The notification centre as the scheduler of the application's requests: pending requests
// by identifier, on disk, falling due on a virtual clock into the in-window banner and, in
// the background, into the desktop's notification service.

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualClock.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/usernotifications/NotificationBanner.h"
#include "platform/usernotifications/NotificationSoundPlayer.h"
#include "platform/usernotifications/PendingNotificationStore.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/usernotifications/FakeNotificationService.h"
#include "tests/support/PendingNotificationRequests.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const Date kStart = Date::fromTimeIntervalSince1970(1719468000); // 2024-06-27 06:00 UTC

// Plays the application's part: it notes the identifiers it is asked about and calls each
// completion handler before returning, so the centre never waits for an answer.
class RecordingDelegate : public UserNotificationCenterDelegate {
public:
    void willPresentNotification(const DeliveredNotification& notification,
                                 std::function<void(unsigned options)> completionHandler) override
    {
        presented.append(notification.request.identifier);
        completionHandler(options);
    }
    void didReceiveNotificationResponse(const DeliveredNotification& notification,
                                        std::function<void()> completionHandler) override
    {
        opened.append(notification.request.identifier);
        completionHandler();
    }

    // Read each time a notification is about to be presented, so a test can change it between two
    // requests.
    unsigned options = NotificationPresentationOptions::Banner | NotificationPresentationOptions::Sound;
    QStringList presented;
    QStringList opened;
};

// The due time is relative, which is why tests that depend on it put a fixed or virtual clock in
// place before adding the request. Body and user info are derived from the identifier, so a mix-up
// of requests would show.
NotificationRequest request(const QString& identifier, double dueInSeconds, const QString& title = "Title",
                            const QString& sound = NotificationContent::defaultSound)
{
    return {identifier,
            {title, "Body of " + identifier, sound, {{"key", identifier}}},
            NotificationTrigger::timeInterval(dueInSeconds)};
}

// The centre is one object for the whole process and also keeps its requests in a file, so each
// test has to clear both memory and disk. Window and delegate belong to the single test. Tests
// that move time follow one pattern: set the clock, add a request, settle, advance, then wait for
// the outcome.
class NotificationSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center.removeAllPendingNotificationRequests();
        // The emptied list must be on disk before the reload; reading earlier could bring back the
        // requests just removed.
        center.waitUntilStored();
        center.reloadFromDisk();
        window = showWindow(std::make_unique<ViewController>());
    }
    void TearDown() override
    {
        // The same order as in SetUp, so that the next test and the file start without requests
        // from this one.
        center.removeAllPendingNotificationRequests();
        center.waitUntilStored();
        center.reloadFromDisk();
    }

    // The pending requests as the centre answers them.
    static std::vector<NotificationRequest> pending() { return pendingNotificationRequests(); }
    QStringList pendingIdentifiers()
    {
        QStringList identifiers;
        for (const NotificationRequest& r : pending())
            identifiers.append(r.identifier);
        return identifiers;
    }
    // The centre has carried out what it was asked and armed its wake-up.
    void settle()
    {
        // The main queue is run second, so that work posted to it while the centre was storing is
        // also done before a test moves the clock. Inside the fixture this method hides the free
        // settle(condition).
        center.waitUntilStored();
        DispatchQueue::main().runUntilIdle();
    }
    // Looked up afresh on each call, since a banner comes and goes; null when the window holds
    // none.
    NotificationBanner* banner() const { return window->findChild<NotificationBanner*>(); }
    bool bannerShows(const QString& title)
    {
        // Comparing the title keeps a banner left from an earlier request from counting as the new
        // one. When nothing matches, the call uses up its whole limit of 2 before it answers
        // false.
        return DispatchQueue::main().runUntil(
            [&] { return banner() && banner()->isVisible() && banner()->title() == title; }, 2);
    }

    UserNotificationCenter& center = UserNotificationCenter::current();
    std::unique_ptr<Window> window;
    RecordingDelegate delegate;
};

TEST_F(NotificationSchedulerTest, RequestsAreAddedReplacedByIdentifierAndRemovedInDueOrder)
{
    // With the time held still, the due times compare exactly: "late" moves from 300 to 120,
    // "gone" is removed and "unknown" matches nothing. That leaves "early" at 60 before "late" at
    // 120, although "late" was added first.
    ScopedNow now(kStart);
    center.addNotificationRequest(request("late", 300));
    center.addNotificationRequest(request("early", 60));
    center.addNotificationRequest(request("late", 120, "Replaced"));
    center.addNotificationRequest(request("gone", 30));
    center.removePendingNotificationRequestsWithIdentifiers({"gone", "unknown"});
    const auto requests = pending();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].identifier, "early");
    EXPECT_EQ(requests[1].identifier, "late");
    EXPECT_EQ(requests[1].content.title, "Replaced") << "a request with a pending identifier replaces it";
}

TEST_F(NotificationSchedulerTest, PendingRequestsAreAnsweredLaterOnTheCentresQueue)
{
    center.addNotificationRequest(request("one", 60));
    // The callback runs on another thread while this one polls, so the flags are atomic.
    std::atomic<bool> returned = false;
    std::atomic<bool> answeredAfterReturn = false;
    std::atomic<bool> answeredOnMain = true;
    std::atomic<bool> answered = false;
    center.getPendingNotificationRequests([&](std::vector<NotificationRequest>) {
        // Gives the caller time to get past the call and set its flag. An answer given inside the
        // call would still find the flag false after the sleep.
        QThread::msleep(20);
        answeredAfterReturn = returned.load();
        answeredOnMain = QThread::currentThread() == qApp->thread();
        // Set last: once the main thread sees it, the two results above are already written.
        answered = true;
    });
    returned = true;
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return answered.load(); }));
    EXPECT_TRUE(answeredAfterReturn);
    EXPECT_FALSE(answeredOnMain);
}

TEST_F(NotificationSchedulerTest, PendingRequestsAreKeptOnDiskForTheNextProcess)
{
    ScopedNow now(kStart);
    // Title and sound differ from the defaults, so losing either on the way to disk would break
    // the comparison below.
    center.addNotificationRequest(request("kept", 600, "Kept", "Clock-Alarm02.caf"));
    center.waitUntilStored();
    const auto before = pending();
    // Masks out the owner's bits and wants the rest to be zero: mode 0600 passes, 0640 does not.
    EXPECT_EQ(QFile::permissions(PendingNotificationStore::filePath())
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0)
        << "only the user reads what is scheduled";
    center.reloadFromDisk();
    EXPECT_EQ(pending(), before);
}

TEST_F(NotificationSchedulerTest, AnUnreadableFileIsLoggedAndReadAsEmpty)
{
    // The array is never closed and the identifier is a number, so this cannot be read as a list
    // of requests.
    ASSERT_TRUE(FileManager::writeAtomically(PendingNotificationStore::filePath(), "[{\"identifier\": 1}, 7"));
    center.reloadFromDisk();
    // Capturing starts only after the reload, so the message is expected while the pending
    // requests are being answered.
    LogCapture log;
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(log.contains("pending notifications"));
}

TEST(NotificationTrigger, CalendarTriggersUseTheDeviceZoneAndKeepTheOccurrenceTheyWereMadeFrom)
{
    ScopedTimeZone newYork("America/New_York");
    // 2024-11-03: 1:00 to 2:00 is shown twice in New York; 06:30 UTC is the second 1:30 (EST).
    const Date secondHalfPastOne = Date::fromTimeIntervalSince1970(1730615400);
    // A trigger made from a date keeps the instant beside the wall time. The components 1:30 alone
    // would fit both 05:30 and 06:30 UTC on that day.
    const NotificationTrigger matching = NotificationTrigger::calendarMatching(secondHalfPastOne);
    EXPECT_EQ(matching.dateComponents().hour, 1);
    EXPECT_EQ(matching.dateComponents().minute, 30);
    EXPECT_EQ(matching.fireDate(kStart), secondHalfPastOne) << "not an hour early";
    const NotificationTrigger byComponents = NotificationTrigger::calendar(matching.dateComponents());
    // The first 1:30 is still on daylight time, 05:30 UTC, and so 3600 seconds before the second.
    EXPECT_EQ(byComponents.fireDate(kStart), secondHalfPastOne.addingTimeInterval(-3600))
        << "bare components name the first occurrence";

    // The saved form must carry the occurrence too, or a request read back from disk would fire an
    // hour early.
    const auto kept = NotificationTrigger::fromJson(matching.toJson());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fireDate(kStart), secondHalfPastOne);
    // Nested inside the New York zone and undone before it at the end of the test. In Tokyo 1:30
    // on 3 November is 16:30 UTC on the 2nd, 14 hours before the original instant, so the kept
    // instant must no longer be used.
    ScopedTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(matching.fireDate(kStart), Calendar().dateFromComponents(matching.dateComponents()))
        << "after a zone change the wall time is kept, in the new zone";
    EXPECT_EQ(NotificationTrigger::timeInterval(1).fireDate(kStart), kStart.addingTimeInterval(1));
}

TEST_F(NotificationSchedulerTest, ADueRequestGoesThroughTheDelegateToABannerWithItsSoundAndATapOpensIt)
{
    // In place before the request is added, so its 90 seconds count from kStart.
    VirtualClock clock(kStart);
    center.setDelegate(&delegate);
    center.addNotificationRequest(request("alarm", 90, "Early shift", "Clock-Alarm01.caf"));
    // The wake-up must be armed before time moves, since advancing the clock can only set off what
    // is already waiting on it.
    settle();
    clock.advance(89);
    DispatchQueue::main().runUntilIdle();
    EXPECT_TRUE(delegate.presented.isEmpty()) << "not due yet";
    // The player is shared and its list keeps growing, so only the entries after this count belong
    // to the alarm.
    const qsizetype soundsBefore = NotificationSoundPlayer::shared().requestedSounds().size();
    clock.advance(1);
    ASSERT_TRUE(bannerShows("Early shift"));
    EXPECT_EQ(delegate.presented, QStringList{"alarm"});
    EXPECT_EQ(banner()->body(), "Body of alarm");
    EXPECT_EQ(NotificationSoundPlayer::shared().requestedSounds().mid(soundsBefore), QStringList{"Clock-Alarm01.caf"});
    EXPECT_TRUE(pendingIdentifiers().isEmpty()) << "a delivered request is no longer pending";
    tap(banner(), QPointF(20, 20));
    EXPECT_EQ(delegate.opened, QStringList{"alarm"});
    // The banner may be either destroyed or just hidden; both count as closed.
    EXPECT_TRUE(DispatchQueue::main().runUntil([&] { return !banner() || !banner()->isVisible(); }));
}

TEST_F(NotificationSchedulerTest, TheDelegateChoosesHowItIsPresentedAndAnUntappedBannerCloses)
{
    VirtualClock clock(kStart);
    delegate.options = NotificationPresentationOptions::Sound;
    center.setDelegate(&delegate);
    center.addNotificationRequest(request("quiet", 5));
    settle();
    clock.advance(6);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !delegate.presented.isEmpty(); }));
    // The delegate has answered by now; running the queue dry gives a banner the chance to appear
    // before its absence is checked.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(banner(), nullptr) << "sound only: no banner";
    EXPECT_EQ(delegate.presented, QStringList{"quiet"});

    delegate.options = NotificationPresentationOptions::Banner;
    center.addNotificationRequest(request("shown", 5, "Shown"));
    settle();
    clock.advance(6);
    ASSERT_TRUE(bannerShows("Shown"));
    // One second past the display time with no tap. The banner must go, and its closing must not
    // be reported to the delegate as an opening.
    clock.advance(NotificationBanner::kDisplaySeconds + 1);
    EXPECT_TRUE(DispatchQueue::main().runUntil([&] { return !banner() || !banner()->isVisible(); }));
    EXPECT_TRUE(delegate.opened.isEmpty());
}

TEST_F(NotificationSchedulerTest, RequestsThatFellDueWhileClosedAreShownOnceAtTheNextStart)
{
    {
        // Confined to this block so that the fixed time is lifted before the virtual clock starts.
        // The request is due at kStart + 60 and the next start is at kStart + 3600, so it is 3540
        // seconds overdue.
        ScopedNow then(kStart);
        center.addNotificationRequest(request("missed", 60, "Missed"));
        center.waitUntilStored();
    }
    center.reloadFromDisk(); // the process ended
    VirtualClock clock(kStart.addingTimeInterval(3600));
    center.setDelegate(&delegate);
    settle();
    clock.advance(1);
    ASSERT_TRUE(bannerShows("Missed"));
    EXPECT_EQ(delegate.presented, QStringList{"missed"});
    // The delivery has to be on disk before the second restart, or the request would be read back
    // as still pending.
    center.waitUntilStored();
    center.reloadFromDisk(); // and starts again
    center.setDelegate(&delegate);
    settle();
    // Goes beyond the longest wait the centre allows itself, so a request left over by mistake
    // would have come up by now.
    clock.advance(UserNotificationCenter::kLongestWaitSeconds + 1);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(delegate.presented, QStringList{"missed"}) << "shown once";
}

TEST_F(NotificationSchedulerTest, WithoutASessionBusABackgroundRequestStillShowsItsBanner)
{
    // Nothing listens at this address, so the desktop's service cannot be reached and the window's
    // banner is the only way left.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus");
    VirtualClock clock(kStart);
    center.setDelegate(&delegate);
    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
    center.addNotificationRequest(request("offline", 10, "Offline"));
    settle();
    clock.advance(11);
    EXPECT_TRUE(bannerShows("Offline"));
    // The application's state is carried by these notifications and outlasts the test, so the
    // return to the foreground is announced in its usual order.
    NotificationCenter::defaultCenter().post(ApplicationWillEnterForegroundNotification);
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

// Runs on a private session bus (dbus-run-session, see CMakeLists.txt); skipped elsewhere.
class DesktopNotificationsTest : public NotificationSchedulerTest {
protected:
    // GTEST_SKIP returns from SetUp at once and the test body is not run, but the inherited
    // TearDown still is. That works without a window because it touches only the centre.
    void SetUp() override
    {
        if (qEnvironmentVariable("KORVANE_PRIVATE_BUS") != "1")
            GTEST_SKIP() << "needs the private bus of dbus-run-session";
        NotificationSchedulerTest::SetUp();
    }
};

// Shown once: in the window while the user looks at it, by the desktop otherwise.
TEST_F(DesktopNotificationsTest, AWindowWithoutTheFocusLeavesADueRequestToTheDesktopAlone)
{
    // Registered before any request falls due, so that the service's name has an owner when the
    // centre calls it.
    FakeNotificationService service;
    ASSERT_TRUE(service.isRegistered());
    VirtualClock clock(kStart);
    center.setDelegate(&delegate);
    // Only the focus is given up here: the window stays visible and no move to the background is
    // announced.
    NotificationCenter::defaultCenter().post(ApplicationWillResignActiveNotification);
    center.addNotificationRequest(request("aside", 5, "Aside"));
    settle();
    clock.advance(6);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !service.shown().isEmpty(); }));
    EXPECT_EQ(service.shown().front().summary, "Aside");
    // The condition is never true, so this simply keeps the queue running for 0.3, time enough for
    // an unwanted banner to show itself.
    DispatchQueue::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(banner(), nullptr) << "not also in the window";
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

TEST_F(DesktopNotificationsTest, InTheBackgroundADueRequestGoesToTheDesktopAndOpeningItBringsTheWindowForward)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.isRegistered());
    VirtualClock clock(kStart);
    center.setDelegate(&delegate);
    center.addNotificationRequest(request("in-front", 5, "In front"));
    settle();
    clock.advance(6);
    ASSERT_TRUE(bannerShows("In front"));
    // The same plain wait, here to let a call to the desktop arrive if one was wrongly made.
    DispatchQueue::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(service.shown().isEmpty()) << "in front, the banner is enough";

    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
    // Hidden so that the check for visibility at the end proves that opening the notification
    // brought the window back.
    window->hide();
    center.addNotificationRequest(request("behind", 5, "Behind"));
    settle();
    clock.advance(6);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !service.shown().isEmpty(); }));
    EXPECT_EQ(service.shown().front().summary, "Behind");
    EXPECT_EQ(service.shown().front().body, "Body of behind");
    EXPECT_TRUE(service.shown().front().actions.contains("default"));
    // The "In front" banner may still exist, but its title does not match, so it cannot be
    // mistaken for this one.
    EXPECT_FALSE(bannerShows("Behind")) << "shown once, by the desktop";

    // Reports the id that Notify returned and the "default" action found above. The signal travels
    // over the bus, so the delegate hears of it later and the test has to wait.
    service.userOpens(service.shown().front().id, "default");
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return delegate.opened.contains("behind"); }));
    EXPECT_TRUE(window->isVisible());
    NotificationCenter::defaultCenter().post(ApplicationWillEnterForegroundNotification);
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

} // namespace
