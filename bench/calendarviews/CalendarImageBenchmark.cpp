// The picture the main screen shares and attaches to mails: the calendar's marks hidden, the
// navigation controller drawn onto a screen-sized background, the marks back, and the
// JPEG at quality 0.8, on the month of DaySelectionBenchmark. Target: under 100 ms.
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/JPEGRepresentation.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

void MainScreen_CalendarImageJPEG(benchmark::State& state)
{
    auto made = MainCalendarViewController::viewController();
    MainCalendarViewController& screen = *made;
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    screen.moveToDate(QFCalendarUtil::dateWithYear(2025, 5, 1, Calendar::gregorian()));
    DispatchQueue::main().runUntilIdle();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto image = screen.calendarImage();
        const auto jpeg = image ? JPEGRepresentation::data(*image, 0.8) : std::nullopt;
        if (!jpeg) {
            state.SkipWithError("no picture");
            return;
        }
        bytes += jpeg->size();
    }
    state.counters["jpeg_kB"] = double(bytes) / double(state.iterations()) / 1024;
}

} // namespace

BENCHMARK(MainScreen_CalendarImageJPEG)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
