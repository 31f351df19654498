// The emoji picker as the note editor opens it: a bottom sheet over the window's root
// screen, driven by taps on the group bar, the grid and the action button.

#include "Korvane/editing/EmojiLabel.h"
#include "Korvane/editing/IconGenreCell.h"
#include "Korvane/editing/IconInputCell.h"
#include "Korvane/editing/IconSelectViewController.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QFontInfo>
#include <QJsonDocument>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Tests seed and read the history under this key directly, so it has to equal the one the picker
// uses.
const QString kKey = QStringLiteral("recentUsedEmoji");

// Keeps the editor's side of the conversation in call order. One instance serves all pickers of a
// test, so a loop clears the list between its cases.
struct RecordingDelegate : IconSelectViewControllerDelegate {
    void emojiSelected(const QString& emoji) override { told.append("emojiSelected " + emoji); }
    void iconSelected(QObject*) override { told.append("iconSelected"); }
    void iconDeleted() override
    {
        told.append("iconDeleted");
        // Sampled inside the callback, because by the time a test could look the sheet may already
        // be gone.
        sheetStillUp = picker && picker->floatingPanelController() && !picker->floatingPanelController()->isRemoving();
    }
    QStringList told;
    QPointer<IconSelectViewController> picker;
    bool sheetStillUp = false;
};

// Reads the two lists from tests/fixtures files instead of the bundle; an empty file name
// stands for a list that is not there.
EmojiCatalog::PropertyListReader fixtureLists(const QString& categoriesFile, const QString& listsFile)
{
    // Captures by value, since the picker calls the reader after this function has returned. A
    // name other than the categories resource is answered with the lists file, and a missing file
    // gives an invalid QVariant.
    return [=](const QString& name) {
        const QString file = name == EmojiCatalog::kCategoriesResource ? categoriesFile : listsFile;
        return file.isEmpty() ? QVariant() : QJsonDocument::fromJson(fixture(file)).toVariant();
    };
}

// Reloads first, so the answer is what was stored rather than an older copy in memory. The
// placeholder keeps a missing or differently typed value apart from an empty list.
QStringList storedHistory()
{
    UserDefaults::standardUserDefaults().reload();
    return UserDefaults::standardUserDefaults().stringArrayForKey(kKey).value_or(QStringList{"<not a list>"});
}

// Gives consecutive code points as separate strings. From U+1F400, 99 of them end at U+1F462; each
// lies above U+FFFF, so fromUcs4 makes a surrogate pair that a single QChar could not hold.
QStringList numberedEmoji(int count, char32_t first)
{
    QStringList emoji;
    for (int i = 0; i < count; ++i) {
        const char32_t codePoint = first + char32_t(i);
        emoji.append(QString::fromUcs4(&codePoint, 1));
    }
    return emoji;
}

class IconSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        window = showWindow(std::make_unique<ViewController>());
    }
    void TearDown() override
    {
        // The window goes while the screen size override is still in force and animations are
        // still off, so nothing is laid out again or animated on the way down.
        window.reset();
        Screen::setMainBoundsSizeForTesting(std::nullopt);
        ViewAnimation::setAnimationsEnabled(true);
    }

    // Opens the picker over the root screen and moves it to full, as the note editor does.
    IconSelectViewController* open(EmojiCatalog::PropertyListReader reader = EmojiCatalog::mainBundlePropertyList)
    {
        // The delegate and the reader are set before the panel is shown, so the lists are read
        // through the test's reader. Returns once the grid is visible, which the cell helpers
        // below depend on.
        auto owned = IconSelectViewController::viewController();
        owned->setDelegate(&delegate);
        owned->setPropertyListReader(std::move(reader));
        picker = owned.get();
        delegate.picker = picker;
        FloatingPanelViewController::showPanel(std::move(owned), window->rootViewController());
        picker->floatingPanelController()->move(BottomSheetState::Full, false);
        EXPECT_TRUE(settle([&] { return picker->iconCollectionView()->isVisible(); }));
        return picker;
    }

    // The cast is unchecked, and the result can be null when the bar has no cell for the item;
    // item 0 is the history, the categories start at 1.
    IconGenreCell* groupCell(int item) const
    {
        return static_cast<IconGenreCell*>(picker->groupCollectionView()->cellForItemAtIndexPath({0, item}));
    }
    IconInputCell* gridCell(int item) const
    {
        return static_cast<IconInputCell*>(picker->iconCollectionView()->cellForItemAtIndexPath({0, item}));
    }
    void tapGroup(int item)
    {
        IconGenreCell* cell = groupCell(item);
        ASSERT_NE(cell, nullptr) << "group " << item;
        tap(cell, cell->rect().center());
    }
    void tapGrid(int item)
    {
        IconInputCell* cell = gridCell(item);
        ASSERT_NE(cell, nullptr) << "grid item " << item;
        tap(cell, cell->rect().center());
    }
    // Reads the labels of the cells rather than the picker's model, so comparing it with
    // emojiList() checks what is on screen. It relies on the grid having a cell for each item.
    QStringList gridEmoji() const
    {
        QStringList emoji;
        for (int item = 0; item < picker->iconCollectionView()->numberOfItemsInSection(0); ++item)
            emoji.append(gridCell(item)->emojiLabel()->text());
        return emoji;
    }
    // The picker is owned by its sheet, so the weak pointer turning null shows that the sheet was
    // removed and destroyed, not merely hidden.
    bool sheetGone()
    {
        return settle([&] { return picker.isNull(); });
    }

    // Declared first and so destroyed last, after the window and everything in it.
    TemporaryHome home;
    RecordingDelegate delegate;
    std::unique_ptr<Window> window;
    QPointer<IconSelectViewController> picker;
};

TEST_F(IconSelectTest, TheSceneIsInTheStoryboard)
{
    // The scene has to be registered before the storyboard can be asked for it by identifier.
    IconSelectViewController::registerScene();
    EXPECT_NE(dynamic_cast<IconSelectViewController*>(
                  Storyboard::storyboardWithName(QStringLiteral("Main"))
                      .instantiateViewControllerWithIdentifier(IconSelectViewController::kSceneIdentifier)
                      .get()),
              nullptr);
}

TEST_F(IconSelectTest, WithoutHistoryItOpensOnTheFirstCategoryInColourEmoji)
{
    open();
    // Group 0 is the history. It is empty here, so the picker starts on group 1, the first
    // category.
    EXPECT_EQ(picker->groupIndex(), 1);
    EXPECT_TRUE(picker->emojiList().front().isEmpty());
    ASSERT_GE(picker->groupCollectionView()->numberOfItemsInSection(0), 9);
    EXPECT_TRUE(groupCell(1)->isSelected());
    EXPECT_FALSE(groupCell(0)->isSelected());
    // The history's cell shows an image where the other groups show the first emoji they contain.
    EXPECT_FALSE(groupCell(0)->iconImageView()->isHidden());
    EXPECT_TRUE(groupCell(0)->emojiLabel()->isHidden());
    EXPECT_EQ(groupCell(1)->emojiLabel()->text(), QStringLiteral("😀"));
    EXPECT_EQ(gridEmoji(), picker->emojiList()[1]);
    EXPECT_EQ(gridEmoji().value(0), QStringLiteral("😀"));
    EXPECT_EQ(QFontInfo(gridCell(0)->emojiLabel()->font()).family(), KVNTextDrawing::kColourEmojiFamily);
}

TEST_F(IconSelectTest, AGroupTapShowsThatGroupsEmoji)
{
    // Stored before the picker opens, which makes it start on the history instead of the first
    // category.
    UserDefaults::standardUserDefaults().setStringArray(kKey, {"🐶", "🍎"});
    open();
    EXPECT_EQ(picker->groupIndex(), 0);
    EXPECT_EQ(gridEmoji(), QStringList({"🐶", "🍎"}));
    tapGroup(3);
    EXPECT_EQ(picker->groupIndex(), 3);
    EXPECT_TRUE(groupCell(3)->isSelected());
    EXPECT_FALSE(groupCell(0)->isSelected());
    EXPECT_EQ(gridEmoji(), picker->emojiList()[3]);
    EXPECT_EQ(gridEmoji().value(0), groupCell(3)->emojiLabel()->text());
}

// One pick: the history stored beforehand, the group and grid item to tap, and the emoji expected
// from that tap.
struct HistoryCase {
    const char* name;
    QStringList history;
    int group;
    int item;
    QString picked;
    QStringList stored; // empty: the stored value is left as it was
};

TEST_F(IconSelectTest, APickGoesToTheEditorAndIntoTheHistory)
{
    // A full history. The new emoji goes in front and the last one drops out, leaving it followed
    // by the first 98 of the old list.
    const QStringList ninetyNine = numberedEmoji(99, U'\U0001F400');
    QStringList newFirst = ninetyNine;
    newFirst.prepend(QStringLiteral("😀"));
    newFirst.removeLast();
    const std::vector<HistoryCase> cases{
        {"a new emoji goes first", {"🐶"}, 1, 0, "😀", {"😀", "🐶"}},
        {"one already there keeps its place and is written back", {"🐶", "😀", "🍎"}, 1, 0, "😀", {"🐶", "😀", "🍎"}},
        {"a 99th keeps 99, dropping the oldest", ninetyNine, 1, 0, "😀", newFirst},
        {"a pick from the history stores nothing", {"🐶", "🍎"}, 0, 1, "🍎", {}},
    };
    // Stored after the picker has opened, so it also shows that a pick builds on the history read
    // at opening: a pick of 😀 with 🐶 held stores both, and the marker does not find its way into
    // the result.
    const QStringList marker{QStringLiteral("<changed behind the picker>")};
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standardUserDefaults().setStringArray(kKey, c.history);
        delegate.told.clear();
        // Exists before the picker opens, so the delayed close runs on this clock and waits for
        // advance(). Each case gets its own.
        VirtualTime time;
        open();
        // What the picker writes replaces this; a picker that writes nothing leaves it.
        UserDefaults::standardUserDefaults().setStringArray(kKey, marker);
        tapGroup(c.group);
        tapGrid(c.item);
        EXPECT_EQ(delegate.told, QStringList{"emojiSelected " + c.picked});
        EXPECT_EQ(storedHistory(), c.stored.isEmpty() ? marker : c.stored);
        time.advance(IconSelectViewController::kCloseDelay);
        EXPECT_TRUE(sheetGone());
    }
}

TEST_F(IconSelectTest, AStoredHistoryLongerThanTheCapacityIsCut)
{
    const QStringList long120 = numberedEmoji(120, U'\U0001F400');
    UserDefaults::standardUserDefaults().setStringArray(kKey, long120);
    open();
    // Cut when read: of 120 stored emoji the first 99 are kept. The pick below then pushes out one
    // more, leaving 98 old ones behind the new.
    EXPECT_EQ(picker->emojiList().front(), long120.first(99));
    EXPECT_EQ(gridEmoji(), long120.first(99));

    tapGroup(1);
    tapGrid(0);
    QStringList expected = long120.first(98);
    expected.prepend(gridEmoji().value(0));
    EXPECT_EQ(storedHistory(), expected);
}

TEST_F(IconSelectTest, AStoredHistoryOfAnotherTypeCountsAsEmpty)
{
    // A plain string where a list belongs. The picker opens as if there were no history, and the
    // first pick replaces the string with a proper list.
    UserDefaults::standardUserDefaults().setString(kKey, QStringLiteral("😀"));
    open();
    EXPECT_EQ(picker->groupIndex(), 1);
    EXPECT_TRUE(picker->emojiList().front().isEmpty());
    tapGrid(1);
    EXPECT_EQ(storedHistory(), QStringList{picker->emojiList()[1].value(1)});
}

TEST_F(IconSelectTest, GroupBarCellsFollowTheScreenWidth)
{
    // Pairs on both sides of each step: below 375 a cell is 49 wide, from 375 to 413 it is 50, and
    // from 414 on 55.
    const std::vector<std::pair<double, double>> widths{{320, 49}, {374, 49}, {375, 50}, {413, 50}, {414, 55}};
    for (const auto& [screen, cell] : widths) {
        SCOPED_TRACE(screen);
        // Set before opening, so the bar is laid out for this width from the start.
        Screen::setMainBoundsSizeForTesting(QSizeF(screen, 736));
        open();
        // Item 0 shows an image and item 1 an emoji; both kinds follow the same size.
        for (int item : {0, 1}) {
            EXPECT_EQ(groupCell(item)->frame().width(), cell);
            EXPECT_EQ(groupCell(item)->frame().height(), 50);
        }
        EXPECT_EQ(gridCell(0)->frame().size(), QSizeF(50, 50));
        // The next width needs a new picker, so this one has to be gone before the loop goes on.
        picker->dismissPanel();
        EXPECT_TRUE(sheetGone());
    }
}

// Separates what was read from what is shown: a category such as "Missing" stays in the list of
// categories but gets no cell in the group bar.
struct ListsCase {
    const char* name;
    QString categoriesFile;
    QString listsFile;
    QStringList categories;
    QStringList firstEmojiOfGroups; // after the history
};

TEST_F(IconSelectTest, ListsThatDoNotReadLeaveOnlyTheGroupsThatDo)
{
    const std::vector<ListsCase> cases{
        {"both read; a category without emoji is left out",
         "emoji-categories.json",
         "emoji-lists.json",
         {"Faces", "Missing", "Food"},
         {"😀", "🍎"}},
        {"no categories", "", "emoji-lists.json", {}, {}},
        {"categories of another type", "emoji-categories-object.json", "emoji-lists.json", {}, {}},
        {"no emoji lists", "emoji-categories.json", "", {"Faces", "Missing", "Food"}, {}},
        {"emoji lists of another type",
         "emoji-categories.json",
         "emoji-lists-array.json",
         {"Faces", "Missing", "Food"},
         {}},
        {"an entry of another type",
         "emoji-categories.json",
         "emoji-lists-entry-text.json",
         {"Faces", "Missing", "Food"},
         {}},
    };
    for (const ListsCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(fixtureLists(c.categoriesFile, c.listsFile));
        EXPECT_EQ(picker->categories(), c.categories);
        QStringList shown;
        // Starts at 1 to pass over the history, which has a cell whatever the lists contain.
        for (int item = 1; item < picker->groupCollectionView()->numberOfItemsInSection(0); ++item)
            shown.append(groupCell(item)->emojiLabel()->text());
        EXPECT_EQ(shown, c.firstEmojiOfGroups);
        // Without a category to start on, the picker stays on the history it has.
        const int start = c.firstEmojiOfGroups.isEmpty() ? 0 : 1;
        EXPECT_EQ(picker->groupIndex(), start);
        EXPECT_TRUE(groupCell(start)->isSelected());
        picker->dismissPanel();
        EXPECT_TRUE(sheetGone());
    }
}

// An empty label must not reach the delegate or the history, yet the tap still starts the delayed
// close. The absent key shows that not even an empty list was written.
TEST_F(IconSelectTest, ACellWithoutAnEmojiIsNeitherStoredNorSentButTheSheetCloses)
{
    VirtualTime time;
    open(fixtureLists("emoji-categories.json", "emoji-lists-blank-emoji.json"));
    tapGrid(0);
    EXPECT_TRUE(delegate.told.isEmpty());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasKey(kKey));
    time.advance(IconSelectViewController::kCloseDelay);
    EXPECT_TRUE(sheetGone());
}

TEST_F(IconSelectTest, APickClosesTheSheetAfterTheDelayAndASecondPickMeanwhileIsIgnored)
{
    VirtualTime time;
    open();
    const QStringList shown = gridEmoji();
    tapGrid(0);
    // Stops 0.01 s short of the delay, and the last advance below makes up the rest, so the two
    // sides of the deadline are checked separately.
    time.advance(IconSelectViewController::kCloseDelay - 0.01);
    DispatchQueue::main().runUntilIdle();
    ASSERT_FALSE(picker.isNull()) << "closed before the delay";
    EXPECT_FALSE(picker->floatingPanelController()->isRemoving());
    // This cell holds a different emoji, so a second pick that got through would show in both the
    // delegate's list and the history.
    tapGrid(1);
    EXPECT_EQ(delegate.told, QStringList{"emojiSelected " + shown.value(0)});
    EXPECT_EQ(storedHistory(), QStringList{shown.value(0)});
    time.advance(0.01);
    EXPECT_TRUE(sheetGone());
}

TEST_F(IconSelectTest, DeleteIconTellsTheEditorThenClosesAtOnce)
{
    // The clock is never advanced in this test; a close that waited for the delay would keep
    // sheetGone() from succeeding.
    VirtualTime time;
    open();
    // Takes the first QPushButton found in the view tree as the action button, so another one
    // added ahead of it would be clicked instead.
    picker->view()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    AlertController* actions = Presenter::shared().topAlert();
    EXPECT_EQ(actions->title(), QStringLiteral("Select an action"));
    EXPECT_EQ(actions->preferredStyle(), AlertController::Style::ActionSheet);
    ASSERT_EQ(actions->actions().size(), 2u);
    EXPECT_EQ(actions->actions()[0].style, AlertController::Action::Style::Destructive);
    EXPECT_EQ(actions->actions()[1].title, QStringLiteral("Cancel"));
    ASSERT_TRUE(actions->tapButtonWithTitle(QStringLiteral("Delete Icon")));
    // The alert's action may be handled after the tap returns, so the delegate is waited for
    // rather than checked straight away.
    ASSERT_TRUE(settle([&] { return !delegate.told.isEmpty(); }));
    EXPECT_EQ(delegate.told, QStringList{"iconDeleted"});
    EXPECT_TRUE(delegate.sheetStillUp);
    EXPECT_TRUE(sheetGone()) << "closing waited for the clock";
}

TEST_F(IconSelectTest, CancelKeepsThePickerOpen)
{
    open();
    picker->view()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(QStringLiteral("Cancel")));
    // Waits for the alert itself to go, so a close set off by it would have had its chance before
    // the picker is checked.
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; }));
    EXPECT_TRUE(delegate.told.isEmpty());
    ASSERT_FALSE(picker.isNull());
    EXPECT_FALSE(picker->floatingPanelController()->isRemoving());
}

} // namespace
