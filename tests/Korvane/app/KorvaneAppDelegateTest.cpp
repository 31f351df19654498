// The application's delegate as the life cycle drives it: what a launch starts and shows, the
// background and foreground work, opened files and links, and the support desk.

#include "Korvane/app/KorvaneAppDelegate.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/services/SupportDeskSettings.h"
#include "Korvane/shell/LocalNotificationManager.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualClock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MediationPrivacySettings.h"
#include "platform/services/MobileAds.h"
#include "platform/services/SupportService.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/system/WidgetCenter.h"
#include "platform/ui/ApplicationLifeCycle.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/NotificationBanner.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/PendingNotificationRequests.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/RefusingStore.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The support desk test puts these three values into the environment and later searches the log
// for them, so they must not occur in ordinary log lines.
const QString kAppId = QString(48, 'a');
const QString kClientId = SupportService::clientIdPrefix + QString(20, '0');
const QString kDesk = QStringLiteral("https://desk.example.org");

// What the life cycle tells a delegate, in order.
class LifeCycleLog : public ApplicationDelegate {
public:
    // Steps compare this list as a whole, so an extra, missing or reordered call fails; whoever
    // reuses the log between steps has to clear it first.
    QStringList calls;
    bool didFinishLaunching() override { return true; }
    void didBecomeActive() override { calls.append("didBecomeActive"); }
    void willResignActive() override { calls.append("willResignActive"); }
    void didEnterBackground() override { calls.append("didEnterBackground"); }
    void willEnterForeground() override { calls.append("willEnterForeground"); }
    void willTerminate() override { calls.append("willTerminate"); }
    bool openURL(const QUrl&) override { return false; }
};

// Each test gets a fresh delegate bound to a visible window, an own home and an empty list of
// pending notifications. Much of what the delegate touches is shared by the process (notification
// centre, HUD history, interface style), so SetUp and TearDown clean it on both sides. Tests call
// the delegate's life cycle methods directly and then read the results from those shared objects.
class KorvaneAppDelegateTest : public KorvaneStoreFixture {
protected:
    // Warnings of a start in a test's home (the remote configuration is not fetched, a refused
    // save) stay here unless a test looks at them itself.
    LogCapture startLog;

    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the store is there during the
        // whole of this class's own preparation and cleaning.
        KorvaneStoreFixture::SetUp();
        useTemporaryHome();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        center.removeAllPendingNotificationRequests();
        // Waiting here lets the removal finish before the test schedules anything, so that it
        // cannot mix with the test's own requests.
        center.waitUntilStored();
        // A plain controller is the root on purpose of the launch test, which expects
        // mainDrawerController() to be null for a root that is no drawer.
        window.setRootViewController(std::make_unique<ViewController>());
        window.makeKeyAndVisible();
        delegate.setWindow(&window);
    }
    void TearDown() override
    {
        LocalNotificationManager::shared().setKeepsScheduled(false);
        ProgressHUD::dismiss();
        center.removeAllPendingNotificationRequests();
        center.waitUntilStored();
        // The style belongs to the application and not to this fixture's window; without the reset
        // a test that chose dark would colour the tests after it.
        Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
        KorvaneStoreFixture::TearDown();
    }

    static std::vector<NotificationRequest> pending()
    {
        // The centre is asked to finish storing before the list is read, otherwise requests added
        // a moment ago could be absent from it.
        UserNotificationCenter::current().waitUntilStored();
        return pendingNotificationRequests();
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        // EXPECT is used because ASSERT cannot return from a function with a value. The QFile
        // closes when the function returns, so the bytes are written out before a caller opens the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Stores a pattern starting at 9:00 whose alarm rings the given minutes earlier: 30 gives
    // 8:30. It is saved before it is returned. Every call adds another pattern, even under the
    // same name.
    KVNShiftPattern* alarmedPattern(int alarmMinutes)
    {
        KVNShiftPattern* pattern = addPattern({.name = "Early", .start = "9:00"});
        pattern->setAlarm(true);
        pattern->setAlarmMinute(alarmMinutes);
        controller.save();
        return pattern;
    }
    bool hudShows(Presenter::HUDState state, const QString& status)
    {
        // The history is searched rather than the HUD's present state, so a status that was soon
        // replaced by the next one is still found. The main queue runs meanwhile, as imports
        // report through it. Callers that repeat a status must clear the history first, or an old
        // record answers for the new one.
        return DispatchQueue::main().runUntil([&] {
            for (const auto& record : Presenter::shared().hudHistory()) {
                if (record.state == state && record.status == status)
                    return true;
            }
            return false;
        });
    }

    UserNotificationCenter& center = UserNotificationCenter::current();
    Window window;
    // Declared after the window, so it is destroyed first and the pointer given to setWindow()
    // never outlives its target during destruction.
    KorvaneAppDelegate delegate;
    QTemporaryDir files;
};

TEST_F(KorvaneAppDelegateTest, ALaunchOpensInTheStoredThemeStartsTheServicesAndCountsItself)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The counters may hold values from earlier launches, so the test keeps the starting numbers
    // and checks for a rise of one.
    const qint64 total = defaults.integerForKey(ADUtil::totalLaunchCountKey());
    const qint64 since = defaults.integerForKey(ADUtil::launchCountKey());
    const int analyticsStarts = Analytics::configureCount();
    // Ads and privacy calls are cleared instead, which lets the checks below expect exactly one
    // start and one call.
    MobileAds::shared().reset();
    MediationPrivacySettings::clearCalls();
    // The theme has to be stored before the launch, because the launch is what reads and applies
    // it.
    UserDefaultsRepository::shared().setTheme(Theme::dark);
    LogCapture log;

    EXPECT_TRUE(delegate.didFinishLaunching());
    EXPECT_TRUE(SystemColor::isDark()) << "the window opens in the stored theme";
    EXPECT_EQ(defaults.integerForKey(ADUtil::totalLaunchCountKey()), total + 1);
    EXPECT_EQ(defaults.integerForKey(ADUtil::launchCountKey()), since + 1)
        << "the launch counts towards the full-screen ad's turn";
    EXPECT_EQ(Analytics::configureCount(), analyticsStarts + 1);
    // This must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(MediationPrivacySettings::calls().size(), 1u);
    EXPECT_EQ(MediationPrivacySettings::calls()[0].network, ADUtil::advertiserTrackingNetwork());
    EXPECT_EQ(MobileAds::shared().startCount(), 1);
    EXPECT_EQ(MobileAds::shared().applicationVolume(), 0.1) << "ads play quietly";
    EXPECT_TRUE(MobileAds::shared().applicationMuted());
    // The load is awaited on the main queue; it need not have happened by the time
    // didFinishLaunching() returns.
    EXPECT_TRUE(DispatchQueue::main().runUntil([] { return !MobileAds::shared().loads().empty(); }))
        << "the app-open ad is loaded";
    EXPECT_TRUE(ProgressHUD::isHapticsEnabled());
    EXPECT_TRUE(log.contains("Running on Device"));
    EXPECT_EQ(delegate.mainDrawerController(), nullptr) << "the root is no drawer";
    EXPECT_EQ(UserNotificationCenter::current().delegate(), &LocalNotificationManager::shared())
        << "a notification delivered at start is handled";
    // TearDown() above resets the applied style but not the stored theme, so the test puts that
    // back itself.
    UserDefaultsRepository::shared().setTheme(Theme::system);
}

TEST_F(KorvaneAppDelegateTest, TheStoredThemeDarkensEveryWindowAndSystemFollowsTheDesktop)
{
    Window second;
    second.makeKeyAndVisible();
    // Storing a theme is separate from applying it: each change here is followed by
    // updateUserInterfaceStyle(), which carries the stored value over to SystemColor.
    UserDefaultsRepository::shared().setTheme(Theme::dark);
    delegate.updateUserInterfaceStyle();
    EXPECT_EQ(SystemColor::interfaceStyle(), SystemColor::InterfaceStyle::Dark);
    EXPECT_TRUE(SystemColor::isDark());
    UserDefaultsRepository::shared().setTheme(Theme::system);
    delegate.updateUserInterfaceStyle();
    // Here the style is compared and not isDark(), whose answer under Unspecified depends on the
    // desktop the test runs on.
    EXPECT_EQ(SystemColor::interfaceStyle(), SystemColor::InterfaceStyle::Unspecified);
    UserDefaultsRepository::shared().setTheme(Theme::light);
    delegate.updateUserInterfaceStyle();
    EXPECT_FALSE(SystemColor::isDark());
}

// The life cycle as the window's own events drive it: the focus going to another window and
// back is no trip to the background; minimising, hiding and closing are.
TEST(ApplicationLifeCycleTest, TheWindowsFocusAndVisibilityMapOntoThePhonesLifeCycle)
{
    Window window;
    window.makeKeyAndVisible();
    Window other;
    other.show();
    // A condition that is never true turns runUntil() into a fixed wait of 0.2 seconds. It comes
    // before the life cycle object is made, so these first activations do not end up in the log.
    DispatchQueue::main().runUntil([] { return false; }, 0.2); // the windows' own activations
    // The log is declared before the life cycle that reports to it and therefore outlives it.
    LifeCycleLog log;
    ApplicationLifeCycle lifeCycle(log, window);
    // The steps form one sequence: each starts in the state the previous one left, so "restored"
    // needs "minimised" before it. Reordering or removing a row changes what the following rows
    // should expect.
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList calls;
    } steps[] = {
        {"first activation", [&] { window.activateWindow(); }, {"didBecomeActive"}},
        {"another window in front", [&] { other.activateWindow(); }, {"willResignActive"}},
        {"back to the window", [&] { window.activateWindow(); }, {"didBecomeActive"}},
        {"minimised", [&] { window.showMinimized(); }, {"willResignActive", "didEnterBackground"}},
        {"restored",
         [&] {
             window.showNormal();
             window.activateWindow();
         },
         {"willEnterForeground", "didBecomeActive"}},
        {"hidden", [&] { window.hide(); }, {"willResignActive", "didEnterBackground"}},
        {"shown",
         [&] {
             window.show();
             window.activateWindow();
         },
         {"willEnterForeground", "didBecomeActive"}},
        {"closed",
         [&] {
             window.close();
             // The events of the close are given time to arrive before terminate() is called, so
             // that leaving the foreground is logged ahead of willTerminate.
             DispatchQueue::main().runUntil([] { return false; }, 0.2);
             lifeCycle.terminate();
         },
         {"willResignActive", "didEnterBackground", "willTerminate"}},
    };
    for (const Step& step : steps) {
        log.calls.clear();
        step.act();
        // The first wait ends as soon as the expected calls are there, or after two seconds. The
        // second, short one catches calls that come too many: without it "another window in front"
        // would pass on willResignActive even if didEnterBackground followed at once.
        DispatchQueue::main().runUntil([&] { return log.calls == step.calls; }, 2);
        DispatchQueue::main().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(log.calls, step.calls) << step.name;
    }
    EXPECT_EQ(lifeCycle.state(), ApplicationLifeCycle::State::Terminated);
    // Later tests of this process start with a window in front.
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

TEST_F(KorvaneAppDelegateTest, TheAppOpenAdGreetsAStartOrAReturnFromTheBackgroundNotAFocusReturn)
{
    UserDefaults::standardUserDefaults().setInteger(ADUtil::totalLaunchCountKey(), 20);
    // The rows share one delegate and run in order. What separates the second from the third is
    // didEnterBackground() between resigning and becoming active; only with it is the ad asked for
    // again.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool asksForAd;
    } steps[] = {
        {"the start", [&] { delegate.didBecomeActive(); }, true},
        {"the focus back from another window",
         [&] {
             delegate.willResignActive();
             delegate.didBecomeActive();
         },
         false},
        {"back from the background",
         [&] {
             delegate.willResignActive();
             delegate.didEnterBackground();
             delegate.willEnterForeground();
             delegate.didBecomeActive();
         },
         true},
    };
    for (const Step& step : steps) {
        // A new capture for each step keeps the ad line of the start from counting for the focus
        // return, which expects none.
        LogCapture log;
        step.act();
        EXPECT_EQ(log.contains("App open ad"), step.asksForAd) << step.name;
    }
}

TEST_F(KorvaneAppDelegateTest, BackgroundSchedulesAndSavesAndForegroundKeepsWhatIsPending)
{
    // At 10:00 on 27 June the alarm of the next day's shift, 9:00 less 30 minutes, lies 22.5 hours
    // ahead and can be scheduled. With the real date it would be long past.
    ScopedNow now(localDate(2024, 6, 27, 10, 0));
    addShift(alarmedPattern(30), QDate(2024, 6, 28));
    // The reload count keeps growing over the process, so it is compared with its value before the
    // step.
    const int reloads = WidgetCenter::shared().reloadAllCount();
    LogCapture log;
    delegate.didEnterBackground();
    // The shift's identifier carries the start of the shift, 28 June at 9:00, and not the alarm's
    // 8:30. The comparison also fixes the order, with the reminder after the shift.
    const QStringList scheduled{"KVNNotificationIDShift20240628090000", LocalNotificationManager::reminderIdentifier};
    QStringList identifiers;
    for (const NotificationRequest& request : pending())
        identifiers.append(request.identifier);
    EXPECT_EQ(identifiers, scheduled);
    EXPECT_EQ(WidgetCenter::shared().reloadAllCount(), reloads + 1);
    EXPECT_TRUE(log.contains("applicationDidEnterBackground"));

    delegate.willEnterForeground();
    // The queue is emptied first, so that work the return to the foreground may have queued has
    // run before the list is read again.
    DispatchQueue::main().runUntilIdle();
    identifiers.clear();
    for (const NotificationRequest& request : pending())
        identifiers.append(request.identifier);
    EXPECT_EQ(identifiers, scheduled) << "the alarms stay pending while the window is in front";
}

TEST_F(KorvaneAppDelegateTest, OpenedFilesAndLinks)
{
    RecordedUserMessages messages;
    // The same bytes are written under three names, so a difference in the outcome can come from
    // the extension alone.
    const QByteArray share = fixture("share-may-2024-three-patterns.json");
    const QString json = writeFile("Shifts-Aiko-2024-5.json", share);
    const QString kvna = writeFile("Shifts-Aiko-2024-5.kvna", share);
    const QString capitals = writeFile("Shifts-Aiko-2024-5.JSON", share);
    // "handled" is what openURL() returns and "imports" whether the address leads to a month being
    // read. They differ for the plain widget link, which is handled without an import. The
    // capitals row pins the extension check as case-sensitive.
    struct Case {
        const char* name;
        QUrl url;
        bool handled;
        bool imports;
    } cases[] = {
        {".json", QUrl::fromLocalFile(json), true, true},
        {".kvna", QUrl::fromLocalFile(kvna), true, true},
        {"extension in capitals", QUrl::fromLocalFile(capitals), false, false},
        {"widget", QUrl("TodayWidget://open"), true, false},
        {"widget with a .json path", QUrl("TodayWidget://" + json), true, true},
        {"no scheme", QUrl("Shifts"), false, false},
        {"another scheme", QUrl("https://example.org/"), false, false},
    };
    for (const Case& c : cases) {
        Presenter::shared().clearHistory();
        // Rows import the same month again; emptying the store gives each of them the same start.
        wipeStore();
        // Logged events pile up over the rows, so clicks are counted before and after and the
        // difference is checked.
        const auto before = Analytics::loggedEvents();
        const auto widgetClicks = std::count(before.begin(), before.end(), Analytics::Event{"widget_click", {}});
        EXPECT_EQ(delegate.openURL(c.url), c.handled) << c.name << " " << c.url.toString().toStdString();
        const auto clicks = Analytics::loggedEvents();
        // QUrl turns schemes into lower case, hence "todaywidget" for TodayWidget. A widget link
        // with a .json path goes the way of a file and adds no click: the expected difference is 1
        // for the plain widget link and 0 for the other rows.
        EXPECT_EQ(std::count(clicks.begin(), clicks.end(), Analytics::Event{"widget_click", {}}) - widgetClicks,
                  c.url.scheme() == "todaywidget" && !c.imports ? 1 : 0)
            << c.name;
        if (!c.imports) {
            EXPECT_TRUE(Presenter::shared().hudHistory().empty()) << c.name;
            continue;
        }
        // Both the interim and the final status are looked up in the history, so it does not
        // matter that the second has replaced the first.
        EXPECT_TRUE(hudShows(Presenter::HUDState::Status, "Saving…")) << c.name;
        EXPECT_TRUE(hudShows(Presenter::HUDState::Success, "Aiko's shifts were saved.")) << c.name;
    }
    // Results of good imports go to the HUD; no separate message may appear for any row.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(KorvaneAppDelegateTest, APersonWithoutANameIsToldOfInAWholeSentence)
{
    const QByteArray share = fixture("share-may-2024-three-patterns.json");
    const struct {
        const char* locale;
        const char* name;
        const char* status;
    } cases[] = {
        {"en_US", "", "The shifts were saved."},
        {"en_US", "  ", "The shifts were saved."},
        {"ja_JP", "", "シフトを保存しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + std::string(" '") + c.name + "'");
        // The locale is set before the file is opened, because the sentence is composed during the
        // import.
        setLocale(c.locale);
        wipeStore();
        Presenter::shared().clearHistory();
        QByteArray nameless = share;
        nameless.replace("\"name\": \"Aiko\"", QByteArray("\"name\": \"") + c.name + "\"");
        // Guards the replacement above: if the fixture's spelling or spacing changed, nothing
        // would be replaced and the row would import Aiko instead of a person without a name.
        ASSERT_NE(nameless, share);
        EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(writeFile("Shifts--2024-5.json", nameless))));
        EXPECT_TRUE(hudShows(Presenter::HUDState::Success, QString::fromUtf8(c.status)));
    }
}

TEST_F(KorvaneAppDelegateTest, ABadShareFileChangesNothingAndSaysWhy)
{
    RecordedUserMessages messages;
    const QByteArray share = fixture("share-may-2024-three-patterns.json");
    // The dump taken here is compared with one after the three failures, so even a partly imported
    // month would show.
    const QByteArray before = storeDump().toUtf8();
    // openURL() returns true although the file does not exist: the result says the address was
    // taken on, and the failure is told to the user separately. This one comes through the HUD,
    // while the two readable but unusable files below come as messages.
    EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(files.filePath("missing.json"))));
    EXPECT_TRUE(
        hudShows(Presenter::HUDState::Error, "This file cannot be imported. It does not hold a month of shifts."))
        << "an unreadable file is refused in words";
    // Half of a valid share is no longer valid JSON, whereas the next file parses but does not
    // have the shape of a month. Both must end in the same text.
    EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(writeFile("cut.json", share.left(share.size() / 2)))));
    EXPECT_TRUE(
        delegate.openURL(QUrl::fromLocalFile(writeFile("hostile.json", "[2024, 5, {\"name\": \"';DROP TABLE\"}]"))));
    // Two messages are expected for three files, as the missing one was already reported by the
    // HUD.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return messages.messages().size() == 2; }));
    for (const auto& message : messages.messages())
        EXPECT_EQ(message.text, "This file cannot be imported. It does not hold a month of shifts.");
    EXPECT_EQ(storeDump().toUtf8(), before);

    setLocale("ja_JP");
    // Without this the search would run over the English records as well; the Japanese text must
    // come from the new attempt.
    Presenter::shared().clearHistory();
    EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(files.filePath("missing.kvna"))));
    EXPECT_TRUE(
        hudShows(Presenter::HUDState::Error, "このファイルは読み込めません。シフトのデータが含まれていません。"));
}

// A received month is said saved once the store file holds it, so a kill right after
// loses nothing. A file that refuses it is said instead, and the next save that succeeds
// writes it.
TEST_F(KorvaneAppDelegateTest, AReceivedMonthIsSaidSavedOnlyOnceTheFileHoldsIt)
{
    RecordedUserMessages messages;
    const QByteArray share = fixture("share-may-2024-three-patterns.json");
    const QString path = writeFile("Shifts-Aiko-2024-5.json", share);
    // Counts the events that belong to the user named Aiko, joined through the user's primary key,
    // so shifts of the owner would not be counted.
    const QString aikosShifts = "SELECT COUNT(*) FROM KVNEvent JOIN KVNUser ON KVNEvent.user = KVNUser.Z_PK "
                                "WHERE KVNUser.name = 'Aiko'";
    // The sixth element of the share, index 5, is the array of events. Its length is the number of
    // rows the file must hold after a successful import, so the expectation follows the fixture.
    const QString inDocument = QString::number(QJsonDocument::fromJson(share).array().at(5).toArray().size());
    {
        // The refusal lasts for this block; the same import is repeated after it, when saving
        // works again.
        RefusingStore readOnly(RefusingStore::Refusal::ReadOnly);
        EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(path)));
        // The refused save leads to two messages, and the one about the received month comes last.
        // The HUD must show no success at any point, and the file must hold no row.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return messages.messages().size() == 2; }));
        EXPECT_EQ(messages.messages().back().text, "Aiko's shifts were received but could not be saved.");
        for (const auto& record : Presenter::shared().hudHistory())
            EXPECT_NE(record.state, Presenter::HUDState::Success) << record.status.toStdString();
        EXPECT_EQ(fileRows(aikosShifts), QStringList{"0"});
    }
    EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(hudShows(Presenter::HUDState::Success, "Aiko's shifts were saved."));
    // The first attempt's month was received but not written. An equal count shows that the second
    // attempt neither lost events nor stored them twice.
    EXPECT_EQ(fileRows(aikosShifts), QStringList{inDocument});
    EXPECT_EQ(messages.messages().size(), 2u);
}

TEST_F(KorvaneAppDelegateTest, TheOwnersOwnFileIsRefused)
{
    RecordedUserMessages messages;
    // The export needs a shift of the owner in May 2024. Note the argument order of
    // getJsonDataAtMonth(): month first, then year.
    addShift(addPattern({.name = "Early"}), QDate(2024, 5, 3));
    const auto own = controller.getJsonDataAtMonth(5, 2024);
    ASSERT_TRUE(own);
    EXPECT_TRUE(delegate.openURL(QUrl::fromLocalFile(writeFile("own.json", *own))));
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return !messages.messages().empty(); }));
    EXPECT_EQ(messages.messages().front().text,
              "This is a month of your own shifts. It cannot be imported into your own calendar.");
}

TEST_F(KorvaneAppDelegateTest, TheSupportDeskKnowsTheOwnerByAnAnonymousNameAndNeverLogsItsSettings)
{
    // setupSupportDesk() takes its settings from the environment on each call, so these must be
    // set before the first one.
    qputenv("KORVANE_SUPPORT_APP_ID", kAppId.toUtf8());
    qputenv("KORVANE_SUPPORT_CLIENT_ID", kClientId.toUtf8());
    qputenv("KORVANE_SUPPORT_DESK_URL", kDesk.toUtf8());
    LogCapture log;
    delegate.setupSupportDesk();
    EXPECT_TRUE(SupportService::shared().isInitialized());
    EXPECT_EQ(SupportService::shared().identityName(), "iOS App User") << "the owner has the default name";
    owner()->setName("Ann");
    controller.save();
    // The identity is refreshed by setting up again: the new name of the owner is appended to the
    // default one, giving "iOS App User:Ann".
    delegate.setupSupportDesk();
    EXPECT_EQ(SupportService::shared().identityName(), "iOS App User:Ann");

    qputenv("KORVANE_SUPPORT_APP_ID", "not-hex");
    // A refused app ID after two successful setups must leave the service uninitialised rather
    // than running on the earlier settings.
    delegate.setupSupportDesk();
    EXPECT_FALSE(SupportService::shared().isInitialized());
    // The capture spans the three setups, including the refused one. The app ID is searched by its
    // first 16 characters, so a shortened copy in the log is found too.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kAppId.left(16)) || line.contains(kClientId) || line.contains("desk.example"))
            << line.toStdString();
    }
    // The environment is shared by the process; left in place, these would configure the desk for
    // later tests.
    qunsetenv("KORVANE_SUPPORT_APP_ID");
    qunsetenv("KORVANE_SUPPORT_CLIENT_ID");
    qunsetenv("KORVANE_SUPPORT_DESK_URL");
}

TEST_F(KorvaneAppDelegateTest, ThreeAnsweredRequestsGiveThreeTicketNotificationsUnderOneIdentifier)
{
    FileManager::createPrivateDirectory(FileManager::homeDirectory() + "/Support");
    // The request list knows r1 alone, while the updates name r1, r2 and r3. All three must be
    // announced, so an update does not depend on its request being in the list.
    ASSERT_TRUE(FileManager::writeAtomically(SupportService::requestsFilePath(),
                                             R"([{"id": "r1", "subject": "Hello", "text": "?", "status": "open"}])"));
    ASSERT_TRUE(FileManager::writeAtomically(SupportService::updatesFilePath(), R"({"r1": 1, "r2": 2, "r3": 1})"));
    LogCapture log;
    delegate.checkForTicketUpdates();
    // The line for r3 is awaited because it is the last to be logged; the other two are then
    // expected to be there already.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return log.contains("Request r3 has 1 updates"); }));
    EXPECT_TRUE(log.contains("Request r1 has 1 updates"));
    EXPECT_TRUE(log.contains("Request r2 has 2 updates"));
    // pending() waits for the centre to finish storing, so it is called before the success lines
    // are counted.
    const auto requests = pending();
    EXPECT_EQ(log.lines().filter("addTicketUpdateNotification succeeded!").size(), 3);
    // A request with a known identifier replaces the one before it. Three successful additions
    // therefore leave a single pending notification, the one for r3.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].identifier, LocalNotificationManager::ticketIdentifier);
    EXPECT_EQ(requests[0].content.userInfo.value("requestID"), "r3");
    EXPECT_FALSE(QFile::exists(SupportService::updatesFilePath())) << "answers are taken once";
}

TEST_F(KorvaneAppDelegateTest, RoundTripAStampedAlarmRingsAfterTheWindowIsLeft)
{
    // Unlike a fixed time, this clock can be moved forward, which lets the test reach the alarm
    // without waiting.
    VirtualClock clock(localDate(2024, 6, 27, 10, 0));
    addShift(alarmedPattern(30), QDate(2024, 6, 27)); // 9:00 has passed
    addShift(alarmedPattern(30), QDate(2024, 6, 28));
    delegate.didFinishLaunching();
    // Leaving the window, as the life cycle tells it (the offscreen window's own activation
    // must not bring it back meanwhile).
    delegate.willResignActive();
    delegate.didEnterBackground();
    center.waitUntilStored();
    DispatchQueue::main().runUntilIdle();
    // From 10:00 to 8:30 the next morning is 22.5 hours, or 81000 seconds. The clock first moves
    // 80999 and no banner may exist; the one second after that must bring it.
    clock.advance(22.5 * 3600 - 1);
    // Anything that fell due has to run before the check, otherwise a banner that came too early
    // would go unnoticed.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(window.findChild<NotificationBanner*>(), nullptr);
    clock.advance(1);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return window.findChild<NotificationBanner*>() != nullptr; }));
    EXPECT_EQ(window.findChild<NotificationBanner*>()->title(), "Shift Early in 30 minutes.");
}

} // namespace
