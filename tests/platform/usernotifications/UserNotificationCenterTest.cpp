/*
 * Exercises asking for notification permission, from the prompt to the answer kept for later
 * requests and the settings query. The center calls back off the main thread, so a test takes an
 * Answer from the fixture, passes one of its completions, and waits with settle() until it has
 * arrived before reading it. The center and the presenter outlive each test, so the kept status is
 * reset before and after, and open alerts are closed. Only a request made while no choice is kept
 * brings up the prompt.
 */
#include "platform/usernotifications/UserNotificationCenter.h"

#include "platform/foundation/FileManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <optional>

namespace {

using Status = NotificationAuthorizationStatus;

// What a completion was called with, and on which thread.
struct Answer {
    std::mutex mutex;
    std::optional<bool> granted;
    std::optional<Status> status;
    // Starts as true so that a completion that never ran fails the checks that it came off the
    // main thread.
    bool onMainThread = true;

    // The lambda keeps a pointer to this Answer, which must therefore outlive the request and stay
    // at its address.
    UserNotificationCenter::AuthorizationCompletion grantedCompletion()
    {
        return [this](bool value, std::optional<QString>) {
            std::lock_guard lock(mutex);
            // The value and the thread are written under one lock, so whoever sees the value
            // through arrived() finds onMainThread settled too.
            granted = value;
            onMainThread = QThread::currentThread() == qApp->thread();
        };
    }
    UserNotificationCenter::SettingsCompletion settingsCompletion()
    {
        return [this](NotificationSettings settings) {
            std::lock_guard lock(mutex);
            status = settings.authorizationStatus;
            onMainThread = QThread::currentThread() == qApp->thread();
        };
    }
    // Either kind of answer counts, so use a fresh Answer for each request; a reused one would
    // seem to have arrived at once.
    bool arrived()
    {
        std::lock_guard lock(mutex);
        return granted.has_value() || status.has_value();
    }
};

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        center.setAuthorizationStatus(Status::NotDetermined);
        window = showWindow(std::make_unique<ViewController>());
    }
    // A prompt a failed test left open is answered, so no request waits on into the next test
    // (the answers it reaches live as long as the fixture); an alert that will not close fails
    // the test here, within seconds.
    void TearDown() override
    {
        for (AlertController* alert : Presenter::shared().visibleAlerts())
            if (!alert->tapButtonWithTitle(PlatformText::text(PlatformText::Key::DontAllow)))
                alert->dismissViewControllerAnimated(false);
        EXPECT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; })) << "an alert stayed open";
        // Comes after the alerts are closed, because tapping Don't Allow above keeps Denied, which
        // would silence the next test's prompt.
        center.setAuthorizationStatus(Status::NotDetermined);
    }
    // Completions may come after a failed check ends the test: they answer into the fixture.
    Answer& answer() { return answers_.emplace_back(); }
    // Turns the asynchronous query into a plain call. If nothing arrives it returns NotDetermined,
    // but the failed expectation has marked the test by then.
    Status settingsStatus()
    {
        Answer& answer = this->answer();
        center.getNotificationSettings(answer.settingsCompletion());
        EXPECT_TRUE(settle([&] { return answer.arrived(); }));
        EXPECT_FALSE(answer.onMainThread);
        return answer.status.value_or(Status::NotDetermined);
    }

    UserNotificationCenter& center = UserNotificationCenter::current();
    std::unique_ptr<Window> window;
    // A deque, because emplace_back leaves references to its earlier elements valid, and pending
    // completions point at them.
    std::deque<Answer> answers_;
};

struct PromptCase {
    const char* button;
    bool granted;
    Status kept;
};

TEST_F(UserNotificationCenterTest, TheFirstRequestAsksTheUserAndLaterOnesAnswerTheKeptChoice)
{
    // The table below finds the buttons by their English titles.
    ScopedLocale english{QStringLiteral("en_US")};
    const PromptCase cases[] = {{"Allow", true, Status::Authorized}, {"Don't Allow", false, Status::Denied}};
    for (const auto& c : cases) {
        // The first round leaves Authorized behind; without this reset the second would be
        // answered with no prompt to tap.
        center.setAuthorizationStatus(Status::NotDetermined);
        Answer& first = answer();
        center.requestAuthorization(NotificationAuthorizationOptions::Alert | NotificationAuthorizationOptions::Sound,
                                    first.grantedCompletion());
        ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; })) << c.button;
        EXPECT_FALSE(first.arrived()) << "answered before the user chose";
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QString::fromUtf8(c.button))) << c.button;
        ASSERT_TRUE(settle([&] { return first.arrived(); })) << c.button;
        EXPECT_EQ(first.granted, c.granted) << c.button;
        EXPECT_FALSE(first.onMainThread) << c.button;
        EXPECT_EQ(settingsStatus(), c.kept) << c.button;

        Answer& later = answer();
        // Nobody taps a button for this request, so its arrival alone shows that the kept choice
        // answered it.
        center.requestAuthorization(NotificationAuthorizationOptions::Alert, later.grantedCompletion());
        ASSERT_TRUE(settle([&] { return later.arrived(); })) << c.button;
        EXPECT_EQ(later.granted, c.granted) << c.button;
        EXPECT_EQ(Presenter::shared().topAlert(), nullptr) << "asked twice: " << c.button;
    }
}

TEST_F(UserNotificationCenterTest, RequestsMadeWhileThePromptIsShownShareOneAnswer)
{
    Answer& first = answer();
    Answer& second = answer();
    center.requestAuthorization(NotificationAuthorizationOptions::Alert, first.grantedCompletion());
    center.requestAuthorization(NotificationAuthorizationOptions::Alert, second.grantedCompletion());
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    // Lets work still waiting on the main queue run, so that a second prompt, had one been queued,
    // would be up before the alerts are counted.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(Presenter::shared().visibleAlerts().size(), 1u);
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QStringLiteral("Allow")));
    // One tap has to reach both completions; waiting for only one would leave the other unchecked.
    ASSERT_TRUE(settle([&] { return first.arrived() && second.arrived(); }));
    EXPECT_EQ(first.granted, true);
    EXPECT_EQ(second.granted, true);
}

TEST_F(UserNotificationCenterTest, ThePromptSpeaksTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    Answer& answer = this->answer();
    center.requestAuthorization(NotificationAuthorizationOptions::Alert, answer.grantedCompletion());
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    AlertController* alert = Presenter::shared().topAlert();
    EXPECT_EQ(alert->title(), QStringLiteral("このアプリに通知の送信を許可しますか？"));
    EXPECT_NE(alert->buttonWithTitle(QStringLiteral("許可")), nullptr);
    // This is the refusing button, hence the false expected below.
    ASSERT_TRUE(alert->tapButtonWithTitle(QStringLiteral("許可しない")));
    ASSERT_TRUE(settle([&] { return answer.arrived(); }));
    EXPECT_EQ(answer.granted, false);
}

TEST_F(UserNotificationCenterTest, EveryStatusSetInTheSettingsIsReportedAndKeptPrivately)
{
    for (Status status : {Status::NotDetermined, Status::Denied, Status::Authorized, Status::Provisional}) {
        center.setAuthorizationStatus(status);
        EXPECT_EQ(settingsStatus(), status) << int(status);
        EXPECT_EQ(center.authorizationStatus(), status) << int(status);
    }
    // In Qt's permission flags 0x0077 covers the group's and others' read, write and execute bits.
    // A file its owner alone may read and write gives 0; one the group may read leaves 0x0040 and
    // fails.
    EXPECT_EQ(QFile::permissions(UserNotificationCenter::authorizationFilePath()) & 0x0077, QFileDevice::Permissions{});

    // The loop ended on Provisional, so this request is made under that status and must be granted
    // without a tap. Reordering the list would change what is tested here.
    Answer& provisional = answer();
    center.requestAuthorization(NotificationAuthorizationOptions::Alert, provisional.grantedCompletion());
    ASSERT_TRUE(settle([&] { return provisional.arrived(); }));
    EXPECT_EQ(provisional.granted, true);
}

TEST_F(UserNotificationCenterTest, AnUnreadableAnswerIsAskedAgain)
{
    // Denied is set first so that the NotDetermined expected below can come only from reading the
    // damaged file, not from the status SetUp left.
    center.setAuthorizationStatus(Status::Denied);
    ASSERT_TRUE(FileManager::writeAtomically(UserNotificationCenter::authorizationFilePath(), "{not json"));
    // Capturing starts before the query, since reading the file is what logs the message.
    LogCapture log;
    EXPECT_EQ(settingsStatus(), Status::NotDetermined);
    EXPECT_TRUE(log.contains(QStringLiteral("no known answer")));

    Answer& answer = this->answer();
    center.requestAuthorization(NotificationAuthorizationOptions::Alert, answer.grantedCompletion());
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QStringLiteral("Allow")));
    ASSERT_TRUE(settle([&] { return answer.arrived(); }));
    // The new choice has replaced the unreadable content, so the query finds a known status again.
    EXPECT_EQ(settingsStatus(), Status::Authorized);
}

} // namespace
