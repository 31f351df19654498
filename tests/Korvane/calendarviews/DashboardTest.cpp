// The statistics dashboard: its period, summary, charts and closing-day picker.
#include "Korvane/calendarviews/DashboardBarChartCell.h"
#include "Korvane/calendarviews/DashboardPieChartCell.h"
#include "Korvane/calendarviews/DashboardSummaryCell.h"
#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarChartView.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/ScreenBySegueFixture.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Month and day are not padded, so 5 January 2025 reads "2025-1-5".
QString day(Date date)
{
    return QStringLiteral("%1-%2-%3").arg(DateUtil::year(date)).arg(DateUtil::month(date)).arg(DateUtil::day(date));
}

// Opens the dashboard for a chosen "today" and closing day and gives the tests short ways to its
// rows. The closing day lives in a shared repository, so it is set to 0 before and after each test
// to keep one test's pick out of the next.
class DashboardTest : public ScreenBySegueFixture {
protected:
    void SetUp() override
    {
        ScreenBySegueFixture::SetUp();
        UserDefaultsRepository::shared().setCutOffDate(0);
    }
    void TearDown() override
    {
        UserDefaultsRepository::shared().setCutOffDate(0);
        ScreenBySegueFixture::TearDown();
    }

    // Opens the dashboard through its segue at noon of the given day, with the closing day.
    void open(int year, int month, int dayOfMonth, int cutOff = 0)
    {
        // Drops the window of an earlier open(), so a test can open several times; the old screen
        // pointer must not be used after this.
        window.reset();
        setToday(year, month, dayOfMonth);
        // Today and the closing day have to be set before the segue, because the screen chooses
        // its first period from them when it opens.
        UserDefaultsRepository::shared().setCutOffDate(cutOff);
        DashboardViewController::registerScene();
        screen = openBySegue<DashboardViewController>(DashboardViewController::KVNSegueDashboard);
        ASSERT_NE(screen, nullptr);
    }
    QString shownPeriod() { return day(screen->period().from()) + " .. " + day(screen->period().lastDay()); }
    template <class Cell>
    Cell* row(DashboardViewController::Section section)
    {
        // Each section is read at its row 0. The cast is unchecked, so the caller must name the
        // cell class that belongs to the section.
        return static_cast<Cell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
    }
    DashboardSummaryCell* summary() { return row<DashboardSummaryCell>(DashboardViewController::SummarySection); }
    PieChartView* pie() { return row<DashboardPieChartCell>(DashboardViewController::PieChartSection)->pieChart(); }
    BarChartView* bars() { return row<DashboardBarChartCell>(DashboardViewController::BarChartSection)->barChart(); }
    void stamp(KVNShiftPattern* pattern, int year, int month, int firstDay, int days)
    {
        // Days run on from firstDay and must stay inside the month: 21 with 8 days covers 21 to
        // 28.
        for (int d = firstDay; d < firstDay + days; ++d)
            addShift(pattern, QDate(year, month, d));
    }

    // Opens the closing-day picker and taps the row of the day (0 = none).
    void pickClosingDay(int row)
    {
        QTest::mouseClick(screen->settingsButton(), Qt::LeftButton);
        // The picker is looked for only after the queue has run, so that the tap's work is done;
        // otherwise the top controller could still be the dashboard.
        DispatchQueue::main().runUntilIdle();
        auto* picker = qobject_cast<SelectValueViewController*>(navigation()->topViewController());
        // On failure only this helper is left, and the calling test goes on to its own checks.
        ASSERT_NE(picker, nullptr);
        picker->tableView()->tapRowAtIndexPath(IndexPath::forRow(row, 0));
        DispatchQueue::main().runUntilIdle();
    }

    // Not an owner, and replaced by each open().
    DashboardViewController* screen = nullptr;
};

TEST_F(DashboardTest, OpensOnThePeriodContainingTodayAndStepsOnePeriodEachWay)
{
    struct Case {
        int cutOff;
        int year, month, dayOfMonth;
        QString opened, next, previous;
    };
    // A period starts the day after the closing day and ends on the next one. With 25, 10 January
    // falls in 26 December to 25 January, and 28 January already in the next period. Where a month
    // is too short, its last day closes the period: with 30, the one starting on 31 January ends
    // on 28 February, and the next starts on 1 March.
    const Case cases[] = {
        {25, 2025, 1, 10, "2024-12-26 .. 2025-1-25", "2025-1-26 .. 2025-2-25", "2024-11-26 .. 2024-12-25"},
        {25, 2025, 1, 28, "2025-1-26 .. 2025-2-25", "2025-2-26 .. 2025-3-25", "2024-12-26 .. 2025-1-25"},
        {31, 2025, 2, 10, "2025-2-1 .. 2025-2-28", "2025-3-1 .. 2025-3-31", "2025-1-1 .. 2025-1-31"},
        {30, 2025, 1, 31, "2025-1-31 .. 2025-2-28", "2025-3-1 .. 2025-3-30", "2024-12-31 .. 2025-1-30"},
        {0, 2025, 3, 31, "2025-3-1 .. 2025-3-31", "2025-4-1 .. 2025-4-30", "2025-2-1 .. 2025-2-28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened.toStdString());
        open(c.year, c.month, c.dayOfMonth, c.cutOff);
        EXPECT_EQ(shownPeriod(), c.opened);
        EXPECT_EQ(screen->monthLabel()->text(), screen->periodTitle());
        QTest::mouseClick(screen->nextMonthButton(), Qt::LeftButton);
        EXPECT_EQ(shownPeriod(), c.next);
        // Two taps, because the first only undoes the step forward and the second reaches the
        // period before the opened one.
        QTest::mouseClick(screen->prevMonthButton(), Qt::LeftButton);
        QTest::mouseClick(screen->prevMonthButton(), Qt::LeftButton);
        EXPECT_EQ(shownPeriod(), c.previous) << "previous from the end of a month reaches the month before";
    }
}

// Counts the rows' cells the table asks for.
class CountingDashboard : public DashboardViewController {
public:
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override
    {
        // Counts and then lets the base class build the cell, so the table is filled as usual.
        ++cellsAsked;
        return DashboardViewController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    }
    int cellsAsked = 0;
};

// Opening fills the table once, at the screen's width.
TEST_F(DashboardTest, OpeningMakesEachRowOnce)
{
    // Only provides the navigation controller to push onto. The counter belongs to the second
    // dashboard, so the cells of this one are not included.
    open(2025, 1, 10);
    auto owned = std::make_unique<CountingDashboard>();
    CountingDashboard* counting = owned.get();
    navigation()->pushViewController(std::move(owned), false);
    DispatchQueue::main().runUntilIdle();
    // There is one row in each section, so a second fill, for instance after a change of width,
    // would give a higher count.
    EXPECT_EQ(counting->cellsAsked, DashboardViewController::SectionCount);
}

TEST_F(DashboardTest, OpenedFromTheMenuItStaysUpright)
{
    open(2025, 1, 10);
    // The navigation controller is asked as well, because a container may answer for the screen it
    // shows. The list type is spelled out since the two pointers have different classes.
    for (const ViewController* shown :
         std::initializer_list<const ViewController*>{screen, screen->navigationController()}) {
        EXPECT_EQ(shown->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
        EXPECT_FALSE(shown->shouldAutorotate());
    }
}

TEST_F(DashboardTest, TitlesAreTheMonthOrTheFirstAndLastDay)
{
    open(2025, 1, 10, 0);
    EXPECT_EQ(screen->monthLabel()->text(), "Jan 2025");
    // With closing day 25 the period spans two months, so a month name could not describe it and
    // both dates are shown.
    open(2025, 1, 10, 25);
    EXPECT_EQ(screen->monthLabel()->text(), "12/26/24 - 1/25/25");
}

TEST_F(DashboardTest, SummaryCountsWorkDaysDaysOffAndWorkingTime)
{
    // 540 minutes less a 60 minute break is 8 hours, and 20 such days give 160:00. The 60 minutes
    // of the day-off pattern must not be added.
    KVNShiftPattern* dayShift = addPattern({"Day", "8:00", 540, 60});
    KVNShiftPattern* off = addPattern({"Off", "0:00", 60, 0, true});
    stamp(dayShift, 2025, 2, 1, 20);
    stamp(off, 2025, 2, 21, 8);

    open(2025, 2, 14);
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "20");
    EXPECT_EQ(summary()->dayOffCountLabel()->text(), "8");
    EXPECT_EQ(summary()->workTimeCountLabel()->text(), "160:00");
    EXPECT_EQ(summary()->workDayLabel()->text(), "Work Days");

    // March has no shifts at all, and its 31 empty days count as days off. With nothing worked,
    // neither chart is there.
    QTest::mouseClick(screen->nextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "0");
    EXPECT_EQ(summary()->dayOffCountLabel()->text(), "31");
    EXPECT_EQ(summary()->workTimeCountLabel()->text(), "0:00");
    EXPECT_EQ(pie(), nullptr);
    EXPECT_EQ(bars(), nullptr);
}

TEST_F(DashboardTest, ChartsShowWorkedPatternsInTheirColoursWithHourLabels)
{
    KVNShiftPattern* unnamed = addPattern({"", "8:00", 540, 60, false, "FF3B30"});
    // Has no shifts, so it must appear in neither chart, and Night directly follows the unnamed
    // pattern at index 1.
    addPattern({"Unused", "6:00", 480, 60, false, "AF52DE"});
    KVNShiftPattern* night = addPattern({"Night", "22:00", 600, 90, false, "5856D6"});
    stamp(unnamed, 2025, 2, 1, 3);
    stamp(night, 2025, 2, 10, 2);

    open(2025, 2, 14);
    ASSERT_NE(pie(), nullptr);
    // Checked with ASSERT because the lines below index into the items.
    ASSERT_EQ(pie()->items().size(), 2u);
    EXPECT_EQ(pie()->items()[0].color, QColor("#FF3B30"));
    EXPECT_EQ(pie()->items()[1].text, "Night");
    // The pie's value is the number of days, 2, while the bars below stand for hours.
    EXPECT_EQ(pie()->items()[1].value, 2);
    EXPECT_EQ(pie()->items()[1].color, QColor("#5856D6"));

    ASSERT_NE(bars(), nullptr);
    ASSERT_EQ(bars()->bars().size(), 2u);
    EXPECT_EQ(bars()->xLabels(), (QStringList{"", "Night"}));
    // Three days of 540 - 60 minutes are 1440 minutes, or 24:00. Two nights of 600 - 90 are 1020
    // minutes, or 17:00.
    EXPECT_EQ(bars()->topLabel(0), "24:00");
    EXPECT_EQ(bars()->topLabel(1), "17:00");
    EXPECT_EQ(bars()->bars()[1].color, QColor("#5856D6"));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(bars()->xLabelRect(i).center().x(), bars()->barRect(i).center().x()) << "label under its bar";
    EXPECT_GT(bars()->barRect(0).height(), bars()->barRect(1).height());
}

TEST_F(DashboardTest, AClosingDayPickWritesTheSettingAndRecomputes)
{
    KVNShiftPattern* dayShift = addPattern({"Day", "8:00", 540, 60});
    stamp(dayShift, 2025, 1, 20, 10); // 20-29 January
    open(2025, 1, 28);
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "10");

    EXPECT_EQ(screen->settingsButton()->text(), "Closing Day: None");
    QTest::mouseClick(screen->settingsButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    auto* picker = qobject_cast<SelectValueViewController*>(navigation()->topViewController());
    ASSERT_NE(picker, nullptr);
    // "None" and the days 1 to 31, so a row's index is the closing day itself and row 25 means the
    // 25th.
    EXPECT_EQ(picker->titles().size(), 32);
    EXPECT_EQ(picker->titles().first(), "None");
    EXPECT_EQ(picker->selectedIndex(), 0u);
    picker->tableView()->tapRowAtIndexPath(IndexPath::forRow(25, 0));
    DispatchQueue::main().runUntilIdle();

    EXPECT_EQ(navigation()->topViewController(), screen);
    EXPECT_EQ(UserDefaultsRepository::shared().cutOffDate(), 25);
    EXPECT_EQ(shownPeriod(), "2025-1-26 .. 2025-2-25") << "the period containing today, as a new visit shows";
    // Of the stamped 20 to 29 January only 26 to 29 lie in the new period. It has 31 days, which
    // leaves 27 days off.
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "4");
    EXPECT_EQ(summary()->dayOffCountLabel()->text(), "27");
    EXPECT_EQ(screen->settingsButton()->text(), "Closing Day: 25");
}

TEST_F(DashboardTest, AClosingDayPickShowsThePeriodOfTheDayTheStepsReached)
{
    struct Case {
        int year, month, dayOfMonth, cutOff;
        int steps; // next taps, or previous taps when negative
        int picked;
        QString shown;
    };
    // A pick keeps the day that the steps reached: 28 January and one step forward is 28 February,
    // which with 25 lies in 26 February to 25 March. In the row with 31 January and closing day
    // 30, one step leads to the period starting on 1 March, so picking "None" shows March and not
    // February.
    const Case cases[] = {
        {2025, 1, 28, 0, 0, 25, "2025-1-26 .. 2025-2-25"},
        {2025, 1, 28, 0, 1, 25, "2025-2-26 .. 2025-3-25"},
        {2025, 1, 28, 0, -1, 25, "2024-12-26 .. 2025-1-25"},
        {2025, 1, 28, 25, 1, 25, "2025-2-26 .. 2025-3-25"}, // the same pick keeps the shown period
        {2025, 1, 31, 30, 1, 0, "2025-3-1 .. 2025-3-31"},
        {2025, 1, 28, 25, 0, 0, "2025-1-1 .. 2025-1-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        open(c.year, c.month, c.dayOfMonth, c.cutOff);
        // The size of steps gives the number of taps and its sign the button; 0 taps neither.
        for (int i = 0; i < std::abs(c.steps); ++i)
            QTest::mouseClick(c.steps > 0 ? screen->nextMonthButton() : screen->prevMonthButton(), Qt::LeftButton);
        pickClosingDay(c.picked);
        EXPECT_EQ(shownPeriod(), c.shown);
        EXPECT_EQ(screen->monthLabel()->text(), screen->periodTitle());
    }
}

// Shares through the sheet, which the user finishes with the button of the given title.
class DashboardShareTest : public DashboardTest {
protected:
    ActivityViewController* shareAndFinishWith(const QString& button)
    {
        screen->actionBarButtonItem()->trigger();
        DispatchQueue::main().runUntilIdle();
        auto* sheet = Presenter::shared().topPresented<ActivityViewController>();
        if (sheet) {
            // Copied before the button is tapped, because the sheet may be gone once it is
            // finished.
            items = sheet->activityItems();
            sheet->tapButtonWithTitle(button);
            DispatchQueue::main().runUntilIdle();
        }
        // Meant only for a comparison with null, which says that no sheet came up; the sheet has
        // already been finished here.
        return sheet;
    }
    AlertController* savedAlert()
    {
        AlertController* alert = Presenter::shared().topAlert();
        // An alert with another title counts as none, so an error message would not pass for the
        // confirmation.
        return alert && alert->title() == "Shared" ? alert : nullptr;
    }

    // In place for the whole test, so the alert's closing time comes only when a test advances it.
    VirtualTime clock;
    std::vector<ActivityViewController::Item> items;
};

TEST_F(DashboardShareTest, TheSheetGetsThePeriodsTextAndTheWholeTableAsOneImage)
{
    // 3 February lies in the period from 26 January to 25 February, so there is a worked day for
    // both chart rows.
    addShift(addPattern({"Day"}), QDate(2025, 2, 3));
    open(2025, 2, 14, 25);
    ASSERT_NE(shareAndFinishWith("Cancel"), nullptr);
    ASSERT_EQ(items.size(), 2u);
    const QString text = std::get<QString>(items[0]);
    EXPECT_TRUE(text.startsWith("My shifts " + screen->periodTitle() + " Made with Korvane")) << text.toStdString();
    const QImage image = std::get<QImage>(items[1]);
    const double rows = DashboardViewController::kSummaryRowHeight + 2 * DashboardViewController::kChartRowHeight;
    // Dividing by the pixel ratio turns image pixels into the units of the row heights. The image
    // must be higher than the three rows alone, since the headers come on top.
    EXPECT_GT(image.height() / image.devicePixelRatio(), rows) << "every row and section header";
    EXPECT_EQ(image.width() / image.devicePixelRatio(), screen->tableView()->width());
}

TEST_F(DashboardShareTest, OnlyACompletedShareIsConfirmedAndTheAlertClosesHalfASecondLater)
{
    open(2025, 2, 14);
    ASSERT_NE(shareAndFinishWith("Cancel"), nullptr);
    EXPECT_EQ(savedAlert(), nullptr) << "a cancel is not a save";

    ASSERT_NE(shareAndFinishWith("Copy"), nullptr);
    ASSERT_NE(savedAlert(), nullptr);
    // Without a button the user cannot close the alert, so the timer has to.
    EXPECT_TRUE(savedAlert()->actions().empty());
    // At 0.4 s the alert must still be there; the further 0.1 s reaches 0.5 s and closes it.
    clock.advance(0.4);
    DispatchQueue::main().runUntilIdle();
    EXPECT_NE(savedAlert(), nullptr);
    clock.advance(0.1);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(savedAlert(), nullptr);
}

} // namespace
