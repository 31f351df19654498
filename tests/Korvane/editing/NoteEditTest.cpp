/*
 * Drives the note editor as a user would and compares three results: the day's stored entry, its
 * mirror in the calendar store, and the notifications other screens hear. The fixture turns
 * calendar sync on, records each post and shows a month pager for the editor's sheet to open over.
 * Mirrors are written on the sync queue, so the helpers drain that queue before anything about a
 * mirror is read. A typical test stores a note with holdNote(), opens the sheet, edits, taps Done
 * and then looks at storedNote(), mirrorOf() and posts. Closing the sheet destroys the panel, so
 * identifiers needed afterwards are copied first.
 */
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/editing/IconSelectViewController.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/editing/PaddingLabel.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/KeyboardNotification.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/WindowCapture.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ColourfulPixels.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/RefusingStore.h"

#include <QTextDocument>

#include <atomic>

namespace {

constexpr int kYear = 2024;
constexpr int kMonth = 5;
constexpr int kDay = 12; // a Sunday

// One KVNNotificationNotedUpdated as the screens hear it.
struct NotedPost {
    // The address of the entry the post was about, null when the day has none. It is compared but
    // not dereferenced, so it may point to an entry deleted since.
    const void* object;
    bool adIsReady;
    bool operator==(const NotedPost&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const NotedPost& post, std::ostream* out)
{
    *out << "{" << post.object << ", AdIsReady " << post.adIsReady << "}";
}

// What a day's note entry holds.
struct StoredNote {
    QString note;
    QString icon;
    QString icon2;
    QString color;
    // QString treats null and empty as equal, so {} in an expected note matches a field stored
    // either way.
    bool operator==(const StoredNote&) const = default;
};

void PrintTo(const StoredNote& stored, std::ostream* out)
{
    *out << "{" << stored.note.toStdString() << "|" << stored.icon.toStdString() << "|" << stored.icon2.toStdString()
         << "|" << stored.color.toStdString() << "}";
}

// Members are public because the case tables call the helpers from lambdas that receive the
// fixture as a parameter.
class NoteEditTest : public KorvaneStoreFixture {
public:
    void SetUp() override
    {
        useTemporaryHome();
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        turnNoteSyncOn();
        // Starts listening only after sync has been set up and before the pager appears. A post
        // without AdIsReady counts as false, since a missing value converts to false.
        NotificationCenter::defaultCenter().addObserver(
            &listener, KVNNotificationNotedUpdated, [this](const Notification& notification) {
                posts.push_back({notification.object, notification.userInfo.value("AdIsReady").toBool()});
            });
        showMonthPager();
    }
    void TearDown() override
    {
        // The window goes first and the queue is drained next, so no mirror work is still under
        // way when the base fixture takes its store down.
        window.reset();
        waitForSyncQueue();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // Asks for calendar access, then names the default calendar as the target. The settings come
    // last, since the calendar is looked up only once access has been answered.
    void turnNoteSyncOn()
    {
        KVNCalSyncManager& sync = KVNCalSyncManager::sharedManager();
        // Atomic because the answer may arrive on another thread while this one runs the main
        // queue.
        std::atomic<bool> answered{false};
        sync.getAuthorizationWithBlock([&](bool, std::optional<QString>) { answered = true; });
        ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return answered.load(); }));
        const EventCalendar target = *EventStore().defaultCalendarForNewEvents();
        UserDefaultsRepository& settings = UserDefaultsRepository::shared();
        settings.setCalSyncCalendarID(target.calendarIdentifier());
        settings.setCalSyncCalendarName(target.title());
        settings.setSyncMemoToCal(true);
        ASSERT_TRUE(sync.shouldSync());
    }
    // Puts a marker behind the work already queued; once it has run, the blocks ahead of it have
    // had their turn. The main queue is then emptied as well, for anything those blocks sent back
    // to it.
    static void waitForSyncQueue()
    {
        std::atomic<bool> reached{false};
        KVNCalSyncManager::sharedManager().syncQueue().async([&reached] { reached = true; });
        DispatchQueue::main().runUntil([&reached] { return reached.load(); }, 20);
        DispatchQueue::main().runUntilIdle();
    }

    // The month pager of May 2024 fills the window's root screen, as the stamping screen
    // embeds it.
    void showMonthPager()
    {
        auto pager = std::make_unique<CalendarPageViewController>();
        // The user and the month are set before embedding, so the pager's view is first built for
        // May 2024.
        pager->setUser(owner());
        pager->setBaseYear(kYear);
        pager->setBaseMonth(kMonth);
        auto root = std::make_unique<ViewController>();
        root->embedChildViewController(std::move(pager), root->view(), QRectF(0, 0, Window::kWidth, Window::kHeight));
        window = std::make_unique<Window>();
        window->setSafeAreaInsets(QMarginsF(0, 47, 0, 34));
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    // Opens the sheet for the given person, or for the owner when none is given, and lays it out
    // so that frames can be read at once. A failed assertion leaves only this helper, not the
    // calling test.
    void open(KVNUser* person = nullptr)
    {
        panel = NoteEditViewController::show(NoteEditViewController::viewController(), window->rootViewController(),
                                             person ? person : owner(), kYear, kMonth, kDay);
        DispatchQueue::main().runUntilIdle();
        ASSERT_TRUE(panel);
        panel->view()->layoutIfNeeded();
    }
    // A stored note of the day, mirrored as the editor would store it.
    KVNEvent* holdNote(const StoredNote& values)
    {
        // The colour is no argument of the create call, so it is set afterwards and saved with the
        // rest. Waiting for the queue means the entry has its mirror's identifier by the time the
        // caller reads it.
        KVNEvent* entry = controller.createNoteEventWithUser(owner(), kYear, kMonth, kDay, 0, values.icon, 0,
                                                             values.icon2, values.note, true);
        entry->setColor(values.color);
        controller.save();
        waitForSyncQueue();
        return entry;
    }
    // Reads the entry through the data controller, not from the store file. No value means there
    // is no entry at all, which is different from an entry whose fields are empty.
    std::optional<StoredNote> storedNote()
    {
        KVNEvent* entry = controller.noteEventWithUser(owner(), kYear, kMonth, kDay);
        if (!entry)
            return std::nullopt;
        return StoredNote{entry->note(), entry->icon(), entry->icon2(), entry->color()};
    }
    // Waits for pending sync work first, so a mirror about to be written or removed is seen in its
    // final state. An empty identifier stands for no mirror and is not looked up.
    std::optional<CalendarEvent> mirrorOf(const QString& identifier)
    {
        waitForSyncQueue();
        return identifier.isEmpty() ? std::nullopt : EventStore().eventWithIdentifier(identifier);
    }

    // Types at the current caret without moving it. In a sheet just opened that is the start of
    // the text, so "!" typed into "Call mum" gives "!Call mum".
    void type(const QString& text)
    {
        panel->noteTextView()->setFocus();
        QTest::keyClicks(panel->noteTextView(), text);
    }
    void tapColor(int item) { panel->colorCollectionView()->tapItemAtIndexPath(IndexPath::forItem(item, 0)); }
    // The picker answers a tap on an emoji button as the emoji picker does.
    void pickEmoji(RaisedButton* button, const QString& emoji)
    {
        // The click comes first because it makes this button the selected one, which decides
        // whether the answer fills icon or icon2. An empty emoji stands for the picker's delete
        // action.
        QTest::mouseClick(button, Qt::LeftButton);
        if (emoji.isEmpty())
            panel->iconDeleted();
        else
            panel->emojiSelected(emoji);
    }
    // Returns after the main queue has run dry, by which time the sheet has closed and the panel
    // pointer is null.
    void tapDone()
    {
        QTest::mouseClick(panel->doneButton(), Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    // The header label holds HTML. Going through a document drops the markup and turns escaped
    // characters back, so "&lt;b&gt;" compares as "<b>".
    static QString plainText(const QLabel* label)
    {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }

    std::unique_ptr<Window> window;
    // Turns null by itself when the sheet destroys the panel, so tests can check for closing
    // without touching a dead object.
    QPointer<NoteEditViewController> panel;
    QObject listener;
    std::vector<NotedPost> posts;
};

// No value in held means the day starts without a note; no value in expected means it must end
// without one, and without a mirror.
struct SavingCase {
    const char* name;
    std::optional<StoredNote> held;
    std::function<void(NoteEditTest&, NoteEditViewController&)> edit;
    bool noticeShown;
    std::optional<StoredNote> expected;
};

// Done saves, then the sheet's removal saves again: every row posts twice, with the entry
// the panel holds in the end and "AdIsReady" as the notice showed.
TEST_F(NoteEditTest, SavingStoresUpdatesOrDeletesTheEntryAndItsMirror)
{
    const QString color3 = NoteEditViewController::noteColors().at(3);
    const SavingCase cases[] = {
        {"empty, none held", {}, [](NoteEditTest&, NoteEditViewController&) {}, false, {}},
        {"emptied, held",
         StoredNote{"Lunch", "🍺", "🎂", "e5ffe5"},
         [](NoteEditTest& t, NoteEditViewController& p) {
             // All four fields have to be emptied for the entry to go. The colour-only and
             // emoji-only rows below show that a single remaining value is enough to keep it.
             t.pickEmoji(p.emojiButton(), {});
             t.pickEmoji(p.emojiButton2(), {});
             p.noteTextView()->selectAll();
             QTest::keyClick(p.noteTextView(), Qt::Key_Delete);
             t.tapColor(0);
         },
         false,
         {}},
        {"text, none held",
         {},
         [](NoteEditTest& t, NoteEditViewController&) { t.type("Dentist"); },
         false,
         StoredNote{"Dentist", {}, {}, {}}},
        {"text, held", StoredNote{"Lunch", "🍺", {}, {}},
         [](NoteEditTest& t, NoteEditViewController& p) {
             // With everything selected, the first key typed replaces the old text. The emoji is
             // left alone and must survive the update.
             p.noteTextView()->selectAll();
             t.type("Dinner");
         },
         false, StoredNote{"Dinner", "🍺", {}, {}}},
        {"colour only",
         {},
         [](NoteEditTest& t, NoteEditViewController&) { t.tapColor(3); },
         false,
         StoredNote{{}, {}, {}, color3}},
        {"emoji only",
         {},
         [](NoteEditTest& t, NoteEditViewController& p) { t.pickEmoji(p.emojiButton(), "🎂"); },
         false,
         StoredNote{{}, "🎂", {}, {}}},
        {"text with the advertising notice shown",
         {},
         [](NoteEditTest& t, NoteEditViewController& p) {
             // Shown by hand; its visibility is what the posts must carry as AdIsReady.
             p.adLabel()->show();
             t.type("Gym");
         },
         true,
         StoredNote{"Gym", {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row left on the same day. The posts are cleared after that, so
        // only those of this row are counted.
        controller.deleteEvent(controller.noteEventWithUser(owner(), kYear, kMonth, kDay));
        controller.save();
        posts.clear();
        // Copied now, since the edit may delete the entry, and then only this identifier can still
        // find the mirror.
        const QString heldMirror = c.held ? holdNote(*c.held)->eventIdentifier() : QString();
        if (c.held) {
            ASSERT_TRUE(mirrorOf(heldMirror));
        }
        open();
        c.edit(*this, *panel);
        tapDone();

        EXPECT_FALSE(panel) << "the sheet is gone";
        EXPECT_EQ(storedNote(), c.expected);
        KVNEvent* entry = controller.noteEventWithUser(owner(), kYear, kMonth, kDay);
        // Uses the entry's own identifier while there is an entry, and the earlier one after a
        // deletion, where the lookup must find nothing. With no entry before or after, the
        // identifier is empty and no mirror is expected.
        const std::optional<CalendarEvent> mirror = mirrorOf(entry ? entry->eventIdentifier() : heldMirror);
        ASSERT_EQ(mirror.has_value(), c.expected.has_value());
        if (mirror) {
            EXPECT_EQ(mirror->notes(), c.expected->note);
            if (c.held) {
                EXPECT_EQ(mirror->eventIdentifier(), heldMirror) << "the mirror is updated, not replaced";
            }
        }
        // Built from the entry as it stands after closing, so a deleted or never created note is
        // expected as null. Both saves must report the same entry, which rules out a second one
        // made by the later save.
        const NotedPost post{entry, c.noticeShown};
        EXPECT_EQ(posts, (std::vector<NotedPost>{post, post}));
    }
}

TEST_F(NoteEditTest, OpeningAndClosingWithoutTypingCreatesNoEntryWhicheverWayTheSheetGoes)
{
    // Three routes out of an untouched sheet. Each has to post twice with a null entry, so neither
    // of the two saves may create an empty note.
    const std::pair<const char*, std::function<void(NoteEditTest&)>> ways[] = {
        {"done", [](NoteEditTest& t) { t.tapDone(); }},
        {"handle",
         [](NoteEditTest& t) {
             ButterflyHandleView* handle = t.panel->butterflyHandle();
             QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(handle->width() / 2, 10));
             DispatchQueue::main().runUntilIdle();
         }},
        {"drag down",
         [](NoteEditTest& t) {
             ButterflyHandleView* handle = t.panel->butterflyHandle();
             dragOnScreen(handle, QPoint(handle->width() / 2, 10), 500);
         }},
    };
    for (const auto& [name, close] : ways) {
        posts.clear();
        open();
        close(*this);
        EXPECT_FALSE(panel) << name;
        EXPECT_EQ(storedNote(), std::nullopt) << name;
        EXPECT_EQ(posts, (std::vector<NotedPost>{{nullptr, false}, {nullptr, false}})) << name;
    }
}

// A panel that is gone has its note in the store file, so a kill right after loses
// nothing. A file that refuses it is said, once a panel, and the next save that succeeds
// writes it.
TEST_F(NoteEditTest, AClosedPanelsNoteIsInTheFileOrTheUserIsToldItIsNot)
{
    // In place before the first save, so the empty list below shows that a successful save tells
    // the user nothing.
    RecordedUserMessages messages;
    const QString notes = "SELECT note FROM KVNEvent WHERE type = 1";
    open();
    type("Call mum");
    tapDone();
    // Reads the file by SQL, past the entries held in memory, which would show the text even if it
    // had not been written.
    EXPECT_EQ(fileRows(notes), QStringList{"Call mum"});
    EXPECT_TRUE(messages.messages().empty());

    // Writes to the store fail from here until lift(), while the entries in memory can still be
    // changed.
    RefusingStore readOnly(RefusingStore::Refusal::ReadOnly);
    open();
    type("!");
    tapDone();
    // Memory and file now differ on purpose: the edit is kept in the entry, while the row still
    // has the old text.
    EXPECT_EQ(storedNote(), (StoredNote{"!Call mum", {}, {}, {}})) << "kept";
    EXPECT_EQ(fileRows(notes), QStringList{"Call mum"});
    // Closing saves twice, yet there is one pair of messages and not two, because a panel reports
    // the failure once.
    ASSERT_EQ(messages.messages().size(), 2u) << "why the file refused it, then what";
    EXPECT_EQ(
        messages.messages().back(),
        (RecordedUserMessages::Message{RecordedUserMessages::Message::Kind::Error, "The note could not be saved."}));

    // No panel is open any more. The changed entry waits in memory, so a plain save of the context
    // is enough to bring the file up to date.
    readOnly.lift();
    EXPECT_TRUE(KVNCoreDataManager::sharedManager().saveContextToPersistentStore());
    EXPECT_EQ(fileRows(notes), QStringList{"!Call mum"});
}

TEST_F(NoteEditTest, EnteringTheBackgroundSavesAndKeepsTheSheet)
{
    open();
    type("Call mum");
    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(storedNote(), (StoredNote{"Call mum", {}, {}, {}}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->floatingPanelController()->state(), BottomSheetState::Full);
    // One save and so one post; the second belongs to the removal of the sheet, which does not
    // happen here.
    EXPECT_EQ(posts.size(), 1u);

    // The same sheet is still open with its caret after the typed text, so the mark lands at the
    // end.
    type("!");
    tapDone();
    EXPECT_EQ(storedNote(), (StoredNote{"Call mum!", {}, {}, {}})) << "the same entry, updated";
}

// The bar rings the chosen colour: none at first, then the tapped one, one ring at a time.
TEST_F(NoteEditTest, TheColourBarRingsTheChosenColour)
{
    open();
    // Returns the items with a ring. Unchosen cells have a border too, 1 wide, so a cell counts
    // only if its border is wider than that and in the tint colour.
    const auto ringed = [&] {
        CollectionView* bar = panel->colorCollectionView(); // the sheet shown now
        std::vector<int> items;
        for (int item = 0; item < bar->numberOfItemsInSection(0); ++item) {
            const CollectionViewCell* cell = bar->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
            if (cell->borderWidth() > 1 && cell->borderColor() == std::optional<QColor>(SystemColor::tint()))
                items.push_back(item);
        }
        return items;
    };
    // Item 0 is the cell for no colour, so a note without one has its ring there.
    EXPECT_EQ(ringed(), std::vector<int>{0}) << "no colour yet";
    type("Pay rent");
    tapColor(4);
    EXPECT_EQ(ringed(), std::vector<int>{4});
    tapColor(7);
    EXPECT_EQ(ringed(), std::vector<int>{7});
    tapDone();
    open();
    EXPECT_EQ(ringed(), std::vector<int>{7}) << "the stored colour when the sheet opens again";
}

// A cell's item is also its index in noteColors(): items 1 to 11 show the colours at 1 to 11, and
// item 0 clears. The colour at index 0 is therefore not on offer, which the count of zero below
// confirms.
TEST_F(NoteEditTest, TheColourBarOffersNoColourThenTheLastElevenAndClearsWithItsFirstCell)
{
    open();
    CollectionView* bar = panel->colorCollectionView();
    const QStringList& colors = NoteEditViewController::noteColors();
    ASSERT_EQ(bar->numberOfItemsInSection(0), 12);
    EXPECT_EQ(bar->cellForItemAtIndexPath(IndexPath::forItem(0, 0))->backgroundColor(), std::nullopt);
    std::vector<std::optional<QColor>> offered, expected;
    for (int item = 1; item < 12; ++item) {
        offered.push_back(bar->cellForItemAtIndexPath(IndexPath::forItem(item, 0))->backgroundColor());
        expected.push_back(UIColorUtil::colorWithHex(colors.at(item)));
    }
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), UIColorUtil::colorWithHex(colors.at(0))), 0);
    EXPECT_EQ(bar->cellForItemAtIndexPath(IndexPath::forItem(5, 0))->borderWidth(), 1);

    type("Pay rent");
    tapColor(4);
    EXPECT_EQ(panel->selectedColorHexString(), colors.at(4));
    // The chosen colour also becomes the text view's background; the stored string has no "#", so
    // the style sheet adds it.
    EXPECT_TRUE(panel->noteTextView()->styleSheet().contains("background: #" + colors.at(4)));
    tapColor(0);
    EXPECT_TRUE(panel->selectedColorHexString().isEmpty());
    // Saved after the colour was chosen and cleared again, so the entry must end up with an empty
    // colour and not the one at index 4.
    tapDone();
    EXPECT_EQ(storedNote(), (StoredNote{"Pay rent", {}, {}, {}}));
}

TEST_F(NoteEditTest, AStoredColourIsShownAndAPickOfTheSecondButtonFillsIcon2)
{
    // Only the first icon is held, which shows both states of a button side by side: an emoji as
    // title without an image, or an image without a title.
    holdNote({"Party", "🍺", {}, "e5e5ff"});
    open();
    EXPECT_EQ(panel->selectedColorHexString(), "e5e5ff");
    EXPECT_EQ(panel->emojiButton()->title(ControlState::Normal), "🍺");
    EXPECT_TRUE(panel->emojiButton()->image(ControlState::Normal).isNull());
    EXPECT_TRUE(panel->emojiButton2()->title(ControlState::Normal).isEmpty());
    EXPECT_FALSE(panel->emojiButton2()->image(ControlState::Normal).isNull()) << "the empty button's image";

    pickEmoji(panel->emojiButton2(), "🎉");
    EXPECT_EQ(panel->selectedEmojiButton(), panel->emojiButton2());
    EXPECT_EQ(panel->emojiButton2()->title(ControlState::Normal), "🎉");
    // Checked with the sheet still open and Done not tapped: a pick is saved by itself.
    EXPECT_EQ(storedNote(), (StoredNote{"Party", "🍺", "🎉", "e5e5ff"})) << "stored at once";

    pickEmoji(panel->emojiButton(), {});
    EXPECT_TRUE(panel->emojiButton()->title(ControlState::Normal).isEmpty());
    EXPECT_FALSE(panel->emojiButton()->image(ControlState::Normal).isNull());
    EXPECT_EQ(storedNote(), (StoredNote{"Party", {}, "🎉", "e5e5ff"}));
}

TEST_F(NoteEditTest, DeletingANoteLeavesNoEntryAndNoMirrorOnceTheSheetIsGone)
{
    // The identifier is taken before the deletion, after which the entry can no longer be asked
    // for it.
    const QString mirror = holdNote({"Dentist\n10:30", "🦷", {}, "ffe5e5"})->eventIdentifier();
    ASSERT_TRUE(mirrorOf(mirror));
    open();
    QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    AlertController* actions = Presenter::shared().topAlert();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->title(), "Select an action");
    ASSERT_TRUE(actions->tapButtonWithTitle("Delete Note"));
    DispatchQueue::main().runUntilIdle();
    // Fetched again because the first tap brought up a second alert; the earlier pointer belongs
    // to the one already answered.
    AlertController* confirm = Presenter::shared().topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Do you want to delete this note?");
    ASSERT_TRUE(confirm->tapButtonWithTitle("Yes"));
    DispatchQueue::main().runUntilIdle();

    EXPECT_FALSE(panel);
    EXPECT_EQ(storedNote(), std::nullopt);
    EXPECT_FALSE(mirrorOf(mirror));
    // The closing sheet still goes through its saves. Both have to report no entry, so the deleted
    // note is not written back from the text still in the panel.
    EXPECT_EQ(posts, (std::vector<NotedPost>{{nullptr, false}, {nullptr, false}}));
}

TEST_F(NoteEditTest, NoOnTheConfirmationKeepsTheNote)
{
    holdNote({"Dentist", {}, {}, {}});
    open();
    // Goes straight to the confirmation and passes over the action sheet, which the deletion test
    // already covers.
    panel->confirmDeleteNote();
    DispatchQueue::main().runUntilIdle();
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("No"));
    DispatchQueue::main().runUntilIdle();
    ASSERT_TRUE(panel);
    EXPECT_EQ(storedNote(), (StoredNote{"Dentist", {}, {}, {}}));
}

struct TitleCase {
    const char* locale;
    QString expected;
};

TEST_F(NoteEditTest, TheTitleIsTheShortDateAndTheLocalizedWeekday)
{
    for (const auto& c : {TitleCase{"en_US", "5/12/24 (Sun)"}, TitleCase{"ja_JP", "2024/05/12 (日)"}}) {
        // Comes before open(), since each sheet forms its title for the locale in force when it is
        // shown.
        setLocale(c.locale);
        open();
        EXPECT_EQ(panel->title(), c.expected) << c.locale;
        EXPECT_EQ(panel->dateLabel()->text(), c.expected) << c.locale;
        tapDone();
    }
}

TEST_F(NoteEditTest, TheHeaderShowsTheShiftAndADayOffOnlyByName)
{
    // The duration is in minutes: 540 are nine hours, so a start at 6:00 AM ends at 3:00 PM. The
    // "<b>" in the name would vanish from the plain text if the header did not escape it.
    KVNShiftPattern* early = addPattern({.name = "Early <b>", .start = "6:00", .duration = 540});
    KVNShiftPattern* off = addPattern({.name = "Off", .dayOff = true, .colorHex = "34C759"});
    addShift(early, QDate(kYear, kMonth, kDay));
    open();
    EXPECT_EQ(plainText(panel->headerLabel()), "Early <b>  6:00 AM - 3:00 PM ") << "the name is text, not markup";
    tapDone();

    // Added to the same day; the header then shows this pattern alone, and as a day off it has no
    // times.
    addShift(off, QDate(kYear, kMonth, kDay));
    open();
    EXPECT_EQ(plainText(panel->headerLabel()), "Off");
    // The pattern's green, too pale for the sheet, in the shade of it that reads there.
    EXPECT_TRUE(panel->headerLabel()->text().contains(
        ReadableColor::textColor(off->fontColor(), SystemColor::systemBackground()).name()));
}

// A long pattern name is elided so that the name and the times fit the header's width;
// the times stay whole.
TEST_F(NoteEditTest, ALongPatternNameIsElidedBeforeTheTimes)
{
    KVNShiftPattern* longName = addPattern(
        {.name = "Weekend evening shift at the northern warehouse", .start = "6:00", .duration = 540});
    addShift(longName, QDate(kYear, kMonth, kDay));
    open();
    // The times are checked at the end in full, and the name only by its beginning and the
    // ellipsis, since where it is cut depends on the font.
    const QString shown = plainText(panel->headerLabel());
    EXPECT_TRUE(shown.endsWith("  6:00 AM - 3:00 PM ")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Weekend") && shown.contains(QStringLiteral("…"))) << shown.toStdString();
    // Measures the text as the label draws it, in the same font. The margin is set to 0 because a
    // QTextDocument otherwise adds 4 px on each side, which would make a fitting header look too
    // wide.
    QTextDocument document;
    document.setDefaultFont(panel->headerLabel()->font());
    document.setDocumentMargin(0);
    document.setHtml(panel->headerLabel()->text());
    EXPECT_LE(document.idealWidth(), panel->headerLabel()->contentsRect().width());
}

TEST_F(NoteEditTest, TextSizesGiveSixteenEighteenAndTwentyPoints)
{
    // Stored sizes 0, 1 and 2 give 16, 18 and 20 points; 5 shows that a value beyond the known
    // ones gets the largest.
    for (const auto& [stored, points] : {std::pair{0, 16}, std::pair{1, 18}, std::pair{2, 20}, std::pair{5, 20}})
        EXPECT_EQ(NoteEditViewController::noteFontSize(stored), points) << stored;
    // Gives the header a shift to show, as its font is checked along with that of the text.
    addShift(addPattern({.name = "Late", .start = "13:00"}), QDate(kYear, kMonth, kDay));
    for (const auto& [size, points] :
         {std::pair{CalendarFontSize::small, 16}, std::pair{CalendarFontSize::large, 20}}) {
        UserDefaultsRepository::shared().setTextSize(size);
        open();
        EXPECT_EQ(panel->noteTextView()->font().pixelSize(), points);
        EXPECT_EQ(panel->headerLabel()->font().pixelSize(), points);
        tapDone();
    }
}

TEST_F(NoteEditTest, ASheetWithoutAPersonIsRefused)
{
    // Catches the log from here on, so the refusal's message can be looked for afterwards.
    LogCapture log;
    auto made = NoteEditViewController::viewController();
    // Ownership passes to show(), so this weak pointer is the way to see that the refused
    // controller was destroyed and not left behind.
    QPointer<NoteEditViewController> refused = made.get();
    EXPECT_EQ(NoteEditViewController::show(std::move(made), window->rootViewController(), nullptr, kYear, kMonth, kDay),
              nullptr);
    DispatchQueue::main().runUntilIdle();
    EXPECT_FALSE(refused);
    EXPECT_EQ(window->rootViewController()->childViewControllers().size(), 1u) << "only the pager";
    EXPECT_TRUE(log.contains("without a person"));
    EXPECT_EQ(storedNote(), std::nullopt);
}

TEST_F(NoteEditTest, JapaneseTextLongNotesAndJoinedEmojiAreSavedAndReadBackUnchanged)
{
    // Seven code points, four people and three zero-width joiners, in 11 UTF-16 units. Cutting or
    // normalising by single characters would break it into separate emoji, which the comparisons
    // below would catch.
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    const QString flag = QString::fromUtf8("🏳️‍🌈");
    const QString japanese = QString::fromUtf8("明日は早番です。\n忘れずに🍙を持っていく");
    // 21 characters repeated 500 times make 10,500, ending in a space; the exact comparison
    // therefore also notices any trimming or shortening.
    const QString longNote = QString("Shift swap with Aki; ").repeated(500);
    for (const QString& text : {japanese, longNote, family + flag}) {
        controller.deleteEvent(controller.noteEventWithUser(owner(), kYear, kMonth, kDay));
        controller.save();
        open();
        panel->noteTextView()->insertPlainText(text); // as an input method commits it
        pickEmoji(panel->emojiButton(), family);
        pickEmoji(panel->emojiButton2(), flag);
        tapDone();
        EXPECT_EQ(storedNote(), (StoredNote{text, family, flag, {}}));

        // A new sheet is built from the stored entry, so this half checks reading as the half
        // above checks writing.
        open();
        EXPECT_EQ(panel->noteTextView()->toPlainText(), text);
        EXPECT_EQ(panel->emojiButton()->title(ControlState::Normal), family);
        EXPECT_EQ(panel->emojiButton2()->title(ControlState::Normal), flag);
        tapDone();
    }
}

// An emoji typed with its emoji presentation shows in colour as it is typed, as a picked one
// does; the same symbol typed as text stays text.
TEST_F(NoteEditTest, ATypedEmojiShowsInColourInTheEditor)
{
    // The first aeroplane carries the variation selector that asks for emoji presentation and the
    // second does not. The orange is an emoji by default and needs none.
    const std::pair<const char*, bool> cases[] = {{"✈️", true}, {"✈", false}, {"🍊", true}};
    for (const auto& [typed, colour] : cases) {
        SCOPED_TRACE(typed);
        open();
        // The previous round stored its symbol on the same day, so the sheet opens with that text
        // in it.
        panel->noteTextView()->clear();
        panel->noteTextView()->setFocus();
        // As the keyboard's emoji key sends it: one key with the whole sequence as its text.
        QTest::sendKeyEvent(QTest::Click, panel->noteTextView(), Qt::Key_unknown, QString::fromUtf8(typed),
                            Qt::NoModifier);
        QWidget* text = panel->noteTextView()->viewport();
        // The picture below is taken from the window, so the typed text has to be painted first.
        ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
        const QImage shown = WindowCapture::shownImage(*window);
        // The image is in device pixels while widget positions are not, so both the corner and the
        // size are scaled. At a ratio of 2, a corner at (10, 20) becomes (20, 40).
        const QRect area(text->mapTo(window.get(), QPoint(0, 0)) * shown.devicePixelRatio(),
                         text->size() * shown.devicePixelRatio());
        // The limit of 20 pixels lets a few stray coloured ones pass as text, while a colour emoji
        // covers far more.
        EXPECT_EQ(colourfulPixels(shown, area) > 20, colour);
        EXPECT_EQ(panel->noteTextView()->toPlainText(), QString::fromUtf8(typed)) << "the text is kept as typed";
        tapDone();
    }
}

TEST_F(NoteEditTest, KeyboardNoticesMoveTheTextViewsBottomAndIncompleteOnesDoNothing)
{
    open();
    EXPECT_EQ(panel->noteTextViewBottomConstraint(), 16);
    const double barTop = panel->colorCollectionView()->frame().top();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1. The text ends 4 above the bar.
    EXPECT_EQ(panel->noteTextView()->geometry().bottom() + 1, int(barTop - 4)) << "the bar sits under the text";

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Has the keyboard's frame but no animation duration, so the notice must be ignored as a
    // whole, not applied without animation.
    center.post(KeyboardWillShowNotification, nullptr, {{KeyboardFrameEndUserInfoKey, QRectF(0, 544, 390, 300)}});
    EXPECT_EQ(panel->noteTextViewBottomConstraint(), 16) << "no duration";
    center.post(
        KeyboardWillShowNotification, nullptr,
        {{KeyboardFrameEndUserInfoKey, QRectF(0, 544, 390, 300)}, {KeyboardAnimationDurationUserInfoKey, 0.25}});
    DispatchQueue::main().runUntilIdle();
    // The keyboard covers 300 of the 844 high window, from 544 down, and the resting distance of
    // 16 is added to that.
    EXPECT_EQ(panel->noteTextViewBottomConstraint(), 316);
    panel->view()->layoutIfNeeded();
    EXPECT_EQ(panel->colorCollectionView()->frame().bottom(), panel->contentHeight() - 316);

    // Hiding needs the duration as well; without it the text stays raised at 316.
    center.post(KeyboardWillHideNotification, nullptr, {});
    EXPECT_EQ(panel->noteTextViewBottomConstraint(), 316);
    center.post(KeyboardWillHideNotification, nullptr, {{KeyboardAnimationDurationUserInfoKey, 0.25}});
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(panel->noteTextViewBottomConstraint(), 16);
}

// The picker a tap on the note's emoji button shows: a sheet on the root screen, over the note.
IconSelectViewController* tapToOpenPicker(Window& window, RaisedButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    // The note's own sheet is a child of the root screen too, so the type of the sheet's content
    // decides which one is the picker. Returns null when the tap opened none.
    for (ViewController* child : window.rootViewController()->childViewControllers()) {
        if (auto* sheet = qobject_cast<BottomSheetController*>(child)) {
            if (auto* picker = qobject_cast<IconSelectViewController*>(sheet->contentViewController()))
                return picker;
        }
    }
    return nullptr;
}

TEST_F(NoteEditTest, APickInThePickerOfTheSecondButtonFillsIcon2AndClosesThePickerAFifteenthSecondLater)
{
    holdNote({"Party", "🍺", {}, {}});
    open();
    // Created before the picker opens, so its delayed close waits for this clock.
    VirtualTime clock;
    QPointer<IconSelectViewController> picker = tapToOpenPicker(*window, panel->emojiButton2());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate(), panel.data());
    EXPECT_EQ(picker->floatingPanelController()->state(), BottomSheetState::Full);
    ASSERT_EQ(picker->groupIndex(), 1) << "no recent emoji yet";
    // List 0 is the history, so this is the first emoji of the first category, the one grid item 0
    // shows. Copied now, because the picker is gone by the end.
    const QString first = picker->emojiList().at(1).at(0);

    picker->iconCollectionView()->tapItemAtIndexPath(IndexPath::forItem(0, 0));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(panel->emojiButton2()->title(ControlState::Normal), first);
    EXPECT_EQ(storedNote(), (StoredNote{"Party", "🍺", first, {}}));
    clock.advance(0.1);
    DispatchQueue::main().runUntilIdle();
    EXPECT_TRUE(picker) << "still up before 0.15 s";
    // Brings the total to 0.1 + 0.05 = 0.15 s, the point at which the picker closes.
    clock.advance(0.05);
    DispatchQueue::main().runUntilIdle();
    EXPECT_FALSE(picker);
    ASSERT_TRUE(panel) << "the note stays";
}

TEST_F(NoteEditTest, DeleteIconInThePickerEmptiesTheButtonAndClosesThePickerAtOnce)
{
    holdNote({"Party", "🍺", "🎂", {}});
    open();
    VirtualTime clock;
    QPointer<IconSelectViewController> picker = tapToOpenPicker(*window, panel->emojiButton2());
    ASSERT_TRUE(picker);
    // Calls the button's handler directly, then answers the alert it raises.
    picker->actionButtonTapped();
    DispatchQueue::main().runUntilIdle();
    ASSERT_TRUE(Presenter::shared().topAlert());
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("Delete Icon"));
    DispatchQueue::main().runUntilIdle();

    EXPECT_FALSE(picker) << "gone without the clock moving";
    // Guards the check above: no virtual time has passed, so the close cannot have come from the
    // delay used after a pick.
    EXPECT_EQ(clock.elapsed(), 0);
    EXPECT_TRUE(panel->emojiButton2()->title(ControlState::Normal).isEmpty());
    EXPECT_FALSE(panel->emojiButton2()->image(ControlState::Normal).isNull());
    EXPECT_EQ(panel->emojiButton()->title(ControlState::Normal), "🍺") << "the other button keeps its emoji";
    EXPECT_EQ(storedNote(), (StoredNote{"Party", "🍺", {}, {}}));
}

TEST(PaddingLabelTest, DrawsInsideItsPaddingAndGrowsByIt)
{
    PaddingLabel label;
    label.setText("Note");
    EXPECT_EQ(label.padding(), QMargins(8, 4, 8, 4));
    QLabel plain;
    plain.setText("Note");
    // The padding adds 8 + 8 to the width and 4 + 4 to the height of an ordinary label with the
    // same text.
    EXPECT_EQ(label.intrinsicContentSize(), plain.sizeHint() + QSize(16, 8));
    label.setPadding(QMargins(1, 2, 3, 4));
    // Uneven values show that the sides are summed in the right pairs: left and right give 1 + 3 =
    // 4, top and bottom 2 + 4 = 6.
    EXPECT_EQ(label.intrinsicContentSize(), plain.sizeHint() + QSize(4, 6));
    EXPECT_EQ(label.contentsRect(), label.rect().adjusted(1, 2, -3, -4));
}

} // namespace
