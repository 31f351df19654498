/*
 * Checks the month grid's layout, selection and reporting without looking at pixels. Most tests
 * lay out a known month, act on it through simulated mouse events or the selection calls, and
 * compare the lines the recorder received. The arithmetic behind the expected values is the same
 * throughout: the 1st sits in the column given by its weekday less the week start, and the cells
 * before and after the month carry days of the neighbouring months. Clearing the recorder
 * separates one step's reports from the last.
 */
#include "tests/Korvane/calendar/CalendarTest.h"

#include "platform/foundation/Log.h"

#include <QTest>

namespace {

// One month under one week start, counted from 0 for Sunday to 6 for Saturday, with the layout it
// should give. startIndex is the column of the 1st, and rows is startIndex plus monthDays divided
// by 7, rounded up.
struct LayoutCase {
    const char* name;
    int year, month;
    quint64 weekStart;
    qint64 startIndex, monthDays, rows;
};

// February 2026 starts on a Sunday, August 2026 on a Saturday, March 2023 on a Wednesday.
TEST_F(CalendarTest, MonthLayoutForEachWeekStartAndShape)
{
    // The two August cases show why the row count varies: with the 1st in column 6, 6 + 31 = 37
    // cells need 6 rows, while with it in column 0, 31 cells fit into 5.
    const LayoutCase cases[] = {
        {"28 days from the first column: 4 rows", 2026, 2, 0, 0, 28, 4},
        {"the same February, Monday first: the 1st in column 6", 2026, 2, 1, 6, 28, 5},
        {"31 days from the last column: 6 rows", 2026, 8, 0, 6, 31, 6},
        {"the same August, Saturday first", 2026, 8, 6, 0, 31, 5},
        {"Wednesday the 1st, Sunday first", 2023, 3, 0, 3, 31, 5},
        {"Wednesday the 1st, Wednesday first", 2023, 3, 3, 0, 31, 5},
        {"Wednesday the 1st, Thursday first", 2023, 3, 4, 6, 31, 6},
    };
    for (const auto& c : cases) {
        settings().setWeekStart(c.weekStart);
        auto view = grid(c.year, c.month);
        EXPECT_EQ(view->startIndex(), c.startIndex) << c.name;
        EXPECT_EQ(view->monthDays(), c.monthDays) << c.name;
        EXPECT_EQ(view->endIndex(), c.startIndex + c.monthDays) << c.name;
        EXPECT_EQ(view->numberOfRows(), c.rows) << c.name;
        // The rows share the 600 left under the header band of 20, so four rows are 150 high each
        // and six are 100.
        EXPECT_DOUBLE_EQ(view->cellHeight(), 600.0 / double(c.rows)) << c.name;
        const double ch = 600.0 / double(c.rows);
        // The last row shows that row offsets add up from the header band; the cell is one unit
        // shorter than its row.
        EXPECT_EQ(view->rectAtCol(3, c.rows - 1),
                  QRectF(390.0 / 7 * 3, 20 + ch * double(c.rows - 1), 390.0 / 7, ch - 1))
            << c.name;
    }
}

TEST_F(CalendarTest, AWeekStartOutsideTheWeekNeverGivesANegativeStartIndex)
{
    struct Case {
        qint64 weekdayOfFirst, weekStart, startIndex;
    };
    // The weekday counts from 1 for Sunday and the result is (weekday - 1 - weekStart) modulo 7,
    // brought into 0 to 6. For 1 and 10 that is -10, whose remainder in C++ is -3, so 7 has to be
    // added to reach 4.
    const Case cases[] = {{1, 0, 0}, {1, 1, 6}, {4, 0, 3}, {1, 10, 4}, {2, 13, 2}, {7, -1, 0}, {1, 700, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KVNMonthlyCalendarView::startIndexFor(c.weekdayOfFirst, c.weekStart), c.startIndex)
            << c.weekdayOfFirst << "/" << c.weekStart;
    // The same through the setting and a whole view; only the range is checked, since that is what
    // keeps cell positions valid.
    settings().setWeekStart(10);
    auto view = grid(2026, 2);
    EXPECT_GE(view->startIndex(), 0);
    EXPECT_LE(view->startIndex(), 6);
}

// August 2026 begins on a Saturday: 6 rows Sunday first, 5 rows Saturday first.
TEST_F(CalendarTest, AWeekStartChangedAfterTheLayoutIsFollowedWhenTheGridIsNextDrawn)
{
    auto view = grid(2026, 8);
    view->selectDay(31);
    settings().setWeekStart(6);
    recorder.reports.clear();
    // Drawing is what picks up the changed week start; nothing else has told the view about it.
    view->grab();
    EXPECT_EQ(view->startIndex(), 0);
    EXPECT_DOUBLE_EQ(view->cellHeight(), 120);
    // With the 1st in cell 0 the 31st is cell 30, column 2 of row 4; before the change it was cell
    // 36, column 1 of row 5.
    EXPECT_EQ(view->selectedRect(), view->rectAtCol(2, 4)) << "Monday the 31st in its new cell";
    // The new layout may repeat the selected day or report nothing, but it must not name another
    // date.
    for (const QString& report : recorder.reports)
        EXPECT_EQ(report, "day 2026-8-31") << "the selected date did not change";

    settings().setWeekStart(0);
    // No drawing happens between the changed setting and this click, so the tap itself has to meet
    // the new layout. The point lies in the first cell whether rows are 120 or 100 high.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->rectAtCol(0, 0).center().toPoint());
    EXPECT_EQ(recorder.reports.last(), "day 2026-7-26") << "the tap meets the Sunday-first cells";
    settings().setWeekStart(6);
    view->grab();
    // 26 July has no cell once the grid begins on 1 August, so the selection keeps its cell,
    // column 0 of row 0, and reports the day now there.
    EXPECT_EQ(recorder.reports.last(), "day 2026-8-1") << "a greyed day that left the grid: its cell tells its new day";
}

TEST_F(CalendarTest, GeometryBeforeTheMonthIsLaidOutHasNoCells)
{
    // Has a frame but no user or month, so there are no rows to divide the height by.
    KVNMonthlyCalendarView view;
    view.setFrame(QRectF(0, 0, 390, 620));
    EXPECT_EQ(view.cellHeight(), 0);
    EXPECT_EQ(view.selectedRect(), QRectF());
    // A division by zero rows would show up here as an infinite or undefined coordinate.
    EXPECT_TRUE(std::isfinite(view.rectAtCol(3, 2).y()));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(view.selectedDay(), 0);
    EXPECT_FALSE(view.grab().isNull()) << "draws without a month";
}

struct TapCase {
    const char* name;
    QPoint point;
    QString report; // empty: nothing selected
};

// August 2026, Sunday first: cells are 55.7 wide and 100 high below the 20-point band.
TEST_F(CalendarTest, TapsSelectTheCellUnderTheFingerAndNothingOutsideTheCells)
{
    // A cell owns its right and lower edges but not its left and upper ones. Hence x = 0 and y =
    // 20 select nothing, while y = 120 still belongs to the first row. With columns 55.7 wide, x =
    // 55 is in the first and x = 56 in the second.
    const TapCase cases[] = {
        {"x = 0 belongs to no cell", {0, 70}, {}},
        {"inside the first cell: a greyed July day", {1, 70}, "day 2026-7-26"},
        {"the right edge of a cell belongs to it", {55, 70}, "day 2026-7-26"},
        {"past the edge: the next column", {56, 70}, "day 2026-7-27"},
        {"the 1st in the last column", {389, 70}, "day 2026-8-1"},
        {"the header band", {100, 10}, {}},
        {"the header band's lower edge", {100, 20}, {}},
        {"a row's lower edge belongs to it", {100, 120}, "day 2026-7-27"},
        {"the last cell: a greyed September day", {389, 620}, "day 2026-9-5"},
        {"below the last row", {389, 621}, {}},
    };
    for (const auto& c : cases) {
        recorder.reports.clear();
        // A new view for each point, so no selection carries over from the previous case.
        auto view = grid(2026, 8);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.point);
        EXPECT_EQ(recorder.reports, c.report.isEmpty() ? QStringList() : QStringList{c.report}) << c.name;
    }
}

TEST_F(CalendarTest, GreyedCellsAcrossTheYearBoundaryCarryTheirOwnYear)
{
    struct Case {
        int year, month;
        qint64 col, row;
        QString report;
    };
    // December 2025 starts on a Monday, January 2026 on a Thursday.
    const Case cases[] = {
        {2025, 12, 0, 0, "day 2025-11-30"}, {2025, 12, 4, 4, "day 2026-1-1"},  {2025, 12, 6, 4, "day 2026-1-3"},
        {2026, 1, 0, 0, "day 2025-12-28"},  {2026, 1, 3, 0, "day 2025-12-31"}, {2026, 1, 4, 0, "day 2026-1-1"},
    };
    for (const auto& c : cases) {
        recorder.reports.clear();
        auto view = grid(c.year, c.month);
        const QRectF cell = view->rectAtCol(c.col, c.row);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, cell.center().toPoint());
        EXPECT_EQ(recorder.reports, QStringList{c.report}) << c.year << "-" << c.month << " " << c.col << "," << c.row;
    }
}

TEST_F(CalendarTest, SelectionStepsReportOncePerStepAndStopAtTheGridsEnds)
{
    auto august = grid(2026, 8); // 6 rows, the 31st at column 1 of row 5
    EXPECT_FALSE(august->selectNextDay()) << "nothing selected yet";
    EXPECT_FALSE(august->selectPrevDay());
    EXPECT_TRUE(recorder.reports.isEmpty());

    august->selectDay(31);
    EXPECT_EQ(recorder.reports, QStringList{"day 2026-8-31"});
    EXPECT_TRUE(august->selectNextDay());
    EXPECT_EQ(recorder.reports.last(), "day 2026-9-1");
    EXPECT_EQ(recorder.reports.size(), 2);
    // Four more steps lead from 1 to 5 September, cell 41, the last of six rows.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(august->selectNextDay());
    EXPECT_EQ(recorder.reports.last(), "day 2026-9-5");
    EXPECT_FALSE(august->selectNextDay()) << "the grid's last cell";
    // One report for the selection and one for each of the five steps; the refused step adds none.
    EXPECT_EQ(recorder.reports.size(), 6);

    // The 8th is cell 13, so the next step has to wrap from column 6 to column 0 of the following
    // row.
    august->selectDay(8); // Saturday: column 6 of row 1
    EXPECT_TRUE(august->selectNextDay());
    EXPECT_EQ(august->selectedCol(), 0);
    EXPECT_EQ(august->selectedRow(), 2);
    EXPECT_EQ(recorder.reports.last(), "day 2026-8-9");
    EXPECT_TRUE(august->selectPrevDay());
    EXPECT_TRUE(august->selectPrevDay());
    EXPECT_EQ(recorder.reports.last(), "day 2026-8-7");

    recorder.reports.clear();
    // 28 days starting in column 0 fill four rows exactly, so there are no greyed cells to step
    // into at either end.
    auto february = grid(2026, 2); // 4 rows, the 28th in the grid's last cell
    february->selectDay(28);
    EXPECT_FALSE(february->selectNextDay());
    february->selectDay(1);
    EXPECT_FALSE(february->selectPrevDay()) << "the grid's first cell";
    EXPECT_EQ(recorder.reports, QStringList({"day 2026-2-28", "day 2026-2-1"}));
}

TEST_F(CalendarTest, SelectDayIgnoresDaysOutsideTheMonthAndALayoutPassReportsNothing)
{
    LogCapture log;
    auto view = grid(2026, 2);
    // Zero, a negative day, and the first day past the end of a February with 28 days.
    for (qint64 day : {0, -1, 29})
        view->selectDay(day);
    EXPECT_TRUE(recorder.reports.isEmpty());
    EXPECT_EQ(view->selectedDay(), 0);
    // The log line is written only for a day that is accepted, so its absence shows that the call
    // was turned away early.
    EXPECT_FALSE(log.contains("selectDay:"));

    view->selectDay(14);
    EXPECT_EQ(recorder.reports, QStringList{"day 2026-2-14"});
    EXPECT_TRUE(log.contains("selectDay:14"));
    EXPECT_EQ(view->selectedRect(), view->rectAtCol(6, 1));
    // A lower frame changes the row height from 150 to 120, so the selected cell moves and has to
    // be worked out again without being reported as a new choice.
    view->setFrame(QRectF(0, 0, 390, 500));
    view->layoutIfNeeded();
    EXPECT_EQ(recorder.reports, QStringList{"day 2026-2-14"}) << "the selection did not change";
    EXPECT_EQ(view->selectedRect(), view->rectAtCol(6, 1));
}

TEST_F(CalendarTest, ADoubleTapReportsTheCurrentSelection)
{
    auto view = grid(2026, 8);
    // The point lies on no cell, which shows that the double tap reports the selection and not the
    // place that was hit. With nothing selected, all three numbers are zero.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(100, 10)); // in the header band
    EXPECT_EQ(recorder.reports, QStringList{"double 0-0-0"}) << "before any selection";

    recorder.reports.clear();
    view->selectDay(12);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(recorder.reports, QStringList({"day 2026-8-12", "double 2026-8-12"}));
}

// What a window hears from a real double click: press, release, double-click (the second
// press), release.
TEST_F(CalendarTest, ARealDoubleClickReportsTheDayOnceThenTheDoubleTap)
{
    auto view = grid(2026, 8);
    // Another day is selected first, so the double tap can name the 10th only if the first tap of
    // the pair has selected it.
    view->selectDay(3);
    recorder.reports.clear();
    const qint64 index = view->startIndex() + 10 - 1;
    const QPoint tenth = view->rectAtCol(index % 7, index / 7).center().toPoint();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, tenth);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, tenth);
    // This event stands in for the second press, so the release after it must not count as another
    // tap; otherwise the day would be reported twice.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, tenth);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, tenth);
    EXPECT_EQ(recorder.reports, QStringList({"day 2026-8-10", "double 2026-8-10"}));

    recorder.reports.clear();
    // Whatever made the grid pass over that last release must be used up by now, or this tap would
    // be lost.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, tenth);
    EXPECT_EQ(recorder.reports, QStringList{"day 2026-8-10"}) << "the next tap is a tap again";
}

TEST_F(CalendarTest, AGoneDelegateHearsNothingAndTheGridStillSelects)
{
    auto view = grid(2026, 8);
    {
        // Being a QObject is what allows its destruction to be noticed, as QPointer does, since
        // the delegate interface is held by plain address.
        class ScreenDelegate : public QObject, public KVNCalendarViewDelegate {
        public:
            void daySelected(KVNMonthlyCalendarView&, qint64, qint64, qint64) override
            {
                ADD_FAILURE() << "a gone delegate was called";
            }
        } gone;
        view->setDelegate(&gone);
    }
    // The delegate went out of scope with the block above while the view was still set to it. The
    // selection has to go through without calling it.
    view->selectDay(3);
    EXPECT_EQ(view->selectedDay(), 3);
}

} // namespace
