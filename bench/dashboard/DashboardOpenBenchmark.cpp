// Opening the dashboard as the menu does: the screen pushed, the period's numbers read
// (the worked patterns with their minutes, the work days and working time), the charts
// made, and the screen drawn until it is on the screen, with ten years of five people's
// shifts and notes stored. The argument is the closing day: 0, calendar months, the
// default; 25, periods that close on the 25th. The open is timed to its own paint and the
// work it posts, as a user waits for it: nothing else is asked to paint (paintEvents
// counts the widgets painted per open). Target: within a frame at 60 Hz, 16 ms.
#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/StoredYears.h"
#include "bench/support/TenYearStore.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>

#include <benchmark/benchmark.h>

namespace {

// Counts the paint events widgets receive while it lives.
class PaintEventCounter : public QObject {
public:
    PaintEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintEventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        count += event->type() == QEvent::Paint && object->isWidgetType();
        return false;
    }
};

// Noon of the 10th of the month the stored years show.
Date shownMonth()
{
    const QDateTime noon(QDate(TenYearStore::shownYear, TenYearStore::shownMonth, 10), QTime(12, 0));
    return Date::fromTimeIntervalSince1970(double(noon.toSecsSinceEpoch()));
}

void Dashboard_Open(benchmark::State& state)
{
    StoredYears::ensure(TenYearStore::years);
    Clock::setFixedNow(shownMonth());
    UserDefaultsRepository::shared().setCutOffDate(state.range(0));
    Window window;
    window.setRootViewController(std::make_unique<NavigationController>(std::make_unique<ViewController>()));
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    auto& navigation = static_cast<NavigationController&>(*window.rootViewController());
    int shown = 0;
    int paintEvents = 0;
    for (auto _ : state) {
        const PaintEventCounter paints;
        auto owned = DashboardViewController::viewController();
        QPointer<DashboardViewController> screen = owned.get();
        navigation.pushViewController(std::move(owned), false);
        shown += WindowCapture::waitForPaint(window, 1) && screen && screen->isAppeared()
            && !screen->shiftSummaryList().isEmpty();
        paintEvents += paints.count;

        state.PauseTiming();
        navigation.popViewControllerAnimated(false);
        DispatchQueue::main().runUntil([&] { return screen.isNull(); }, 1);
        state.ResumeTiming();
    }
    Clock::setFixedNow(std::nullopt);
    state.counters["paintEvents"] = benchmark::Counter(paintEvents, benchmark::Counter::kAvgIterations);
    // A run whose screen never showed a worked pattern measured nothing.
    if (shown != int(state.iterations()))
        state.SkipWithError("the dashboard did not appear with its numbers");
}

} // namespace

BENCHMARK(Dashboard_Open)
    ->ArgName("cutOff")
    ->Arg(0)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
