/*
 * Drives the calendar sync options and the calendar list as a user would, by taps, switches and
 * alert buttons, and then compares the screen with the stored settings and the event store. The
 * fixture opens the options inside a navigation controller in a real window, with a temporary home
 * and a fixed date. A choice on screen starts work on the manager's sync queue, whose results come
 * back through the main queue, so tests wait for both before they look. Access to the calendars
 * can be refused at will, and TearDown grants it again.
 */
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/settings/CalSyncSettingsViewController.h"
#include "Korvane/settings/CalendarFileCell.h"
#include "Korvane/settings/SelectCalendarViewController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedURLs.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

namespace {

UserDefaultsRepository& settings()
{
    return UserDefaultsRepository::shared();
}

KVNCalSyncManager& manager()
{
    return KVNCalSyncManager::sharedManager();
}

// Puts a marker on the serial queue: once it has run, all work queued before it is done. The main
// queue must keep running meanwhile, and is emptied afterwards for results posted back. The flag
// is atomic because the queue sets it while the main thread reads it.
void waitForSyncQueue()
{
    std::atomic<bool> reached{false};
    manager().syncQueue().async([&reached] { reached = true; });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&reached] { return reached.load(); }, 20));
    DispatchQueue::main().runUntilIdle();
}

// Base of the sync tests: a store with an owner, granted calendar access and all three copy
// options switched off. Tests call open() themselves, so they can first prepare what the screen is
// to find.
class CalSyncSettingsTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        // The temporary home comes before the base set-up, so that the store is opened there.
        useTemporaryHome();
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        // The presenter is shared by all tests, and alerts or messages of an earlier one would
        // otherwise be counted.
        Presenter::shared().clearHistory();
        // Asked in this home, the manager opens the event store of this home.
        bool answered = false;
        manager().getAuthorizationWithBlock([&answered](bool granted, std::optional<QString>) {
            EXPECT_TRUE(granted);
            answered = true;
        });
        // The block writes to a local variable, so the wait for its answer has to happen inside
        // this method.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&answered] { return answered; }));
        settings().setSyncMemoToCal(false);
        settings().setCalSyncUseAlarm(false);
        settings().setCalSyncAsAllDay(false);
    }
    void TearDown() override
    {
        // The screens go first, then the sync work they started is allowed to finish. Access is
        // granted again before the store is wiped, because a test may have ended with it refused.
        window.reset();
        waitForSyncQueue();
        EventStore::setFullAccessGranted(true);
        wipeStore();
        KorvaneStoreFixture::TearDown();
    }

    // Makes the options screen from its storyboard scene and waits until it has appeared. It may
    // be called again in one test: the new window replaces the old one, and cells, buttons or
    // controllers taken from the earlier screen must not be used any more.
    void open()
    {
        CalSyncSettingsViewController::registerScene();
        auto made = Storyboard::storyboardWithName(QStringLiteral("Main"))
                        .instantiateViewControllerWithIdentifier(CalSyncSettingsViewController::kSceneIdentifier);
        // The plain pointers are taken before ownership moves on: the navigation controller takes
        // the screen, and the window takes the navigation controller.
        screen = qobject_cast<CalSyncSettingsViewController*>(made.get());
        ASSERT_NE(screen, nullptr);
        auto owned = std::make_unique<NavigationController>(std::move(made));
        navigation = owned.get();
        window = showWindow(std::move(owned));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
        DispatchQueue::main().runUntilIdle();
    }
    TableViewCell* row(const QString& identifier)
    {
        // The identifier must belong to a row of this screen, since the index path is used without
        // a check.
        return screen->tableView()->cellForRowAtIndexPath(
            *CalSyncSettingsViewController::indexPathForRowWithIdentifier(identifier));
    }
    void tapRow(const QString& identifier)
    {
        tap(row(identifier), QPointF(40, 20));
        DispatchQueue::main().runUntilIdle();
    }
    // Returns once the list is on top and has appeared. The result is null when another screen is
    // there, so callers assert it before use.
    SelectCalendarViewController* openCalendarList()
    {
        tapRow(QStringLiteral("iOSCalSyncCalName"));
        EXPECT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
        auto* list = qobject_cast<SelectCalendarViewController*>(navigation->topViewController());
        EXPECT_TRUE(list && settle([&] { return list->isAppeared(); }));
        return list;
    }
    // Section 0 holds the row that stops the sync, section 1 the calendars. A choice leads back to
    // the options and starts sync work, and both are waited for, so the caller may check the store
    // at once.
    void tapListRow(SelectCalendarViewController* list, int section, int index)
    {
        tap(list->tableView()->cellForRowAtIndexPath({section, index}), QPointF(40, 20));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
        waitForSyncQueue();
    }
    EventCalendar defaultCalendar() const { return *EventStore().defaultCalendarForNewEvents(); }
    // Sets the target directly, without the screens, and returns when the copying this starts is
    // done.
    void syncInto(const EventCalendar& calendar)
    {
        manager().setSyncCalendar(calendar);
        waitForSyncQueue();
    }
    // The owner's shift and its mirror in the target calendar.
    KVNEvent* mirroredShift()
    {
        KVNEvent* shift = controller.createShiftEventWithUser(owner(), addPattern({.name = "Early"}), 2025, 5, 14);
        // Saving is what makes the mirror. It is looked up right after save() with no wait
        // between, so it has to exist by then.
        controller.save();
        EXPECT_TRUE(hasMirror(shift));
        return shift;
    }
    bool hasMirror(KVNEvent* shift) const { return hasMirror(shift->eventIdentifier()); }
    // An empty identifier means the shift has no mirror. Otherwise a new EventStore is asked, so
    // the answer rests on what is stored and not on the shift alone.
    static bool hasMirror(const QString& identifier)
    {
        return !identifier.isEmpty() && EventStore().eventWithIdentifier(identifier).has_value();
    }
    // The mirror identifier of the owner's shift as the store holds it now.
    QString storedMirrorIdentifier()
    {
        // The shift is fetched again on each call, because a sync replaces the identifier. The
        // result is empty when the owner has no shift in May 2025.
        const QList<KVNEvent*> shifts = KVNDataController::dataController()->shiftEventsWithUser(owner(), 2025, 5);
        return shifts.isEmpty() ? QString() : shifts.first()->eventIdentifier();
    }
    // Searches the titles of all alerts since the history was last cleared, also those already
    // closed. To prove that an alert came up anew, clear the history first.
    bool accessAlertShown() const
    {
        const auto& titles = Presenter::shared().alertTitles();
        return std::find(titles.begin(), titles.end(), QStringLiteral("No access to your calendars")) != titles.end();
    }

    // The same day as the shifts that the tests create, 14 May 2025.
    ScopedNow now{localDate(2025, 5, 14, 12)};
    std::unique_ptr<Window> window;
    // These two point into the window's controllers and are valid only as long as that window is.
    CalSyncSettingsViewController* screen = nullptr;
    NavigationController* navigation = nullptr;
};

TEST_F(CalSyncSettingsTest, WithoutBothNameAndIdentifierTheRowSaysNotSyncAndResyncIsOff)
{
    const struct {
        std::optional<QString> name;
        std::optional<QString> identifier;
        const char* shown;
    } cases[] = {
        {std::nullopt, std::nullopt, "Don't Sync"},
        {QStringLiteral("Work"), std::nullopt, "Don't Sync"},
        {std::nullopt, QStringLiteral("id-1"), "Don't Sync"},
        {QStringLiteral("Work"), QStringLiteral("id-1"), "Work"},
    };
    open();
    for (const auto& c : cases) {
        // The settings change behind the open screen, so it shows the new values only after
        // reloadData(), which brings the button up to date as well.
        settings().setCalSyncCalendarName(c.name);
        settings().setCalSyncCalendarID(c.identifier);
        screen->tableView()->reloadData();
        EXPECT_EQ(row(QStringLiteral("iOSCalSyncCalName"))->detailTextLabel()->text(), c.shown);
        // Both parts are needed: a name alone or an identifier alone leaves the button off, just
        // as it leaves the row on "Don't Sync".
        EXPECT_EQ(screen->syncButton()->isEnabled(), c.name && c.identifier) << c.shown;
        EXPECT_EQ(screen->syncButton()->text(), "Sync Again");
    }
    EXPECT_EQ(screen->title(), "Calendar Sync");
    EXPECT_EQ(row(QStringLiteral("GoogleCalSync"))->textLabel()->text(), "How to Sync with a Web Calendar");
}

// What the user needs to subscribe to the mirrored shifts in a calendar program.
class CalendarFileRowTest : public CalSyncSettingsTest {
protected:
    CalendarFileCell* fileRow()
    {
        // The cast is unchecked and holds only for this row, which is made with the file cell
        // class.
        return static_cast<CalendarFileCell*>(row(CalSyncSettingsViewController::kCalendarFileRow));
    }
    // The label carries zero-width spaces within the path, which cannot be seen but would make the
    // comparison fail. They are taken out of a copy, and the label stays as it is.
    static QString shownPath(const QLabel* label) { return label->text().remove(QChar(0x200B)); }
    // Looks at the latest message only. An empty string stands for no message as well as for one
    // in another state, so either fails against the expected text.
    QString lastHUD(Presenter::HUDState state) const
    {
        const auto& history = Presenter::shared().hudHistory();
        return history.empty() || history.back().state != state ? QString() : history.back().status;
    }
};

TEST_F(CalendarFileRowTest, WithoutACalendarThereIsNoFileToShowOrCopy)
{
    open();
    EXPECT_EQ(fileRow()->textLabel()->text(), "Calendar File");
    EXPECT_EQ(fileRow()->pathLabel()->text(),
              "Choose a calendar above: your shifts are then copied into its file, "
              "which any calendar program can subscribe to.");
    EXPECT_FALSE(fileRow()->showInFolderButton()->isEnabled());
    EXPECT_FALSE(fileRow()->copyPathButton()->isEnabled());
}

TEST_F(CalendarFileRowTest, TheChosenCalendarsFileIsShownItsFolderOpenedAndItsPathCopied)
{
    const EventCalendar chosen = defaultCalendar();
    // The file is checked before the screen is opened, so that the row is compared with a file
    // that really holds a mirrored shift.
    syncInto(chosen);
    mirroredShift();
    const QString path = EventStore::filePathOfCalendar(chosen.calendarIdentifier());
    ASSERT_TRUE(QFileInfo(path).isFile()) << "the mirrored shifts are in it";

    const struct {
        const char* locale;
        const char* caption;
        const char* showInFolder;
        const char* copyPath;
        const char* copied;
        const char* notOpened;
        const char* copy;
    } cases[] = {
        {"en_US", "Calendar File", "Show in Folder", "Copy Path", "Path copied",
         "The folder could not be opened. Copy the path and open it in your file manager.", "Copy"},
        {"ja_JP", "カレンダーファイル", "フォルダを表示", "パスをコピー", "パスをコピーしました",
         "フォルダを開けませんでした。パスをコピーしてファイルマネージャーで開いてください。", "コピー"},
    };
    const QString folder = QFileInfo(path).absolutePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale is set before the screen is made, so that its texts are looked up in that
        // language.
        setLocale(c.locale);
        open();
        CalendarFileCell* cell = fileRow();
        EXPECT_EQ(cell->textLabel()->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shownPath(cell->pathLabel()), path);
        EXPECT_EQ(cell->showInFolderButton()->text(), QString::fromUtf8(c.showInFolder));
        EXPECT_EQ(cell->copyPathButton()->text(), QString::fromUtf8(c.copyPath));

        // Takes the URLs that would go to the desktop and records them. It accepts them at first,
        // and with accepted set to false it plays a desktop that cannot open the folder.
        RecordedURLs opened;
        QTest::mouseClick(cell->showInFolderButton(), Qt::LeftButton);
        // The folder that contains the file is opened, not the calendar file itself.
        EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(Presenter::shared().topAlert(), nullptr) << "an opened folder needs no word";

        // No file manager: the user is told and offered the folder's path to copy.
        opened.accepted = false;
        const LogCapture log;
        QTest::mouseClick(cell->showInFolderButton(), Qt::LeftButton);
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() != nullptr; }, 5));
        AlertController* alert = Presenter::shared().topAlert();
        EXPECT_EQ(alert->title(), QString::fromUtf8(c.notOpened));
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields().front()->text(), folder);
        EXPECT_TRUE(alert->textFields().front()->isReadOnly());
        // Emptied before each copy, so that text from an earlier step or locale cannot pass for
        // the new one. The alert copies the folder, the button in the row the path of the file.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(alert->tapButtonWithTitle(QString::fromUtf8(c.copy)));
        ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() == nullptr; }, 5));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), folder);
        EXPECT_EQ(lastHUD(Presenter::HUDState::Success), QString::fromUtf8(c.copied));

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(cell->copyPathButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
        EXPECT_EQ(lastHUD(Presenter::HUDState::Success), QString::fromUtf8(c.copied));
    }
}

TEST_F(CalSyncSettingsTest, ASwitchIsStoredTheMomentItChanges)
{
    // One switch starts on and the others off, so the screen must read the stored values, and the
    // loop below tests switching in both directions.
    settings().setCalSyncUseAlarm(true);
    open();
    EXPECT_FALSE(screen->syncMemoToCalSwitch()->isChecked());
    EXPECT_TRUE(screen->alarmSwitch()->isChecked());
    const struct {
        Switch* box;
        std::function<bool(const UserDefaultsRepository&)> read;
    } switches[] = {
        {screen->syncMemoToCalSwitch(), [](const UserDefaultsRepository& s) { return s.syncMemoToCal(); }},
        {screen->alarmSwitch(), [](const UserDefaultsRepository& s) { return s.calSyncUseAlarm(); }},
        {screen->syncAsAllDaySwitch(), [](const UserDefaultsRepository& s) { return s.calSyncAsAllDay(); }},
    };
    for (const auto& s : switches) {
        const bool before = s.box->isChecked();
        s.box->click();
        // A second repository loads what has been written, which proves the value was saved and
        // not merely changed in the shared object. The shared one is checked after it.
        UserDefaultsRepository stored;
        stored.load();
        EXPECT_EQ(s.read(stored), !before) << "saved before the screen is left";
        EXPECT_EQ(s.read(settings()), !before);
    }
}

TEST_F(CalSyncSettingsTest, TheListOffersNotSyncAndTheWritableCalendarsChoosingOneStartsTheSync)
{
    // The shift exists before any calendar is chosen, so choosing one has something to copy.
    controller.createShiftEventWithUser(owner(), addPattern({.name = "Early"}), 2025, 5, 14);
    controller.save();
    open();
    SelectCalendarViewController* list = openCalendarList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Select a Calendar");
    TableViewCell* notSync = list->tableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(notSync->textLabel()->text(), "Don't Sync");
    EXPECT_EQ(notSync->accessoryType(), TableViewCell::AccessoryType::Checkmark);
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(1), int(list->calendars().size()));
    // Stays -1 if the default calendar is not offered, which the assertion after the loop catches
    // before the index is used.
    int target = -1;
    for (int index = 0; index < int(list->calendars().size()); ++index) {
        EXPECT_TRUE(list->calendars()[index].allowsContentModifications());
        if (list->calendars()[index] == defaultCalendar())
            target = index;
    }
    ASSERT_GE(target, 0);
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({1, target})->detailTextLabel()->text(),
              defaultCalendar().source().title());

    tapListRow(list, 1, target);
    EXPECT_EQ(settings().calSyncCalendarID(), defaultCalendar().calendarIdentifier());
    EXPECT_EQ(row(QStringLiteral("iOSCalSyncCalName"))->detailTextLabel()->text(), defaultCalendar().title());
    EXPECT_TRUE(screen->syncButton()->isEnabled());
    // The mirror is awaited through the stored shift, since it was created before the sync began
    // and gets its identifier only now.
    ASSERT_TRUE(settle([&] { return hasMirror(storedMirrorIdentifier()); }));
}

TEST_F(CalSyncSettingsTest, NotSyncAndABirthdayCalendarEachStopTheSyncAndRemoveTheMirrors)
{
    // Finds the birthday calendar of the store. Without one it returns a new calendar, which the
    // type check below turns into a clear failure.
    const auto birthdays = [] {
        for (const EventCalendar& calendar : EventStore().calendars())
            if (calendar.type() == CalendarType::Birthday)
                return calendar;
        return EventCalendar::newCalendar();
    };
    ASSERT_EQ(birthdays().type(), CalendarType::Birthday);
    // The first round chooses the row that stops the sync, the second the birthday calendar; both
    // must lead to the same end.
    for (const bool chooseBirthdays : {false, true}) {
        syncInto(defaultCalendar());
        KVNEvent* shift = mirroredShift();
        ASSERT_TRUE(hasMirror(shift));
        open();
        // The list is given its calendars by this function, which puts the birthday calendar among
        // them so that it can be tapped.
        auto list = std::make_unique<SelectCalendarViewController>([&] {
            return std::vector<EventCalendar>{birthdays(), defaultCalendar()};
        });
        SelectCalendarViewController* shown = list.get();
        navigation->pushViewController(std::move(list), false);
        ASSERT_TRUE(settle([&] { return shown->isAppeared(); }));
        // The list may order the calendars differently from the function above, so the row is
        // looked up.
        const int birthdayRow = shown->calendars()[0].type() == CalendarType::Birthday ? 0 : 1;
        if (chooseBirthdays)
            tapListRow(shown, 1, birthdayRow);
        else
            tapListRow(shown, 0, 0);
        EXPECT_FALSE(settings().calSyncCalendarID().has_value()) << chooseBirthdays;
        EXPECT_FALSE(manager().shouldSync());
        EXPECT_TRUE(EventStore().events(defaultCalendar()).empty()) << "the mirrors are gone";
        EXPECT_EQ(row(QStringLiteral("iOSCalSyncCalName"))->detailTextLabel()->text(), "Don't Sync");
        // The window is closed before the store is wiped, so no screen is left showing shifts or
        // calendars that are gone. The next round starts from an empty store.
        window.reset();
        wipeStore();
    }
}

TEST_F(CalSyncSettingsTest, CalendarsSortStablyBySourceAndOneWithoutASourceNamesItsType)
{
    const auto calendar = [](const char* title, const char* source) {
        EventCalendar made = EventCalendar::newCalendar();
        made.setTitle(QString::fromUtf8(title));
        if (*source)
            made.setSource(CalendarSource(QString::fromUtf8(source), QString::fromUtf8(source), SourceType::Local));
        return made;
    };
    // Without a source, "loose" comes first and shows its type, Local, instead. "a1" stays before
    // "a2" and "b1" before "b2", as in the input, because equal sources keep their order.
    const std::vector<EventCalendar> sorted = SelectCalendarViewController::sortedBySource(
        {calendar("b1", "B"), calendar("a1", "A"), calendar("b2", "B"), calendar("loose", ""), calendar("a2", "A")});
    QStringList titles;
    for (const EventCalendar& c : sorted)
        titles << c.title() + "/" + SelectCalendarViewController::detailText(c);
    EXPECT_EQ(titles, (QStringList{"loose/Local", "a1/A", "a2/A", "b1/B", "b2/B"}));
}

TEST_F(CalSyncSettingsTest, ResyncIsConfirmedThenRemovesAndCopiesAgain)
{
    syncInto(defaultCalendar());
    KVNEvent* shift = mirroredShift();
    // Kept as text, because the re-sync gives the shift another identifier.
    const QString firstMirror = shift->eventIdentifier();
    open();
    screen->syncButton()->click();
    DispatchQueue::main().runUntilIdle();
    AlertController* alert = Presenter::shared().topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Remove every copied entry and copy them again?");
    ASSERT_TRUE(alert->tapButtonWithTitle("Cancel"));
    // Waiting here gives a removal started in spite of the cancel the time to show up.
    waitForSyncQueue();
    EXPECT_TRUE(hasMirror(shift)) << "cancelled: nothing changes";

    screen->syncButton()->click();
    DispatchQueue::main().runUntilIdle();
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("Sync"));
    ASSERT_TRUE(settle([&] { return storedMirrorIdentifier() != firstMirror; }));
    // The wait above already ends when the identifier is empty, that is, between removal and new
    // copy. Only after the queue is through is the identifier read that counts.
    waitForSyncQueue();
    const QString secondMirror = storedMirrorIdentifier();
    EXPECT_NE(secondMirror, firstMirror) << "copied anew";
    EXPECT_TRUE(hasMirror(secondMirror));
    EXPECT_FALSE(EventStore().eventWithIdentifier(firstMirror).has_value());
    // One entry means that the old copy is gone and the shift was not copied twice.
    EXPECT_EQ(EventStore().events(defaultCalendar()).size(), 1u);
}

TEST_F(CalSyncSettingsTest, AResyncErrorReachesTheOverlayInTheUsersLanguage)
{
    const struct {
        const char* locale;
        const char* execute;
        const char* status;
    } cases[] = {
        {"en_US", "Sync",
         "Korvane may not use the device calendar. Allow calendar access in the settings to copy your shifts there."},
        {"ja_JP", "同期",
         "端末のカレンダーを使う許可がありません。シフトをコピーするには、設定でカレンダーへのアクセスを許可してくださ"
         "い。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setLocale(c.locale);
        // The round before ends with access refused, so it is granted again before the new target
        // is set and a shift is mirrored.
        wipeStore();
        EventStore::setFullAccessGranted(true);
        syncInto(defaultCalendar());
        mirroredShift();
        open();
        // Cleared once the screen is open, so that the first message to appear belongs to the
        // re-sync.
        Presenter::shared().clearHistory();
        // Withdrawn only now: with access refused at opening, the options would bring up their own
        // alert and cover the button's question.
        EventStore::setFullAccessGranted(false);
        LogCapture log;
        screen->syncButton()->click();
        DispatchQueue::main().runUntilIdle();
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QString::fromUtf8(c.execute)));
        ASSERT_TRUE(settle([] { return !Presenter::shared().hudHistory().empty(); }));
        waitForSyncQueue();
        const Presenter::HUDRecord last = Presenter::shared().hudHistory().back();
        EXPECT_EQ(last.state, Presenter::HUDState::Error);
        EXPECT_EQ(last.status, QString::fromUtf8(c.status));
        // The log line is the same in both languages; only the message to the user is translated.
        EXPECT_TRUE(log.contains("Store commit ERROR Access to calendars has not been granted."));
    }
}

// The chosen calendar was deleted on the device since the screen opened: the re-sync stops
// the sync, which the user reads once, and the screen then shows what is stored, no
// calendar, no file and nothing to sync again.
TEST_F(CalendarFileRowTest, AResyncIntoADeletedCalendarSaysOnceThatSyncingStoppedAndTheScreenFollows)
{
    const struct {
        const char* locale;
        const char* execute;
        const char* notSync;
    } cases[] = {
        {"en_US", "Sync", "Don't Sync"},
        {"ja_JP", "同期", "同期しない"},
    };
    // The data layer's notices on screen, as the application shows them.
    std::unique_ptr<KVNUserMessages> before = KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    // The handler installed above replaces the one in force, which is kept so that it can be put
    // back after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setLocale(c.locale);
        wipeStore();
        syncInto(defaultCalendar());
        mirroredShift();
        // The shift is first mirrored into a calendar that exists. Then the stored target is
        // changed to an identifier the event store does not know, while name and identifier are
        // both set, so the button stays enabled.
        settings().setCalSyncCalendarID(QStringLiteral("deleted-on-the-device"));
        settings().setCalSyncCalendarName(QStringLiteral("Work"));
        settings().save();
        open();
        ASSERT_TRUE(screen->syncButton()->isEnabled());
        Presenter::shared().clearHistory();

        screen->syncButton()->click();
        DispatchQueue::main().runUntilIdle();
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QString::fromUtf8(c.execute)));
        ASSERT_TRUE(settle([] { return !Presenter::shared().snackbarHistory().empty(); }));
        // Goes on after the first notice until both queues are empty, so that a second one would
        // be in the history when it is compared.
        waitForSyncQueue();
        DispatchQueue::main().runUntilIdle();

        const Bundle& bundle = Bundle::mainBundle();
        // The whole history is compared, so the notice must have come exactly once and name the
        // calendar, "Work".
        EXPECT_EQ(Presenter::shared().snackbarHistory(),
                  std::vector<QString>{bundle.localizedString(QStringLiteral("CalSyncCalendarGone")).arg("Work")});
        // Progress may have been taken down without a word; a message in any other state would
        // tell the user the same thing twice.
        for (const Presenter::HUDRecord& hud : Presenter::shared().hudHistory())
            EXPECT_EQ(hud.state, Presenter::HUDState::Dismissed) << "a second message: " << hud.status.toStdString();
        EXPECT_FALSE(settings().calSyncCalendarID().has_value());
        EXPECT_EQ(row(QStringLiteral("iOSCalSyncCalName"))->detailTextLabel()->text(), QString::fromUtf8(c.notSync));
        EXPECT_EQ(shownPath(fileRow()->pathLabel()), bundle.localizedString(QStringLiteral("NoCalendarFile")));
        EXPECT_FALSE(fileRow()->copyPathButton()->isEnabled());
        EXPECT_FALSE(screen->syncButton()->isEnabled());
    }
    // The handler is shared by the whole program, so later tests must find the earlier one again.
    KVNUserMessages::install(std::move(before));
}

class NewCalendarTest : public CalSyncSettingsTest {
protected:
    // Goes through the alert that asks for a name, checking its texts, and confirms it with OK.
    // Only the main queue is emptied afterwards, so a caller that expects a sync waits for the
    // sync queue itself.
    void create(SelectCalendarViewController* list, const QString& name)
    {
        list->addButtonTapped();
        DispatchQueue::main().runUntilIdle();
        AlertController* alert = Presenter::shared().topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "New Calendar");
        EXPECT_EQ(alert->message(), "Enter a name for the new calendar.");
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields()[0]->placeholderText(), "Calendar name");
        alert->textFields()[0]->setText(name);
        ASSERT_TRUE(alert->tapButtonWithTitle("OK"));
        DispatchQueue::main().runUntilIdle();
    }
    int calendarCount() const { return int(EventStore().calendars().size()); }
};

TEST_F(NewCalendarTest, ANewCalendarBecomesTheTarget)
{
    open();
    SelectCalendarViewController* list = openCalendarList();
    ASSERT_NE(list, nullptr);
    // Blanks and the tab at the ends are cut off, while the comma and the space within the name
    // stay: the calendar is found as "Shifts, mine".
    create(list, QStringLiteral("  Shifts, mine \t"));
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    waitForSyncQueue();
    const std::optional<EventCalendar> made = manager().getCalendarWithName(QStringLiteral("Shifts, mine"));
    ASSERT_TRUE(made.has_value());
    // QColor::name() writes its hex digits in lower case, while the calendar holds them in upper
    // case.
    EXPECT_EQ(made->color(), SystemColor::systemRed().name().toUpper());
    EXPECT_EQ(settings().calSyncCalendarID(), made->calendarIdentifier());
    EXPECT_EQ(row(QStringLiteral("iOSCalSyncCalName"))->detailTextLabel()->text(), "Shifts, mine");
}

TEST_F(NewCalendarTest, ABlankNameOrAFailedCreationLeavesTheTargetAloneWithAnError)
{
    open();
    SelectCalendarViewController* list = openCalendarList();
    ASSERT_NE(list, nullptr);
    const int before = calendarCount();
    const struct {
        const char* name;
        bool accessGranted;
        const char* error;
    } cases[] = {
        {"   ", true, "Please enter a name for the calendar."},
        {"", true, "Please enter a name for the calendar."},
        {" Work ", false, "The calendar could not be created."},
    };
    for (const auto& c : cases) {
        // Access is refused only while the calendar is being created. The list needed it to open,
        // and the checks after it read the store again.
        EventStore::setFullAccessGranted(c.accessGranted);
        create(list, QString::fromUtf8(c.name));
        EventStore::setFullAccessGranted(true);
        ASSERT_FALSE(Presenter::shared().hudHistory().empty());
        EXPECT_EQ(Presenter::shared().hudHistory().back().state, Presenter::HUDState::Error) << c.name;
        EXPECT_EQ(Presenter::shared().hudHistory().back().status, c.error);
        if (!c.accessGranted) {
            // The typed name is not lost: the user is asked again with it in the field.
            AlertController* again = Presenter::shared().topAlert();
            ASSERT_NE(again, nullptr) << c.name;
            ASSERT_EQ(again->textFields().size(), 1u);
            // The field holds the name with its blanks, as typed, and not the trimmed one.
            EXPECT_EQ(again->textFields()[0]->text(), QString::fromUtf8(c.name));
            ASSERT_TRUE(again->tapButtonWithTitle("Cancel"));
            DispatchQueue::main().runUntilIdle();
        }
        EXPECT_EQ(navigation->topViewController(), list) << "the list stays";
        // No target was set before, so a failed creation must not leave one behind.
        EXPECT_FALSE(settings().calSyncCalendarID().has_value());
        EXPECT_EQ(calendarCount(), before);
    }
}

TEST_F(CalSyncSettingsTest, RefusedAccessBringsTheAlertOnTheOptionsAndPopsTheList)
{
    // Refused before the screen opens, so that its first appearance already meets it.
    EventStore::setFullAccessGranted(false);
    open();
    EXPECT_TRUE(settle([&] { return accessAlertShown(); })) << "shown each time the options appear";
    Presenter::shared().topAlert()->tapButtonWithTitle("Cancel");
    DispatchQueue::main().runUntilIdle();
    // The history keeps closed alerts too, so it is emptied before each step; otherwise the first
    // alert would satisfy the checks that follow.
    Presenter::shared().clearHistory();

    tapRow(QStringLiteral("iOSCalSyncCalName"));
    EXPECT_TRUE(settle([&] { return accessAlertShown(); }));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no list without access";
    Presenter::shared().topAlert()->tapButtonWithTitle("Cancel");
    DispatchQueue::main().runUntilIdle();
    Presenter::shared().clearHistory();

    // Pushed directly, past the check behind the row, to show that the list itself also leaves
    // when access is refused. The count of 1 means that only the options are left.
    auto list = std::make_unique<SelectCalendarViewController>();
    navigation->pushViewController(std::move(list), false);
    EXPECT_TRUE(settle([&] { return navigation->viewControllers().size() == 1 && accessAlertShown(); }));
    // The options are either in front or covered by the alert they present, depending on how far
    // the presentation has come.
    EXPECT_TRUE(screen->isAppeared() || screen->presentedViewController());
}

} // namespace
