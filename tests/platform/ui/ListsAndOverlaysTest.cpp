/*
 * Exercises table views, collection views, the status overlay and the snackbar, mostly by taps and
 * drags on real widgets. Small data sources hold the rows or items and note what gets selected,
 * while the cell factories count how many cells are made, which is how reuse and lazy creation are
 * proved. Frames are compared with positions worked out from sizes and spacings. The overlay tests
 * also read the shared presenter's history, which outlives a single test and is therefore cleared
 * before it is counted.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Snackbar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"

#include <QLabel>
#include <QTextLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A list of names in one section that can be deleted and reordered.
class NamesSource : public TableViewDataSource, public TableViewDelegate {
public:
    QStringList names{"Ann", "Ben", "Cid", "Dee"};
    std::vector<IndexPath> selected;
    // Raised by the cell factory and not by the source, so it counts cells made and not cells
    // asked for.
    int made = 0;

    int tableViewNumberOfRowsInSection(TableView&, int) override { return names.size(); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        TableViewCell* cell = table.dequeueReusableCellWithIdentifier("NameCell");
        cell->textLabel()->setText(names[indexPath.row]);
        return cell;
    }
    bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    // The name goes first and the table is told second: the table may ask for the number of rows
    // during the deletion, and the answer must already be the smaller one.
    void tableViewCommitEditingStyle(TableView& table, EditingStyle, const IndexPath& indexPath) override
    {
        names.removeAt(indexPath.row);
        table.deleteRowsAtIndexPaths({indexPath});
    }
    // The table moves its own row and only reports it here, so the source just follows. From 0 to
    // 2, Ann, Cid, Dee becomes Cid, Dee, Ann.
    void tableViewMoveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        names.move(from.row, to.row);
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        selected.push_back(indexPath);
    }
};

// Reads the labels of the table's cells and not the source, so a table that got out of step with
// its data shows up. It expects a cell for every row.
QStringList shownNames(TableView& table)
{
    QStringList shown;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
        shown << table.cellForRowAtIndexPath({0, row})->textLabel()->text();
    return shown;
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setFrame(QRectF(0, 0, 390, 600));
        // Registered before the first reload, as the source asks for a "NameCell" for each row the
        // table wants.
        table.registerCellForReuseIdentifier("NameCell", [this] {
            ++source.made;
            return std::make_unique<TableViewCell>();
        });
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.show();
        table.reloadData();
    }
    // Declared before the table, so it is destroyed after it: the table points to the source and
    // its cell factory counts in it.
    NamesSource source;
    TableView table;
};

TEST_F(TableViewTest, RowsComeFromTheSourceAndCellsAreReused)
{
    EXPECT_EQ(shownNames(table), QStringList({"Ann", "Ben", "Cid", "Dee"}));
    // Rows are 44 high, so row 2 starts at 2 * 44 = 88.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 2}), QRectF(0, 88, 390, 44));
    table.reloadData();
    table.reloadData();
    // With the reload in SetUp the four rows were loaded three times; without reuse the count
    // would be 12.
    EXPECT_EQ(source.made, 4) << "reloading reuses the cells";

    TableViewCell* cid = table.cellForRowAtIndexPath({0, 2});
    tap(cid, QPointF(100, 20));
    ASSERT_EQ(source.selected.size(), 1u);
    EXPECT_EQ(source.selected.front(), (IndexPath{0, 2}));
    EXPECT_TRUE(cid->isSelected());
}

TEST_F(TableViewTest, EditingDeletesAfterConfirmationAndMovesByTheHandle)
{
    table.setEditing(true);
    TableViewCell* ben = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(ben->deleteControl(), nullptr);
    EXPECT_FALSE(ben->deleteConfirmationButton()->isVisible());
    // Deleting takes two clicks: this one only brings up the confirmation, and the row goes with
    // the second.
    ben->deleteControl()->click();
    ASSERT_TRUE(ben->deleteConfirmationButton()->isVisible());
    ben->deleteConfirmationButton()->click();
    EXPECT_EQ(shownNames(table), QStringList({"Ann", "Cid", "Dee"}));

    // Drag Ann's handle down to Dee's place.
    QWidget* handle = table.cellForRowAtIndexPath({0, 0})->reorderControl();
    ASSERT_NE(handle, nullptr);
    // The finger goes down 2 * 44 + 5 = 93, two full rows and a little more, which takes Ann from
    // row 0 to row 2.
    drag(handle, QPoint(10, 20), QPoint(10, 20 + 2 * 44 + 5));
    EXPECT_EQ(source.names, QStringList({"Cid", "Dee", "Ann"}));
    EXPECT_EQ(shownNames(table), QStringList({"Cid", "Dee", "Ann"}));
    EXPECT_TRUE(source.selected.empty()) << "editing taps select nothing";

    // Leaving the editing mode has to take the controls off the cells again, not only hide them.
    table.setEditing(false);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->deleteControl(), nullptr);
}

TEST_F(TableViewTest, OneConfirmationDeletesOneRowHoweverOftenTheTableWasReloaded)
{
    table.setEditing(true);
    // The cells are reused on each reload. If each one added another click handler to the same
    // button, a single confirmation would delete Ben and then whoever moved up into his row.
    table.reloadData();
    table.reloadData();
    TableViewCell* ben = table.cellForRowAtIndexPath({0, 1});
    ben->deleteControl()->click();
    ben->deleteConfirmationButton()->click();
    EXPECT_EQ(shownNames(table), QStringList({"Ann", "Cid", "Dee"}));
}

// The old header is gone from the screen as soon as a reload makes the new one: left to its
// deferred deletion it would be drawn once more, at its old place and width.
TEST(TableViewHeaderTest, AReloadLeavesOnlyTheNewSectionHeaderShown)
{
    class Titled : public NamesSource {
    public:
        QString title = "Early";
        QString tableViewTitleForHeaderInSection(TableView&, int) override { return title; }
    } source;
    TableView table;
    table.setFrame(QRectF(0, 0, 390, 600));
    table.registerCellForReuseIdentifier("NameCell", [] { return std::make_unique<TableViewCell>(); });
    table.setDataSource(&source);
    table.show();
    table.reloadData();
    source.title = "Late";
    table.reloadData();
    QStringList shownHeaders;
    // No event loop runs after the reload, so a header waiting for deferred deletion is still
    // among the children; it counts only if it is visible. The texts are compared in capitals
    // because that is how the table shows section titles.
    for (const QLabel* label : table.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&table) && (label->text() == "EARLY" || label->text() == "LATE"))
            shownHeaders << label->text();
    }
    EXPECT_EQ(shownHeaders, QStringList({"LATE"}));
}

class Squares : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return count; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& indexPath) override
    {
        return view.dequeueReusableCellWithReuseIdentifier("Square", indexPath);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) override
    {
        picked.push_back(indexPath.item());
    }
    std::vector<int> picked;
    int count = 7;
};

TEST(CollectionViewTest, ItemsFlowIntoLinesAndATapPicksOne)
{
    Squares squares;
    CollectionView view;
    view.setFrame(QRectF(0, 0, 200, 400));
    view.setItemSize(QSizeF(50, 40));
    view.setMinimumInteritemSpacing(10);
    view.setMinimumLineSpacing(5);
    view.setSectionInset(QMarginsF(10, 10, 10, 10));
    view.registerCellForReuseIdentifier("Square", [] { return std::make_unique<CollectionViewCell>(); });
    // An identifier that was never registered gives null, not a blank cell.
    EXPECT_EQ(view.dequeueReusableCellWithReuseIdentifier("Unknown", {}), nullptr);
    view.setDataSource(&squares);
    view.setDelegate(&squares);
    view.show();
    view.reloadData();
    // 10 + 50 + 10 + 50 + 10 + 50 = 180 fits in 200 - 10: three a line.
    const std::pair<int, QRectF> placed[] = {{0, {10, 10, 50, 40}},
                                             {2, {130, 10, 50, 40}},
                                             {3, {10, 55, 50, 40}},
                                             {6, {10, 100, 50, 40}}};
    // A line adds 40 + 5 to y, so the lines start at 10, 55 and 100. Within a line an item adds 50
    // + 10 to x, so item 2 stands at 10 + 2 * 60 = 130, and item 3 is the first of the next line.
    for (const auto& [item, frame] : placed)
        EXPECT_EQ(view.cellForItemAtIndexPath({0, item})->frame(), frame) << item;
    // The point is within the cell, here its middle; item 4 is the second on the second line.
    tap(view.cellForItemAtIndexPath({0, 4}), QPointF(25, 20));
    EXPECT_EQ(squares.picked, std::vector<int>{4});
}

TEST(CollectionViewTest, AHorizontalBarFlowsIntoColumnsScrollsByDraggingAndCentresWhatCodeSelects)
{
    Squares squares;
    CollectionView view;
    view.setFrame(QRectF(0, 0, 200, 50));
    view.setItemSize(QSizeF(50, 50));
    view.setMinimumInteritemSpacing(0);
    view.setMinimumLineSpacing(0);
    view.registerCellForReuseIdentifier("Square", [] { return std::make_unique<CollectionViewCell>(); });
    view.setDataSource(&squares);
    view.setDelegate(&squares);
    view.setScrollDirection(CollectionView::ScrollDirection::Horizontal);
    view.show();
    // There is no call of reloadData here: the view loads its items by itself when the main queue
    // runs after it is shown.
    DispatchQueue::main().runUntilIdle();
    // One item fits the bar's height: seven in a row, 350 wide in a 200 wide view.
    for (int item : {0, 3, 6})
        EXPECT_EQ(view.cellForItemAtIndexPath({0, item})->frame(), QRectF(50 * item, 0, 50, 50)) << item;

    // The finger moves 80 to the left, so the content has to follow by at least that much; it
    // starts on a cell, which must not take the press as a tap.
    drag(view.cellForItemAtIndexPath({0, 3}), QPoint(40, 25), QPoint(-40, 25));
    // A flick: how far it goes on depends on the finger's speed.
    EXPECT_GE(view.contentOffset().x(), 80);
    EXPECT_EQ(view.contentOffset().y(), 0);
    EXPECT_TRUE(squares.picked.empty()) << "a drag is no tap";

    // Item 4 spans 200 to 250, so its centre is 225, and half the view's width less gives an
    // offset of 125. The offset is read at once, without waiting for a movement.
    view.selectItemAtIndexPath({0, 4}, false, CollectionView::ScrollPosition::CenteredHorizontally);
    EXPECT_EQ(view.contentOffset(), QPoint(125, 0)) << "item 4's centre (225) in the middle";
    EXPECT_TRUE(view.cellForItemAtIndexPath({0, 4})->isSelected());
    EXPECT_TRUE(squares.picked.empty()) << "what code selects is not told";
    // Centring item 6 would need 325 - 100 = 225, but the content is 350 wide and the view 200, so
    // the offset stops at 150.
    view.selectItemAtIndexPath({0, 6}, false, CollectionView::ScrollPosition::CenteredHorizontally);
    EXPECT_EQ(view.contentOffset(), QPoint(150, 0)) << "never past the end";
    // Selecting one item takes the selection off the one before.
    EXPECT_FALSE(view.cellForItemAtIndexPath({0, 4})->isSelected());
}

TEST(CollectionViewTest, ALongGridMakesCellsForWhatIsShownThenAsItScrollsOrIsAskedFor)
{
    Squares squares;
    squares.count = 3000;
    int made = 0;
    CollectionView view;
    view.setFrame(QRectF(0, 0, 200, 100));
    view.setItemSize(QSizeF(50, 50));
    view.setMinimumInteritemSpacing(0);
    view.setMinimumLineSpacing(0);
    view.registerCellForReuseIdentifier("Square", [&] {
        ++made;
        return std::make_unique<CollectionViewCell>();
    });
    view.setDataSource(&squares);
    view.setDelegate(&squares);
    view.show();
    // The queue has to run before the count is read, since the cells are made only then.
    DispatchQueue::main().runUntilIdle();
    // Four a line; the 100 shown: 2 lines of cells.
    EXPECT_EQ(made, 8);

    drag(view.cellForItemAtIndexPath({0, 5}), QPoint(25, 90), QPoint(25, 10));
    // The movement may go on after the finger lifts, so the offset is awaited and not read at
    // once; 80 is the way the finger went.
    ASSERT_TRUE(settle([&] { return view.contentOffset().y() >= 80; }));
    EXPECT_GT(made, 8) << "scrolling shows more";
    EXPECT_LT(made, 3000);

    // The count is taken just before, so that asking for an item far out of view proves to make
    // one cell, not all those on the way to it.
    const int before = made;
    CollectionViewCell* last = view.cellForItemAtIndexPath({0, 2999});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->frame(), QRectF(150, 749 * 50, 50, 50));
    EXPECT_EQ(made, before + 1);
    // Item 2998 has not been scrolled to, yet a tap made by code must reach the delegate like any
    // other.
    view.tapItemAtIndexPath({0, 2998});
    EXPECT_EQ(squares.picked, std::vector<int>{2998});
}

// A long message wraps inside the overlay and the overlay is as tall as the wrapped lines.
TEST(OverlaysTest, ALongErrorIsShownWholeInItsOverlay)
{
    auto window = showWindow(std::make_unique<ViewController>());
    const QString messages[] = {
        "The data cannot be imported: the file holds no person, company, shift patterns or shifts of a month.",
        QString::fromUtf8("データを読み込めませんでした。ファイルに人、会社、シフトパターンとシフトが揃っていません。"),
    };
    for (const QString& message : messages) {
        ProgressHUD::showErrorWithStatus(message);
        const QLabel* shown = nullptr;
        // The overlay's label is a child of the window and is found by its text. It must also be
        // visible, so that a leftover from an earlier message is not measured in its place.
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == message && label->isVisible())
                shown = label;
        ASSERT_NE(shown, nullptr);
        // The label must be at least as high as its wrapped text needs at the present width, or
        // the last line would be cut off.
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width())) << message.toStdString();
        // A label's geometry is in its parent's coordinates, so it is compared with the parent's
        // own rectangle.
        EXPECT_TRUE(shown->parentWidget()->rect().contains(shown->geometry()));
        ProgressHUD::dismiss();
    }
}

// The widths of the lines a label breaks its text into at its present width.
std::vector<double> lineWidths(const QLabel& label)
{
    // Lays the text out again with the label's font and width, since a label does not tell where
    // it breaks its lines.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<double> widths;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next line is made, because it decides how much text
        // this line takes. What is kept is the width the text really fills, which is less than the
        // label's for most lines.
        line.setLineWidth(label.width());
        widths.push_back(line.naturalTextWidth());
    }
    layout.endLayout();
    return widths;
}

// A wrapped message is broken into even lines: the overlay narrows to the least width that
// takes no more lines, so no line is left holding a lone fragment.
TEST(OverlaysTest, AWrappedMessageIsBrokenIntoEvenLines)
{
    auto window = showWindow(std::make_unique<ViewController>());
    // The number is the most lines a message may take. "Saved" is the case without wrapping, where
    // the only line is both the last and the widest.
    const struct {
        QString message;
        size_t lines;
    } cases[] = {
        {QString::fromUtf8("このファイルは読み込めません。シフトのデータが含まれていません。"), 3},
        {"The file cannot be imported: it holds no shifts of a month, so nothing was added.", 3},
        {"Saved", 1},
    };
    for (const auto& [message, lines] : cases) {
        SCOPED_TRACE(message.toStdString());
        ProgressHUD::showErrorWithStatus(message);
        const QLabel* shown = nullptr;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == message && label->isVisible())
                shown = label;
        ASSERT_NE(shown, nullptr);
        const std::vector<double> widths = lineWidths(*shown);
        EXPECT_LE(widths.size(), lines);
        const double widest = *std::max_element(widths.begin(), widths.end());
        // The last line is the one that ends up short when text is filled greedily; it must reach
        // at least half of the widest.
        EXPECT_GE(widths.back(), widest / 2) << "a short last line";
        EXPECT_TRUE(shown->parentWidget()->rect().contains(shown->geometry()));
        ProgressHUD::dismiss();
    }
}

TEST(OverlaysTest, StatusesGoAwayByThemselvesAndAreRecorded)
{
    auto window = showWindow(std::make_unique<ViewController>());
    // The presenter is shared by the whole process, so statuses from earlier tests would otherwise
    // count here.
    Presenter::shared().clearHistory();
    ProgressHUD::showWithStatus("Loading");
    EXPECT_TRUE(ProgressHUD::isVisible());
    ProgressHUD::showSuccessWithStatus("Saved");
    EXPECT_EQ(ProgressHUD::state(), Presenter::HUDState::Success);
    // How long a status stays depends on its text, so the wait is that time and two seconds to
    // spare.
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return !ProgressHUD::isVisible(); },
                                               ProgressHUD::displayDuration("Saved") + 2));
    ProgressHUD::showErrorWithStatus("Failed");
    ProgressHUD::dismiss();
    // Going from "Loading" straight to "Saved" leaves no Dismissed entry between them. The first
    // Dismissed is from the success status running out, the second from the call after the error.
    const std::vector<Presenter::HUDState> states{Presenter::HUDState::Status, Presenter::HUDState::Success,
                                                  Presenter::HUDState::Dismissed, Presenter::HUDState::Error,
                                                  Presenter::HUDState::Dismissed};
    // An ASSERT, because the loop below indexes the history by the expected length.
    ASSERT_EQ(Presenter::shared().hudHistory().size(), states.size());
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(Presenter::shared().hudHistory()[i].state, states[i]) << i;
    EXPECT_EQ(Presenter::shared().hudHistory()[1].status, "Saved");

    bool undone = false;
    // Ten seconds are far more than the test needs, so the snackbar goes because of the tap and
    // not because its time is up.
    Snackbar::show(
        "Deleted", "Undo", [&] { undone = true; }, 10);
    EXPECT_EQ(Snackbar::text(), "Deleted");
    ASSERT_TRUE(Snackbar::tapAction());
    EXPECT_TRUE(undone);
    EXPECT_FALSE(Snackbar::isVisible());
    // With nothing shown there is no action to run, and the call says so by giving false.
    EXPECT_FALSE(Snackbar::tapAction());
    Snackbar::show("Plain", 0.05);
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return !Snackbar::isVisible(); }, 2));
    EXPECT_EQ(Presenter::shared().snackbarHistory(), (std::vector<QString>{"Deleted", "Plain"}));
}

// A window open for days shows a status on every save and every file received: what was
// shown is kept as the latest, not as all of it.
TEST(OverlaysTest, TheRecordOfWhatWasShownKeepsTheLatest)
{
    Presenter& presenter = Presenter::shared();
    presenter.clearHistory();
    const std::size_t kept = Presenter::kHistoryLength;
    // Fifty more than are kept, so the entries 0 to 49 must have been dropped and the oldest one
    // left is number 50.
    const std::size_t shown = kept + 50;
    for (std::size_t i = 0; i < shown; ++i) {
        presenter.recordHUD(Presenter::HUDState::Info, QString::number(i));
        presenter.recordSnackbar(QString::number(i));
    }

    ASSERT_EQ(presenter.hudHistory().size(), kept);
    EXPECT_EQ(presenter.hudHistory().front().status, QString::number(shown - kept));
    EXPECT_EQ(presenter.hudHistory().back().status, QString::number(shown - 1));
    ASSERT_EQ(presenter.snackbarHistory().size(), kept);
    EXPECT_EQ(presenter.snackbarHistory().back(), QString::number(shown - 1));
    // Leaves the shared history empty for the tests that follow.
    presenter.clearHistory();
}

} // namespace

namespace {

// The tests that use it register nothing for "Row", so they count on the table to supply a cell by
// itself. The cells stay blank, as only their places and the number of selections matter.
class ManyRows : public TableViewDataSource, public TableViewDelegate {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return count; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& table, const IndexPath&) override
    {
        return table.dequeueReusableCellWithIdentifier("Row");
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) override { ++selections; }
    int count = 100;
    int selections = 0;
};

TEST(KineticScrollingTest, ADragScrollsTheListAndSelectsNothing)
{
    ManyRows rows;
    TableView table;
    table.setFrame(QRectF(0, 0, 390, 400));
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    TableViewCell* cell = table.cellForRowAtIndexPath({0, 5});
    // Taken in the table's coordinates, which change as the list scrolls, while the cell's place
    // within the content stays the same.
    const QPoint before = cell->mapTo(&table, QPoint());
    drag(cell, QPoint(100, 30), QPoint(100, -170));
    // The condition is never met, so this runs the queue for the full 0.6 seconds and lets the
    // list coast on after the release.
    DispatchQueue::main().runUntil([] { return false; }, 0.6);
    const QPoint after = cell->mapTo(&table, QPoint());
    // The finger moved from 30 to -170, which is 200 up; the row must have gone at least as far.
    EXPECT_LE(after.y(), before.y() - 200) << "moved with the finger, then on";
    EXPECT_EQ(rows.selections, 0);
}

// Rows taller than the table leave the scroll bar its width: a row and its checkmark end
// where the viewport ends; rows that fit keep the whole width.
TEST(TableViewScrollBarTest, RowsEndWhereTheScrollBarBegins)
{
    ManyRows rows;
    TableView table;
    table.setFrame(QRectF(0, 0, 390, 400));
    table.setDataSource(&rows);
    table.show();
    table.reloadData();
    table.layoutIfNeeded();
    const QWidget* viewport = table.scrollArea()->viewport();
    // A hundred rows of 44 make 4400, far more than the 400 shown, so the bar must take some of
    // the 390.
    ASSERT_LT(viewport->width(), 390) << "the scroll bar is shown";
    // QRect's right() is the last pixel inside, one less than left plus width, hence the - 1. The
    // next check uses a QRectF, whose right() is the true edge.
    EXPECT_LE(table.cellForRowAtIndexPath({0, 3})->geometry().right(), viewport->width() - 1);
    EXPECT_LE(table.rectForRowAtIndexPath({0, 99}).right(), viewport->width());

    // Now 4410 high for 4400 of rows: everything fits, the bar goes and the rows get the full
    // width back.
    table.setFrame(QRectF(0, 0, 390, 44 * 100 + 10));
    table.layoutIfNeeded();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).width(), 390);
}

// A list that grows taller than the table shows its bar in the frame that shows the new
// rows: a bar coming a turn later narrows the viewport and draws the whole list again.
TEST(TableViewScrollBarTest, AListGrownTallerThanTheTableShowsItsBarAtOnce)
{
    // Three rows take 132 of the 400, so the table begins without a bar.
    ManyRows rows;
    rows.count = 3;
    TableView table;
    table.setFrame(QRectF(0, 0, 390, 400));
    table.setDataSource(&rows);
    table.show();
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    ASSERT_EQ(table.scrollArea()->viewport()->width(), 390);

    rows.count = 100;
    // The checks follow directly. Running the queue or asking for a layout in between would let a
    // bar that comes late pass the test.
    table.reloadData();
    EXPECT_TRUE(table.scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_LE(table.cellForRowAtIndexPath({0, 3})->geometry().right(), table.scrollArea()->viewport()->width() - 1);
}

} // namespace
