/*
 * Drives the stamping screen, where a tap on a pattern's button writes a shift on the selected day
 * and moves the selection one day on. A test opens the screen on a date, taps grid cells and
 * buttons, then compares the shifts in the store with the selection and month on show. Stamping
 * can turn the page, so the helpers wait for the page view to settle and look up the current grid
 * each time instead of keeping a pointer. Most tests open the screen as a navigation root, and one
 * goes through a modal segue.
 */
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QTest>
#include <QToolButton>

namespace {

// The screen that opens the stamping screen modally, as the shift table does.
class OpenerScreen : public ViewController {
public:
    KVNUser* person = nullptr;
    Date date;

    // Fills in the screen before it is shown. The casts are unchecked, so this opener may only
    // perform the segue whose destination is a navigation controller with the stamping screen on
    // top.
    void prepareForSegue(StoryboardSegue& segue, QObject*) override
    {
        auto* navigation = static_cast<NavigationController*>(segue.destinationViewController());
        auto* stamping = static_cast<ShiftInputViewController*>(navigation->topViewController());
        stamping->setUser(person);
        stamping->setSelectedDate(date);
        stamping->setIsModal(true);
    }
};

class ShiftInputTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // Fixes the first column to Sunday. The cell positions that the tests work out, such as
        // the last cell of August 2026, would shift with another week start.
        UserDefaultsRepository::shared().setWeekStart(0);
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        controller.createInitialShiftPatterns();
        // Added after the initial patterns, so Late is the last button on the screen.
        early = addPattern({.name = "Early", .start = "6:00"});
        late = addPattern({.name = "Late", .start = "13:00"});
    }
    void TearDown() override
    {
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    static Date dateOf(QDate day)
    {
        return QFCalendarUtil::dateWithYear(day.year(), day.month(), day.day(), Calendar::gregorian());
    }

    // The stamping screen as the drawer opens it: the root of a navigation stack.
    void open(std::optional<QDate> day, KVNUser* person = nullptr)
    {
        auto made = ShiftInputViewController::viewController();
        screen = made.get();
        // With no day given the setter is not called at all, which leaves the choice of day to the
        // screen.
        if (day)
            screen->setSelectedDate(dateOf(*day));
        if (person)
            screen->setUser(person);
        show(std::make_unique<DefaultNavigationController>(std::move(made)));
    }
    // The screen pointer must be set before this is called, because settle() reads it.
    void show(std::unique_ptr<ViewController> root)
    {
        window = std::make_unique<Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        settle();
    }
    // While the month changes, the page view can hold more than one page or none. Waiting for
    // exactly one child makes sure that grid() and page() read the page that stays; the drain then
    // runs what is still queued.
    void settle()
    {
        DispatchQueue::main().runUntil([&] { return screen->pageViewController()->childViewControllers().size() == 1; },
                                       5);
        DispatchQueue::main().runUntilIdle();
    }

    KVNMonthlyCalendarView* grid()
    {
        return screen->pageViewController()->currentCalendarViewController()->calendarView();
    }
    CalendarViewController* page() { return screen->pageViewController()->currentCalendarViewController(); }
    QString shownMonth() { return QStringLiteral("%1-%2").arg(page()->year()).arg(page()->month()); }
    QString selection()
    {
        return QStringLiteral("%1-%2-%3")
            .arg(grid()->selectedYear())
            .arg(grid()->selectedMonth())
            .arg(grid()->selectedDay());
    }

    // Cells are numbered from 0 along the rows, seven to a row, so cell 41 is in column 6 of the
    // sixth row. Greyed days of the next month can be reached this way too.
    void tapCell(qint64 index)
    {
        const QPoint centre =
            grid()->rectAtCol(index % 7, KVNMonthlyCalendarView::rowWithIndex(index)).center().toPoint();
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre);
        DispatchQueue::main().runUntilIdle();
    }
    // startIndex() is the cell of day 1. March 2025 begins on a Saturday, cell 6, so day 12 is
    // cell 6 + 12 - 1 = 17, a Wednesday in the third row.
    void tapDay(int day) { tapCell(grid()->startIndex() + day - 1); }
    ShiftInputCell* cellAt(int item)
    {
        return static_cast<ShiftInputCell*>(screen->collectionView()->cellForItemAtIndexPath({0, item}));
    }
    // A pattern's button, or the erase button for none.
    void tapButton(KVNShiftPattern* pattern)
    {
        // Compares pattern pointers, so null finds the erase button, which has no pattern. It
        // settles before returning because the tap may have turned the page. When nothing matches,
        // the test is marked as failed but goes on.
        for (int item = 0; item < screen->collectionView()->numberOfItemsInSection(0); ++item) {
            ShiftInputButton* button = cellAt(item)->shiftButton();
            if (button->shiftPattern() == pattern) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no button for " << (pattern ? pattern->name().toStdString() : "erasing");
    }

    // The name stamped on a day of the owner (or the person), empty when there is none.
    QString stamped(QDate day, KVNUser* person = nullptr)
    {
        // A shift without a pattern gives an empty string as well, so tests that need to know
        // whether a shift is there at all use shiftsIn().
        KVNEvent* shift = controller.shiftEventWithUser(person ? person : owner(), day.year(), day.month(), day.day());
        return shift && shift->shiftPattern() ? shift->shiftPattern()->name() : QString();
    }
    int shiftsIn(int year, int month) { return int(controller.shiftEventsWithUser(owner(), year, month).size()); }

    KVNShiftPattern* early = nullptr;
    KVNShiftPattern* late = nullptr;
    std::unique_ptr<Window> window;
    // Not owned: the window's controllers hold it. open() sets it, and a test that shows the
    // screen in another way must set it before using the helpers.
    ShiftInputViewController* screen = nullptr;
};

TEST_F(ShiftInputTest, OpensOnTheGivenDayOrOnDayOneOfThisMonthWithTheEraseButtonFirst)
{
    open(QDate(2025, 5, 31));
    EXPECT_EQ(selection(), "2025-5-31");
    EXPECT_EQ(screen->navigationItem().title(), "May 2025");
    const int patterns = int(controller.shiftPatternsWithCompany(owner()->defaultCompany()).size());
    ASSERT_EQ(screen->collectionView()->numberOfItemsInSection(0), patterns + 1);
    EXPECT_EQ(cellAt(0)->shiftButton()->shiftPattern(), nullptr);
    EXPECT_TRUE(cellAt(0)->shiftButton()->currentTitle().isEmpty()) << "the erase button has no title";
    EXPECT_FALSE(cellAt(0)->shiftButton()->currentImage().isNull()) << "but a mark";
    EXPECT_EQ(cellAt(patterns)->shiftButton()->currentTitle(), "Late");
    EXPECT_EQ(cellAt(patterns)->shiftButton()->currentTitleColor(), late->fontColor());

    // Replaces the first window. Without a date the screen selects day 1 of the current month, not
    // today.
    open(std::nullopt);
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(Calendar::gregorian());
    EXPECT_EQ(selection(), QStringLiteral("%1-%2-1").arg(*today.year).arg(*today.month));
}

// Each row: the day tapped (0: none, the selection stays where the last stamp left it),
// the button tapped, then what the store holds for that day and where the selection is.
TEST_F(ShiftInputTest, ATapOnADayThenAPatternStampsItAndMovesTheSelectionOn)
{
    open(QDate(2025, 3, 10));
    struct Step {
        int tappedDay;
        KVNShiftPattern* pattern;
        QDate day;
        QString stored;
        QString selectedAfter;
    };
    const Step steps[] = {
        {12, early, {2025, 3, 12}, "Early", "2025-3-13"},
        {0, late, {2025, 3, 13}, "Late", "2025-3-14"},
        {12, late, {2025, 3, 12}, "Late", "2025-3-13"}, // restamped, not added
    };
    // The steps build on each other. The second stamps the 13th only because the first moved the
    // selection there, and the third goes back to the 12th, replacing Early with Late. That leaves
    // two shifts in March, not three.
    for (const Step& step : steps) {
        if (step.tappedDay)
            tapDay(step.tappedDay);
        tapButton(step.pattern);
        EXPECT_EQ(stamped(step.day), step.stored) << step.day.toString().toStdString();
        EXPECT_EQ(selection(), step.selectedAfter);
    }
    EXPECT_EQ(shiftsIn(2025, 3), 2);
    EXPECT_TRUE(Presenter::shared().hudHistory().empty());
}

TEST_F(ShiftInputTest, StampingTheLastDayOpensTheNextMonthOnDayOneAndTheNextTapStampsIt)
{
    open(QDate(2025, 12, 31));
    tapButton(early);
    EXPECT_EQ(stamped({2025, 12, 31}), "Early");
    EXPECT_EQ(shownMonth(), "2026-1");
    EXPECT_EQ(screen->navigationItem().title(), "Jan 2026");
    EXPECT_EQ(selection(), "2026-1-1");

    // No day is tapped in between, so this works only if the new page took over the selection.
    // December is used so that the year has to change too.
    tapButton(late);
    EXPECT_EQ(stamped({2026, 1, 1}), "Late");
    EXPECT_EQ(selection(), "2026-1-2");
}

TEST_F(ShiftInputTest, ErasingRemovesTheDaysShiftAndAnEmptyDayStillMovesOn)
{
    // The shift is on the day after the one selected. The first erase finds nothing on the 10th
    // and must leave this shift alone; the second, now on the 11th, removes it.
    addShift(early, {2025, 3, 11});
    open(QDate(2025, 3, 10));
    tapButton(nullptr);
    EXPECT_EQ(selection(), "2025-3-11") << "an empty day moves on too";
    EXPECT_EQ(shiftsIn(2025, 3), 1);

    tapButton(nullptr);
    EXPECT_EQ(stamped({2025, 3, 11}), "");
    EXPECT_EQ(shiftsIn(2025, 3), 0);
    EXPECT_EQ(selection(), "2025-3-12");
}

TEST_F(ShiftInputTest, WithoutASelectedDayTheErrorShowsAndNothingChanges)
{
    open(QDate(2025, 3, 10));
    // Day 0 means that no day is selected. The stamp must then write nothing and leave the
    // selection and the month where they are.
    grid()->setSelectedDay(0); // a page that was never given a day
    tapButton(early);
    ASSERT_FALSE(Presenter::shared().hudHistory().empty());
    EXPECT_EQ(Presenter::shared().hudHistory().back().state, Presenter::HUDState::Error);
    EXPECT_EQ(Presenter::shared().hudHistory().back().status, "");
    EXPECT_EQ(shiftsIn(2025, 3), 0);
    EXPECT_EQ(grid()->selectedDay(), 0);
    EXPECT_EQ(shownMonth(), "2025-3");
}

// August 2026 fills six rows; its last cell is 5 September, greyed. A stamp there goes
// to 5 September and the selection follows into September, never staying on the day.
TEST_F(ShiftInputTest, StampingTheGridsLastCellMovesIntoTheNextMonth)
{
    open(QDate(2026, 8, 1));
    // The month starts on a Saturday, cell 6, so its 31 days end in cell 36 and six rows are
    // needed. The last cell is 7 * 6 - 1 = 41, five days past the end of August.
    tapCell(7 * grid()->numberOfRows() - 1);
    ASSERT_EQ(selection(), "2026-9-5");

    tapButton(early);
    EXPECT_EQ(stamped({2026, 9, 5}), "Early");
    EXPECT_EQ(shownMonth(), "2026-9");
    EXPECT_EQ(selection(), "2026-9-6");

    // If the selection had stayed on the 5th after the page turned, this tap would replace Early
    // there instead of stamping the 6th.
    tapButton(late);
    EXPECT_EQ(stamped({2026, 9, 6}), "Late");
    EXPECT_EQ(stamped({2026, 9, 5}), "Early") << "the day before is not stamped again";
    EXPECT_EQ(selection(), "2026-9-7");
}

TEST_F(ShiftInputTest, OpenedModallyForAnotherPersonItShowsDoneAndNoMenuButton)
{
    KVNUser* ben = controller.addUserWithName(QStringLiteral("Ben"));
    controller.save();
    auto opener = std::make_unique<OpenerScreen>();
    OpenerScreen* from = opener.get();
    from->person = ben;
    from->date = dateOf({2025, 5, 31});
    // The scene is registered before the segue is performed, since the segue has to create the
    // stamping screen from the storyboard.
    ShiftInputViewController::registerScene();
    from->setStoryboard(&Storyboard::storyboardWithName(QStringLiteral("Main")), QStringLiteral("Opener"));
    window = std::make_unique<Window>();
    window->setRootViewController(std::move(opener));
    window->makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();

    from->performSegueWithIdentifier(ShiftInputViewController::KVNSegueModalShiftInputView);
    auto* navigation = static_cast<NavigationController*>(from->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    // Set by hand because open() is not used here; settle(), selection() and tapButton() all go
    // through it.
    screen = static_cast<ShiftInputViewController*>(navigation->topViewController());
    settle();
    EXPECT_EQ(selection(), "2025-5-31");
    EXPECT_EQ(screen->navigationItem().title(), "Ben:May 2025");
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), nullptr) << "no menu button";
    BarButtonItem* done = screen->navigationItem().rightBarButtonItem();
    ASSERT_NE(done, nullptr);

    tapButton(late);
    EXPECT_EQ(stamped({2025, 5, 31}, ben), "Late");
    EXPECT_EQ(stamped({2025, 5, 31}), "") << "the owner's day is untouched";

    QTest::mouseClick(navigation->navigationBar()->buttonForItem(done), Qt::LeftButton);
    // The dismissal is not complete when the click returns, so the test waits for it up to a limit
    // and then checks the result.
    DispatchQueue::main().runUntil([&] { return !from->presentedViewController(); }, 5);
    EXPECT_EQ(from->presentedViewController(), nullptr);
}

TEST_F(ShiftInputTest, FromTheDrawerItHasTheMenuButtonAndTheToolbarLeadsToItsScreens)
{
    // Set before the screen is opened, so that the toolbar titles are made in Japanese.
    setLocale(QStringLiteral("ja_JP"));
    open(QDate(2025, 5, 1));
    EXPECT_NE(screen->navigationItem().leftBarButtonItem(), nullptr) << "the menu button";
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr) << "no Done";
    QToolButton* list = screen->toolbar()->buttonForItem(screen->shiftListBarButtonItem());
    QToolButton* plan = screen->toolbar()->buttonForItem(screen->shiftPlanBarButtonItem());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(list->text(), "シフトパターン");
    EXPECT_EQ(plan->text(), "シフト計画");
    EXPECT_TRUE(list->isEnabled()) << "the pattern list is registered with the stamping screen";
    EXPECT_TRUE(plan->isEnabled()) << "the plan screen is registered with the stamping screen";
}

TEST_F(ShiftInputTest, ACompanyWithoutPatternsShowsTheEraseButtonAlone)
{
    KVNUser* carol = controller.createUser();
    carol->setName(QStringLiteral("Carol"));
    controller.createCompanyWithUser(carol);
    controller.save();
    // The initial patterns were created for the owner's company, and Carol's new one has none. The
    // single item left is the erase button, which does not depend on there being a pattern.
    open(QDate(2025, 5, 1), carol);
    ASSERT_EQ(screen->collectionView()->numberOfItemsInSection(0), 1);
    EXPECT_EQ(cellAt(0)->shiftButton()->shiftPattern(), nullptr);
}

} // namespace
