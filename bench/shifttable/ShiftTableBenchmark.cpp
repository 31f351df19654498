// The shift table's costs. The layout's preparation for 100 people by 31 days with one
// rectangle query, the size of a screen: target under 1 ms. One frame of the grid scrolled
// to another place, with its new cells made and drawn until they are on the screen, for
// twelve people whose every day holds a shift: target within a frame at 60 Hz, 16.7 ms.
#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/BenchPatterns.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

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

void fillPeople()
{
    // The month the table opens on.
    const int year = DateUtil::year(Date::now()), month = DateUtil::month(Date::now());
    KVNDataController data;
    KVNUser* owner = data.defaultUser();
    const QList<KVNShiftPattern*> patterns = BenchPatterns::create(data, owner);
    QList<KVNUser*> people{owner};
    for (int i = 1; i < kPeople; ++i)
        people << data.addUserWithName(QStringLiteral("Person %1").arg(i));
    for (int p = 0; p < people.size(); ++p)
        for (int day = 1; day <= DateUtil::daysInMonth(year, month); ++day)
            data.createShiftEventWithUser(people[p], patterns[(day + p) % patterns.size()], year, month, day, false);
    data.save();
}

void ShiftTable_ScrolledFrame(benchmark::State& state)
{
    auto made = ShiftTableViewController::viewController();
    ShiftTableViewController& screen = *made;
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    QScrollBar* sideways = screen.mainCollectionView()->scrollArea()->horizontalScrollBar();
    int paints = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the month, a screenful at a time, so new cells come each time.
        step = (step + 1) % 4;
        sideways->setValue(step * 300);
        paints += WindowCapture::paintAndWait(*screen.view(), 1);
    }
    if (paints != int(state.iterations()))
        state.SkipWithError("a frame was not drawn");
}

} // namespace

BENCHMARK(ShiftTable_PrepareLayoutAndQuery)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(ShiftTable_ScrolledFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    fillPeople();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
