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
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarChartView.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

QString day(Date date)
{
    return QStringLiteral("%1-%2-%3").arg(DateUtil::year(date)).arg(DateUtil::month(date)).arg(DateUtil::day(date));
}

class DashboardTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        UserDefaultsRepository::shared().setCutOffDate(0);
    }
    void TearDown() override
    {
        window.reset();
        now.reset();
        UserDefaultsRepository::shared().setCutOffDate(0);
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // Opens the dashboard through its segue at noon of the given day, with the closing day.
    void open(int year, int month, int dayOfMonth, int cutOff = 0)
    {
        window.reset();
        now.emplace(
            QFCalendarUtil::dateWithYear(year, month, dayOfMonth, Calendar::gregorian()).addingTimeInterval(4 * 3600));
        UserDefaultsRepository::shared().setCutOffDate(cutOff);
        DashboardViewController::registerScene();
        auto root = std::make_unique<ViewController>();
        ViewController* rootScreen = root.get();
        // A screen of the storyboard, as the drawer is: its segues are the storyboard's.
        rootScreen->setStoryboard(&Storyboard::storyboardWithName(QStringLiteral("Main")), QStringLiteral("Root"));
        window = std::make_unique<Window>();
        window->resize(390, 844);
        window->setRootViewController(std::make_unique<DefaultNavigationController>(std::move(root)));
        window->makeKeyAndVisible();
        rootScreen->performSegueWithIdentifier(DashboardViewController::KVNSegueDashboard);
        DispatchQueue::main().runUntilIdle();
        screen = qobject_cast<DashboardViewController*>(navigation()->topViewController());
        ASSERT_NE(screen, nullptr);
    }
    NavigationController* navigation() { return static_cast<NavigationController*>(window->rootViewController()); }
    QString shownPeriod() { return day(screen->period().from()) + " .. " + day(screen->period().lastDay()); }
    template <class Cell>
    Cell* row(DashboardViewController::Section section)
    {
        return static_cast<Cell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
    }
    DashboardSummaryCell* summary() { return row<DashboardSummaryCell>(DashboardViewController::SummarySection); }
    PieChartView* pie() { return row<DashboardPieChartCell>(DashboardViewController::PieChartSection)->pieChart(); }
    BarChartView* bars() { return row<DashboardBarChartCell>(DashboardViewController::BarChartSection)->barChart(); }
    void stamp(KVNShiftPattern* pattern, int year, int month, int firstDay, int days)
    {
        for (int d = firstDay; d < firstDay + days; ++d)
            addShift(pattern, QDate(year, month, d));
    }

    std::optional<ScopedNow> now;
    std::unique_ptr<Window> window;
    DashboardViewController* screen = nullptr;
};

TEST_F(DashboardTest, OpensOnThePeriodContainingTodayAndStepsOnePeriodEachWay)
{
    struct Case {
        int cutOff;
        int year, month, dayOfMonth;
        QString opened, next, previous;
    };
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
        QTest::mouseClick(screen->prevMonthButton(), Qt::LeftButton);
        QTest::mouseClick(screen->prevMonthButton(), Qt::LeftButton);
        EXPECT_EQ(shownPeriod(), c.previous) << "previous from the end of a month reaches the month before";
    }
}

TEST_F(DashboardTest, TitlesAreTheMonthOrTheFirstAndLastDay)
{
    open(2025, 1, 10, 0);
    EXPECT_EQ(screen->monthLabel()->text(), "Jan 2025");
    open(2025, 1, 10, 25);
    EXPECT_EQ(screen->monthLabel()->text(), "12/26/24 - 1/25/25");
}

TEST_F(DashboardTest, SummaryCountsWorkDaysDaysOffAndWorkingTime)
{
    KVNShiftPattern* dayShift = addPattern({"Day", "8:00", 540, 60});
    KVNShiftPattern* off = addPattern({"Off", "0:00", 60, 0, true});
    stamp(dayShift, 2025, 2, 1, 20);
    stamp(off, 2025, 2, 21, 8);

    open(2025, 2, 14);
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "20");
    EXPECT_EQ(summary()->dayOffCountLabel()->text(), "8");
    EXPECT_EQ(summary()->workTimeCountLabel()->text(), "160:00");
    EXPECT_EQ(summary()->workDayLabel()->text(), "Work Days");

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
    addPattern({"Unused", "6:00", 480, 60, false, "AF52DE"});
    KVNShiftPattern* night = addPattern({"Night", "22:00", 600, 90, false, "5856D6"});
    stamp(unnamed, 2025, 2, 1, 3);
    stamp(night, 2025, 2, 10, 2);

    open(2025, 2, 14);
    ASSERT_NE(pie(), nullptr);
    ASSERT_EQ(pie()->items().size(), 2u);
    EXPECT_EQ(pie()->items()[0].color, QColor("#FF3B30"));
    EXPECT_EQ(pie()->items()[1].text, "Night");
    EXPECT_EQ(pie()->items()[1].value, 2);
    EXPECT_EQ(pie()->items()[1].color, QColor("#5856D6"));

    ASSERT_NE(bars(), nullptr);
    ASSERT_EQ(bars()->bars().size(), 2u);
    EXPECT_EQ(bars()->xLabels(), (QStringList{"", "Night"}));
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

    screen->settingsBarButtonItem()->trigger();
    DispatchQueue::main().runUntilIdle();
    auto* picker = qobject_cast<SelectValueViewController*>(navigation()->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titles().size(), 32);
    EXPECT_EQ(picker->titles().first(), "None");
    EXPECT_EQ(picker->selectedIndex(), 0u);
    picker->tableView()->tapRowAtIndexPath(IndexPath::forRow(25, 0));
    DispatchQueue::main().runUntilIdle();

    EXPECT_EQ(navigation()->topViewController(), screen);
    EXPECT_EQ(UserDefaultsRepository::shared().cutOffDate(), 25);
    EXPECT_EQ(shownPeriod(), "2024-12-26 .. 2025-1-25");
    EXPECT_EQ(summary()->workDayCountLabel()->text(), "6");
    EXPECT_EQ(summary()->dayOffCountLabel()->text(), "25");
}

} // namespace
