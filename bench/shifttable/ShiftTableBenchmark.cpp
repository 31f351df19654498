// The shift table's costs. The layout's preparation for 100 people by 31 days with one
// rectangle query, the size of a screen: target under 1 ms. Frames of a finger dragging the
// grid sideways, for twelve people whose every day holds a shift, with ten years of five of
// them stored: the grid and the date row following it scrolled and what moved drawn until it
// is on the screen, once the month's cells are made, and as the first frame of a drag on a
// table just opened, whose new cells are made in it. The wait asks for no paint of its own:
// a repaint of every cell, or of the whole window, is a frame no drag makes. Target for
// each: half a frame at 60 Hz, 8 ms.
#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/BenchPatterns.h"
#include "bench/support/StoredYears.h"
#include "bench/support/TenYearStore.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPeople = 12;

void ShiftTable_PrepareLayoutAndQuery(benchmark::State& state)
{
    ShiftTableCollectionViewLayout layout;
    layout.setUserCount(100);
    layout.setDayCount(31);
    // A screenful in the middle of the grid (x 400 to 790, y 900 to 1744): 10 columns by 19 rows of cells meet it.
    const QRectF screen(400, 900, 390, 844);
    size_t found = 0;
    for (auto _ : state) {
        layout.prepareLayout();
        found += layout.layoutAttributesForElementsInRect(screen).size();
    }
    if (found != size_t(state.iterations()) * 10 * 19)
        state.SkipWithError("the query did not find the screenful of cells");
}

// Noon of the 1st of the month the stored years show.
Date shownMonth()
{
    const QDateTime noon(QDate(TenYearStore::shownYear, TenYearStore::shownMonth, 1), QTime(12, 0));
    return Date::fromTimeIntervalSince1970(double(noon.toSecsSinceEpoch()));
}

// The stored people, and more until there are twelve, each with a shift on every day of
// the shown month.
void fillPeople()
{
    KVNDataController data;
    QList<KVNUser*> people = data.allUsers();
    const QList<KVNShiftPattern*> patterns = BenchPatterns::create(data, data.defaultUser());
    const int year = TenYearStore::shownYear, month = TenYearStore::shownMonth;
    for (qsizetype p = people.size(); p < kPeople; ++p) {
        people << data.addUserWithName(QStringLiteral("Person %1").arg(p));
        for (int day = 1; day <= DateUtil::daysInMonth(year, month); ++day)
            data.createShiftEventWithUser(people[p], patterns[(day + p) % patterns.size()], year, month, day, false);
    }
    data.save();
}

// A finger on the grid: each move is one frame of a drag, as the window system hands them
// over while the finger is down.
class Finger {
public:
    Finger(QWidget& content, QPoint at) : content_(content), start_(content.mapToGlobal(at))
    {
        send(QEvent::MouseButtonPress, Qt::LeftButton, start_);
    }
    ~Finger() { send(QEvent::MouseButtonRelease, Qt::LeftButton, start_); }
    void moveBy(QPoint distance) { send(QEvent::MouseMove, Qt::NoButton, start_ + distance); }

private:
    void send(QEvent::Type type, Qt::MouseButton button, QPoint global)
    {
        const QPointF local = content_.mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, local, QPointF(global), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&content_, &event);
    }
    QWidget& content_;
    QPoint start_;
};

// The table on a shown window, as the menu opens it.
class OpenTable {
public:
    OpenTable()
    {
        auto made = ShiftTableViewController::viewController();
        screen_ = made.get();
        window_.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
        window_.makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    ShiftTableViewController& screen() { return *screen_; }
    QWidget& gridContent() { return *screen_->mainCollectionView()->scrollArea()->widget(); }

    // One frame of the drag: the finger moved, and what that asked to be drawn on the screen.
    // True when it was drawn, with the grid and the date row at that offset.
    bool dragFrame(Finger& finger, int offset)
    {
        finger.moveBy(QPoint(-offset, 0));
        return WindowCapture::waitForPaint(*screen_->view(), 1)
            && screen_->mainCollectionView()->contentOffset().x() == offset
            && screen_->dateCollectionView()->contentOffset().x() == offset;
    }

private:
    Window window_;
    ShiftTableViewController* screen_ = nullptr;
};

void reportUnscrolledFrames(benchmark::State& state, int scrolled)
{
    // A frame not drawn, or whose date row did not follow the grid, measured something else.
    if (scrolled != int(state.iterations()))
        state.SkipWithError("a frame was not drawn or did not scroll the grid and its date row");
}

// A drag back and forth across the month, a screenful a frame, once its cells are made.
void ShiftTable_ScrolledFrame(benchmark::State& state)
{
    OpenTable table;
    // Past the scroll to today's column that follows the opening.
    DispatchQueue::main().runUntil([] { return false; }, ShiftTableViewController::kScrollToTodayDelaySeconds + 0.2);
    int scrolled = 0;
    {
        Finger finger(table.gridContent(), QPoint(300, 200));
        int step = 0;
        for (auto _ : state) {
            step = (step + 1) % 4;
            scrolled += table.dragFrame(finger, (step == 3 ? 1 : step) * 300);
        }
    }
    DispatchQueue::main().runUntilIdle();
    reportUnscrolledFrames(state, scrolled);
}

// The first frame of a drag on a table just opened, its cells a screenful ahead made then:
// a column further on (a quick finger) or a screenful (the first frame of a fling).
void ShiftTable_FirstScrolledFrame(benchmark::State& state)
{
    const int distance = int(state.range(0));
    int scrolled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OpenTable table;
            Finger finger(table.gridContent(), QPoint(300, 200));
            state.ResumeTiming();
            scrolled += table.dragFrame(finger, distance);
            state.PauseTiming();
        }
        DispatchQueue::main().runUntilIdle();
        state.ResumeTiming();
    }
    reportUnscrolledFrames(state, scrolled);
}

} // namespace

BENCHMARK(ShiftTable_PrepareLayoutAndQuery)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(ShiftTable_ScrolledFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(ShiftTable_FirstScrolledFrame)
    ->Arg(int(ShiftTableCollectionViewLayout::kItemSide))
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    StoredYears::ensure(TenYearStore::years);
    fillPeople();
    // Today is the shown month's 1st: the table opens on that month, at its first column.
    Clock::setFixedNow(shownMonth());
    return BenchEnvironment::runBenchmarks(argc, argv);
}
