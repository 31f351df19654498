#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/settings/CalSyncSettingsViewController.h"
#include "Korvane/settings/SettingsViewController.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "Korvane/settings/UserListViewController.h"
#include "Korvane/shell/LocalNotificationManager.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/services/SupportService.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/WindowCapture.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/PendingNotificationRequests.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The window owns the navigation controller, which owns the screen. The raw pointers screen and
// navigation are therefore valid only from open() until the window is reset.
class SettingsScreenTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // Without animations, pushes, pops and sheets finish without waiting for a transition.
        ViewAnimation::setAnimationsEnabled(false);
        UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::Authorized);
        // The presenter is shared, so alerts recorded by an earlier test would otherwise still be
        // in its history.
        Presenter::shared().clearHistory();
    }
    void TearDown() override
    {
        // The window goes first, while the store its screens may use is still set up. The
        // interface style is set through a static call and outlives the window, so the dark theme
        // is undone before the next test.
        window.reset();
        Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
        KorvaneStoreFixture::TearDown();
    }

    void open()
    {
        // Both raw pointers are taken before ownership moves on: the screen goes into the
        // navigation controller, and that into the window. A failed assertion here leaves only
        // open(), not the calling test.
        auto made = SettingsViewController::viewController();
        screen = made.get();
        auto owned = std::make_unique<NavigationController>(std::move(made));
        navigation = owned.get();
        window = showWindow(std::move(owned));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    }

    // Returns null when the identifier has no index path, or when the table gives no cell for it.
    TableViewCell* cell(const QString& identifier)
    {
        const auto indexPath = SettingsViewController::indexPathForRowWithIdentifier(identifier);
        return indexPath ? screen->tableView()->cellForRowAtIndexPath(*indexPath) : nullptr;
    }
    // Reloads the table before reading, so the text reflects the store as it is now. Tests that
    // must prove the screen reloads by itself read cell() instead. A missing row gives a marker
    // text, so a comparison fails with a readable message and no null is followed.
    QString detail(const QString& identifier)
    {
        screen->tableView()->reloadData();
        TableViewCell* shown = cell(identifier);
        return shown ? shown->detailTextLabel()->text() : QStringLiteral("<no row>");
    }
    void tapRow(const QString& identifier)
    {
        TableViewCell* shown = cell(identifier);
        ASSERT_NE(shown, nullptr) << identifier.toStdString();
        tap(shown, QPointF(60, shown->height() / 2));
        // Work the tap put on the main queue, such as showing a sheet, is finished before the
        // caller looks for it.
        DispatchQueue::main().runUntilIdle();
    }
    // Picks an action of the sheet the row opened.
    void pickInSheet(const QString& row, const QString& title, const QString& expectedSheetTitle)
    {
        tapRow(row);
        AlertController* sheet = Presenter::shared().topAlert();
        ASSERT_NE(sheet, nullptr) << row.toStdString();
        EXPECT_EQ(sheet->title(), expectedSheetTitle);
        EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
        ASSERT_TRUE(sheet->tapButtonWithTitle(title)) << title.toStdString();
        DispatchQueue::main().runUntilIdle();
    }
    // Lists the sheet's buttons in order and closes it with Cancel, so nothing is chosen and the
    // row can be tapped again. Without a sheet the list is empty.
    QStringList sheetTitles(const QString& row)
    {
        tapRow(row);
        AlertController* sheet = Presenter::shared().topAlert();
        QStringList titles;
        // The conditional yields a temporary vector in both cases, and the loop keeps it alive
        // until it ends.
        for (const AlertController::Action& action : sheet ? sheet->actions() : std::vector<AlertController::Action>{})
            titles << action.title;
        if (sheet)
            sheet->tapButtonWithTitle(QStringLiteral("Cancel"));
        DispatchQueue::main().runUntilIdle();
        return titles;
    }

    std::unique_ptr<Window> window;
    SettingsViewController* screen = nullptr;
    NavigationController* navigation = nullptr;
};

// One row of the detail text table: the row's identifier, an action that puts a value into the
// store, and the text that must then appear.
struct DetailCase {
    const char* row;
    std::function<void()> store;
    const char* shown;
};

TEST_F(SettingsScreenTest, EveryDetailTextShowsTheStoredValue)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Builds the store step for a raw size number. The raw value is written past the repository,
    // so load() has to read it in before the screen can show it. The number is captured by value
    // because the closure runs long after this call has returned.
    const auto textSize = [&](qint64 raw) {
        return [&settings, &defaults, raw] {
            defaults.setInteger(QStringLiteral("textSize"), raw);
            settings.load();
        };
    };
    // Writes the sound's raw name straight to the defaults, which also allows a name the app does
    // not offer. No load() is needed for the row to follow it.
    const auto sound = [&](const char* raw) {
        return [&defaults, raw] { defaults.setString(QStringLiteral("shiftAlarmSound"), QString::fromUtf8(raw)); };
    };
    const DetailCase cases[] = {
        {"weekStart", [&] { settings.setWeekStart(0); }, "Sun"},
        {"weekStart", [&] { settings.setWeekStart(6); }, "Sat"},
        {"countryOfHoliday", [&] { settings.setCountryOfHoliday(QStringLiteral("japanese__ja")); }, "Japan"},
        {"countryOfHoliday", [&] { settings.setCountryOfHoliday(QStringLiteral("none")); }, "None"},
        {"shiftFontName", [] { StyleManager::shared().setShiftFontName(QStringLiteral("DejaVu Serif")); },
         "DejaVu Serif"},
        {"textSize", textSize(0), "Small"},
        {"textSize", textSize(1), "Medium"},
        {"textSize", textSize(2), "Large"},
        // The settings store reads a size it does not know as medium.
        {"textSize", textSize(5), "Medium"},
        {"theme", [&] { settings.setTheme(Theme::system); }, "System"},
        {"theme", [&] { settings.setTheme(Theme::light); }, "Light"},
        {"theme", [&] { settings.setTheme(Theme::dark); }, "Dark"},
        {"ShiftAlarmSound", sound("default_notification"), "Default"},
        {"ShiftAlarmSound", sound("Clock-Alarm01.caf"), "Alarm Clock 1"},
        {"ShiftAlarmSound", sound("Clock-Alarm02.caf"), "Alarm Clock 2"},
        {"ShiftAlarmSound", sound("Clock-Alarm03.caf"), "Alarm Clock 3"},
        {"ShiftAlarmSound", sound("Clock-Alarm04.caf"), "Alarm Clock 4"},
        {"ShiftAlarmSound", sound("Clock-Alarm05.caf"), "Alarm Clock 5"},
        {"ShiftAlarmSound", sound("bell.wav"), "Default"},
        {"NoteNotification", [&] { defaults.setBool(QStringLiteral("noteNotification"), true); }, "On"},
        {"NoteNotification", [&] { defaults.setBool(QStringLiteral("noteNotification"), false); }, "Off"},
        {"AppSettings", [] {}, ""},
    };
    // The screen is opened once and stays open; detail() reloads the table after each change of
    // the store.
    open();
    for (const DetailCase& c : cases) {
        c.store();
        EXPECT_EQ(detail(QString::fromLatin1(c.row)), QString::fromUtf8(c.shown)) << c.row << " " << c.shown;
    }
}

TEST_F(SettingsScreenTest, HeadersFootersAndVersionNameTheirPartsInTheUsersLanguage)
{
    open();
    TableView& table = *screen->tableView();
    QStringList headers;
    QStringList footers;
    // The titles are asked of the screen itself, so sections that are scrolled out of view are
    // covered too.
    for (int section = 0; section < table.numberOfSections(); ++section) {
        headers << screen->tableViewTitleForHeaderInSection(table, section);
        footers << screen->tableViewTitleForFooterInSection(table, section);
    }
    EXPECT_EQ(headers,
              (QStringList{"Calendar Settings", "Notifications and Alarms", "App Settings", "Additional Functions",
                           "Support"}));
    EXPECT_TRUE(footers[0].isEmpty() && footers[1].isEmpty() && footers[4].isEmpty());
    EXPECT_TRUE(footers[2].startsWith("Notification and calendar permissions")) << footers[2].toStdString();
    EXPECT_TRUE(footers[3].startsWith("Copies your shifts")) << footers[3].toStdString();
    // The sections are numbered 0 to 4, so 5 is one past the last and must give an empty title.
    EXPECT_TRUE(screen->tableViewTitleForHeaderInSection(table, 5).isEmpty());

    const Bundle& bundle = Bundle::mainBundle();
    EXPECT_EQ(screen->versionLabel()->text(),
              "version " + bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString() + "-"
                  + bundle.objectForInfoDictionaryKey("CFBundleVersion").toString());
    EXPECT_TRUE(screen->versionLabel()->isVisible());

    // The old screen is destroyed before the locale changes, and open() builds a new one whose
    // texts are looked up in Japanese.
    window.reset();
    setLocale(QStringLiteral("ja_JP"));
    open();
    EXPECT_EQ(screen->title(), "設定");
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(*screen->tableView(), 1), "通知・アラーム");
    EXPECT_EQ(cell(QStringLiteral("theme"))->textLabel()->text(), "テーマ");
}

TEST_F(SettingsScreenTest, ChoosingDarkRepaintsEveryWindowAtOnceAndIsStored)
{
    open();
    // A second window with an empty screen shows that the theme reaches windows other than the one
    // where it was chosen.
    auto other = showWindow(std::make_unique<NavigationController>(std::make_unique<ViewController>()));
    EXPECT_EQ(sheetTitles(QStringLiteral("theme")), (QStringList{"System", "Light", "Dark", "Cancel"}));
    const QRect background(20, 780, 350, 40);
    ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
    // Measured before the change, so the dark reading further down proves a repaint and not a
    // window that was dark from the start.
    EXPECT_GT(meanLightness(WindowCapture::shownImage(*window), background), 0.8);

    pickInSheet(QStringLiteral("theme"), QStringLiteral("Dark"), QStringLiteral("Select a Theme"));
    EXPECT_EQ(UserDefaultsRepository::shared().theme(), Theme::dark);
    // A separate repository has nothing in memory from the pick, so its theme can only come from
    // what was stored.
    UserDefaultsRepository stored;
    stored.load();
    EXPECT_EQ(stored.theme(), Theme::dark);
    EXPECT_EQ(detail(QStringLiteral("theme")), "Dark");
    for (Window* shown : {window.get(), other.get()}) {
        // The first paint may leave work on the main queue. Draining it and painting again makes
        // sure the captured image is the final one.
        ASSERT_TRUE(WindowCapture::paintAndWait(*shown, 5));
        DispatchQueue::main().runUntilIdle();
        ASSERT_TRUE(WindowCapture::paintAndWait(*shown, 5));
        EXPECT_LT(meanLightness(WindowCapture::shownImage(*shown), background), 0.1);
    }
    EXPECT_TRUE(screen->isAppeared()) << "the theme changes without leaving the screen";
}

// Makes players that record what they were asked, or fails as a missing audio output does.
// A preview keeps its player until its stop comes, which may be after the test that picked
// the sound has ended: the players share what they record, so a late stop writes nothing
// into a finished test's stack.
class FakeAudio {
public:
    // Keeps only a shared flag, so it stays usable after the FakeAudio that made it is gone. All
    // players of one FakeAudio set the same flag.
    struct Player : AudioPlayer {
        explicit Player(std::shared_ptr<bool> playing) : playing(std::move(playing)) {}
        void play() override { *playing = true; }
        void stop() override { *playing = false; }
        bool isPlaying() const override { return *playing; }
        std::shared_ptr<bool> playing;
    };
    explicit FakeAudio(bool fails = false)
    {
        // The factory holds a pointer to this object, so it must be removed before the object
        // ends, which the destructor does. The path is noted before the failure branch, so tests
        // can count attempts that produced no player.
        AudioPlayer::setFactory([this, fails](const QString& path, QString* error) -> std::unique_ptr<AudioPlayer> {
            paths << path;
            if (fails) {
                *error = QStringLiteral("There is no audio output.");
                // A null player together with an error text is how a factory reports that it could
                // not make one.
                return nullptr;
            }
            return std::make_unique<Player>(playing_);
        });
    }
    ~FakeAudio() { AudioPlayer::setFactory({}); }
    bool playing() const { return *playing_; }
    QStringList paths;

private:
    std::shared_ptr<bool> playing_ = std::make_shared<bool>(false);
};

TEST_F(SettingsScreenTest, AChosenSoundIsStoredAndPlaysForTwoSeconds)
{
    open();
    EXPECT_EQ(sheetTitles(QStringLiteral("ShiftAlarmSound")),
              (QStringList{"Default", "Alarm Clock 1", "Alarm Clock 2", "Alarm Clock 3", "Alarm Clock 4",
                           "Alarm Clock 5", "Cancel"}));
    FakeAudio audio;
    // Time has to be virtual before the sound is picked, because the pick is what starts the
    // two-second wait for the stop.
    VirtualTime time;
    pickInSheet(QStringLiteral("ShiftAlarmSound"), QStringLiteral("Alarm Clock 3"),
                QStringLiteral("Shift Alarm Sound"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftAlarmSound"), "Clock-Alarm03.caf");
    EXPECT_EQ(detail(QStringLiteral("ShiftAlarmSound")), "Alarm Clock 3");
    ASSERT_EQ(audio.paths.size(), 1);
    EXPECT_EQ(audio.paths[0], Bundle::mainBundle().pathForResource("Clock-Alarm03", "caf"));
    EXPECT_FALSE(audio.paths[0].isEmpty()) << "the tone is in the bundle";
    EXPECT_TRUE(audio.playing());
    // 1.9 seconds is just short of the limit, and 0.2 more makes 2.1, just past it. The two checks
    // together pin the stop to around two seconds without any real waiting.
    time.advance(1.9);
    EXPECT_TRUE(audio.playing());
    time.advance(0.2);
    EXPECT_FALSE(audio.playing()) << "the preview stops after two seconds";

    pickInSheet(QStringLiteral("ShiftAlarmSound"), QStringLiteral("Default"), QStringLiteral("Shift Alarm Sound"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftAlarmSound"), "default_notification");
    // The count is still 1 from the earlier pick, so choosing the default asked for no further
    // player.
    EXPECT_EQ(audio.paths.size(), 1) << "the system's default sound has no file to play";
}

// Makes every write of the settings file fail while it lives, in a way that binds root too:
// a folder stands where the file goes, so the rename onto it fails. lift() ends it early.
class RefusedSettingsFile {
public:
    // Moves the real file aside as .kept and puts a folder in its place. The subfolder keeps that
    // folder from being empty, so it cannot be cleared away as an empty directory could.
    RefusedSettingsFile()
    {
        // Read before it is blocked: a folder found at the first read would be set aside.
        UserDefaults::standardUserDefaults().hasKey(QStringLiteral("theme"));
        QFile::rename(path(), path() + ".kept");
        QDir().mkpath(path() + "/inside");
    }
    ~RefusedSettingsFile() { lift(); }
    // A copy would carry its own lifted_ flag and put the file back while the original still
    // expects it to be blocked.
    RefusedSettingsFile(const RefusedSettingsFile&) = delete;
    RefusedSettingsFile& operator=(const RefusedSettingsFile&) = delete;

    // Puts the real file back. The folder must be removed first, because QFile::rename does not
    // replace something that already exists. The flag makes a second call do nothing, so the
    // destructor leaves the file alone after an early lift.
    void lift()
    {
        if (lifted_)
            return;
        lifted_ = true;
        QDir(path()).removeRecursively();
        QFile::rename(path() + ".kept", path());
    }

    static QString path() { return FileManager::preferencesDirectory() + "/standard.json"; }
    // What the settings file holds, read as another program would.
    static QJsonObject written()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    // Files beside the settings file left by writes: temporary files, copies.
    static QStringList leftBeside()
    {
        return QDir(FileManager::preferencesDirectory())
            .entryList({QStringLiteral("standard.json.*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

private:
    bool lifted_ = false;
};

// The user changes settings while the settings file cannot be written: told once, in their
// language, why; the screen keeps what they chose, nothing half-written is left, and once the
// cause is gone the next change writes every value kept meanwhile.
TEST_F(SettingsScreenTest, ARefusedSettingsFileIsToldOnceAndTheNextChangeWritesEverythingKept)
{
    using Message = RecordedUserMessages::Message;
    struct Case {
        const char* locale;
        Theme theme;
        NotificationSound sound;
        QString told;
    } cases[] = {
        {"en_US", Theme::dark, NotificationSound::alarm_2,
         "Your latest settings could not be saved.\nThe file could not be written. (Is a directory)\nThey stay in "
         "effect while the app is open and are saved with the next setting you change once this works again."},
        {"ja_JP", Theme::light, NotificationSound::alarm_4,
         "最新の設定を保存できませんでした。\nファイルに書き込めませんでした。 (Is a directory)\n設定はアプリを開いて"
         "いる間有効で、保存できるようになってから次に設定を変えたときに一緒に保存されます。"},
    };
    // Looks texts up in the current locale, so the same steps can find the sheet buttons by their
    // keys in both languages.
    const auto text = [](const QString& key) { return Bundle::mainBundle().localizedString(key); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Each locale gets its own round: the previous window is closed and the fixture set up
        // anew before the locale changes. The first round repeats the setup the test already had.
        window.reset();
        SetUp();
        setLocale(QString::fromLatin1(c.locale));
        // Saving once makes sure a settings file with content exists to compare against. Sunday is
        // stored so that picking Monday later is a real change.
        UserDefaultsRepository::shared().setWeekStart(0);
        UserDefaultsRepository::shared().save();
        FakeAudio audio;
        RecordedUserMessages messages;
        open();
        const QJsonObject before = RefusedSettingsFile::written();
        ASSERT_FALSE(before.isEmpty());
        {
            RefusedSettingsFile refused;
            LogCapture log;
            // The two picks cause two writes, and both are refused. That gives two warnings in the
            // log but one message to the user.
            pickInSheet(QStringLiteral("theme"), text(c.theme.rawValue()), text(QStringLiteral("SelectTheme")));
            pickInSheet(QStringLiteral("ShiftAlarmSound"), text(c.sound.rawValue()),
                        text(QStringLiteral("ShiftAlarmSound")));
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{Message::Kind::Error, c.told}}))
                << "told once, however often the file refuses";
            EXPECT_EQ(detail(QStringLiteral("theme")), text(c.theme.rawValue())) << "the choice stays in effect";
            EXPECT_EQ(detail(QStringLiteral("ShiftAlarmSound")), text(c.sound.rawValue()));
            EXPECT_EQ(log.lines(Log::Level::Warning).filter("user defaults not written").size(), 2)
                << "every refused write is logged";
            // The block has to end before the file is read, since written() would find only the
            // folder until then.
            refused.lift();
            EXPECT_EQ(RefusedSettingsFile::written(), before) << "a refused write leaves the file as it was";
            EXPECT_EQ(RefusedSettingsFile::leftBeside(), QStringList()) << "nor anything beside it";
        }

        tapRow(QStringLiteral("weekStart"));
        ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
        auto* picker = qobject_cast<SelectValueViewController*>(navigation->topViewController());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(settle([&] { return picker->isAppeared(); }));
        // Row 1 is Monday, stored as 1. This is the first change after the file became writable,
        // so it must also carry the theme and sound chosen earlier.
        tap(picker->tableView()->cellForRowAtIndexPath({0, 1}), QPointF(60, 20));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));

        const QJsonObject after = RefusedSettingsFile::written();
        EXPECT_EQ(after.value("weekStart").toInteger(), 1);
        EXPECT_EQ(after.value("theme").toString(), c.theme.rawValue()) << "kept while refused, written now";
        EXPECT_EQ(after.value("shiftAlarmSound").toString(), c.sound.rawValue());
        // The write that succeeds adds no further message to the one from the refusal.
        EXPECT_EQ(messages.messages().size(), 1u);
    }
}

TEST_F(SettingsScreenTest, APlayerThatCannotBeMadeIsOnlyLogged)
{
    open();
    FakeAudio audio(true);
    LogCapture log;
    pickInSheet(QStringLiteral("ShiftAlarmSound"), QStringLiteral("Alarm Clock 5"),
                QStringLiteral("Shift Alarm Sound"));
    // One attempt was made and failed, yet the checks below find the choice stored all the same.
    EXPECT_EQ(audio.paths.size(), 1);
    EXPECT_TRUE(log.contains("AVAudioPlayer error")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("shiftAlarmSound"), "Clock-Alarm05.caf");
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr) << "nothing is shown to the user";
}

TEST_F(SettingsScreenTest, NoteNotificationsAreSwitchedOnAndOffByTheSheet)
{
    open();
    pickInSheet(QStringLiteral("NoteNotification"), QStringLiteral("On"), QStringLiteral("Note Notifications"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("noteNotification"));
    EXPECT_EQ(detail(QStringLiteral("NoteNotification")), "On");
    pickInSheet(QStringLiteral("NoteNotification"), QStringLiteral("Off"), QStringLiteral("Note Notifications"));
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey("noteNotification"));
    // Switching off stores an explicit false; the key is not removed.
    EXPECT_TRUE(UserDefaults::standardUserDefaults().hasKey("noteNotification"));
    EXPECT_EQ(detail(QStringLiteral("NoteNotification")), "Off");
}

TEST_F(SettingsScreenTest, NoteNotificationsSwitchedOnAnnounceTomorrowsNoteInTheNextBackgroundPass)
{
    // The clock is fixed on 27 June, so the note on the 28th is tomorrow's whatever day the test
    // runs.
    ScopedNow now(localDate(2024, 6, 27, 10, 0));
    addNote(QDate(2024, 6, 28), {.text = "Dentist"});
    UserNotificationCenter& center = UserNotificationCenter::current();
    center.removeAllPendingNotificationRequests();
    open();
    pickInSheet(QStringLiteral("NoteNotification"), QStringLiteral("On"), QStringLiteral("Note Notifications"));
    LocalNotificationManager::shared().scheduleShiftAndNoteNotifications();
    // Requests are stored asynchronously, so reading them without this wait could miss the new
    // one.
    center.waitUntilStored();
    QStringList announced;
    for (const NotificationRequest& request : pendingNotificationRequests())
        announced << request.identifier + " " + request.content.body;
    // The identifier ends in the note's date, 20240628. Comparing the whole list also shows that
    // nothing else was scheduled.
    EXPECT_EQ(announced, QStringList{"KVNNotificationIDNote20240628 Dentist"});
    // The notification center is shared, so the request is removed and the removal waited for
    // before other tests run.
    center.removeAllPendingNotificationRequests();
    center.waitUntilStored();
}

TEST_F(SettingsScreenTest, TheWeekStartPickerIsConfiguredAndItsPickShowsOnReturn)
{
    UserDefaultsRepository::shared().setWeekStart(1);
    open();
    tapRow(QStringLiteral("weekStart"));
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    auto* picker = qobject_cast<SelectValueViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titles(), (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // The stored value doubles as the row number, counted from Sunday as 0: 1 selects Mon, and the
    // tap on row 3 below gives Wed.
    EXPECT_EQ(picker->selectedIndex(), 1u);
    EXPECT_EQ(picker->propertyName(), "weekStart");
    EXPECT_EQ(picker->title(), "First Day of the Week");
    ASSERT_TRUE(settle([&] { return picker->isAppeared(); }));
    tap(picker->tableView()->cellForRowAtIndexPath({0, 3}), QPointF(60, 20));
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    // The cell is read directly, because detail() would reload the table itself and hide a screen
    // that failed to.
    EXPECT_EQ(cell(QStringLiteral("weekStart"))->detailTextLabel()->text(), "Wed")
        << "the table was read again when the settings came back";
}

// Adds a local HTTPS server that answers the holiday request with a fixture, and records messages
// meant for the user. Both members exist before SetUp() runs, so the server can be checked and
// given its reply before any screen opens.
class SettingsRegionTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate";
        service.configure(true, 2);
        service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});
    }
    LoopbackHolidayService service;
    RecordedUserMessages messages;
};

TEST_F(SettingsRegionTest, AnUnknownRegionChecksRowZeroAndAPickRefreshesTheHolidays)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    settings.setCountryOfHoliday(QStringLiteral("atlantis__xx"));
    // A holiday that the refresh has to replace; finding its note again at the end would mean the
    // old list was kept.
    addHoliday(QDate(2024, 12, 31), QStringLiteral("old"));
    open();
    tapRow(QStringLiteral("countryOfHoliday"));
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    auto* picker = qobject_cast<SelectValueViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedIndex(), 0u);
    EXPECT_EQ(picker->titles(), settings.countriesNameForHolidays());
    EXPECT_EQ(picker->propertyName(), "countryOfHoliday");
    EXPECT_EQ(picker->title(), "Public Holidays");

    // The picker's rows follow the order of countries(), so the position in that list is also the
    // row to tap.
    const int japan = int(settings.countries().indexOf(QStringLiteral("japanese__ja")));
    ASSERT_TRUE(settle([&] { return picker->isAppeared(); }));
    int announced = 0;
    QObject observer;
    // The observer is in place before the tap, so an announcement that comes quickly is still
    // counted.
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                    [&](const Notification&) { ++announced; });
    tap(picker->tableView()->cellForRowAtIndexPath({0, japan}), QPointF(60, 20));
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    EXPECT_EQ(cell(QStringLiteral("countryOfHoliday"))->detailTextLabel()->text(), "Japan");
    // The holidays arrive after the screen is back, so the checks on the request and the stored
    // events wait for the announcement.
    ASSERT_TRUE(settle([&] { return announced > 0; }));
    EXPECT_EQ(service.server()->requests().size(), 1);
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(controller.allHolidayEvents().isEmpty());
    for (KVNEvent* holiday : controller.allHolidayEvents())
        EXPECT_NE(holiday->note(), QStringLiteral("old"));
}

TEST_F(SettingsScreenTest, RowsLeadToTheirScreensAndServices)
{
    // The handler reports success without opening anything. The one it replaces is kept and put
    // back at the end, because the opener is shared.
    URLOpener::Handler previous = URLOpener::shared().setHandler(
        [](const QUrl&, URLOpener::Completion done) { done(true); });
    // The shared services may already hold entries from earlier tests, so only the increase is
    // checked.
    const qsizetype openedBefore = URLOpener::shared().openedURLs().size();
    const size_t helpCentresBefore = SupportService::shared().helpCenterRequests().size();
    open();

    tapRow(QStringLiteral("AppSettings"));
    ASSERT_EQ(URLOpener::shared().openedURLs().size(), openedBefore + 1);
    EXPECT_EQ(URLOpener::shared().openedURLs().last(), URLOpener::openSettingsURL());

    tapRow(QStringLiteral("SupportPage"));
    EXPECT_EQ(SupportService::shared().helpCenterRequests().size(), helpCentresBefore + 1);
    // Two controllers on the stack mean the settings screen plus the one just pushed. Each visit
    // pops back and waits for the settings to appear before the next tap.
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));

    tapRow(QStringLiteral("Contact"));
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));

    tapRow(QStringLiteral("iOSCalSync"));
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    EXPECT_NE(qobject_cast<CalSyncSettingsViewController*>(navigation->topViewController()), nullptr);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));

    // These rows present a navigation controller over the settings instead of pushing onto the
    // stack. The result is null while nothing is presented, so it also serves as the condition to
    // wait for.
    const auto presentedTop = [&]() -> ViewController* {
        auto* presented = qobject_cast<NavigationController*>(screen->presentedViewController());
        return presented ? presented->topViewController() : nullptr;
    };
    for (const QString& row : {QStringLiteral("shiftFontName"), QStringLiteral("textSize")}) {
        tapRow(row);
        ASSERT_TRUE(settle([&] { return presentedTop() != nullptr; })) << row.toStdString();
        EXPECT_NE(qobject_cast<ShiftFontSelectViewController*>(presentedTop()), nullptr);
        screen->dismissViewControllerAnimated(false);
        // The next row can be tapped only once the presented screen is gone.
        ASSERT_TRUE(settle([&] { return screen->presentedViewController() == nullptr; }));
    }
    tapRow(QStringLiteral("UserList"));
    ASSERT_TRUE(settle([&] { return presentedTop() != nullptr; }));
    EXPECT_NE(qobject_cast<UserListViewController*>(presentedTop()), nullptr);
    URLOpener::shared().setHandler(previous);
}

} // namespace
