// The picture the main screen shares and attaches to mails: the calendar's marks hidden, the
// navigation controller drawn onto a screen-sized background, the marks back, and the
// JPEG at quality 0.8, on the month of DaySelectionBenchmark. Target: under 100 ms.
#include "bench/calendarviews/BenchMainScreen.h"
#include "platform/services/JPEGRepresentation.h"

#include <benchmark/benchmark.h>

namespace {

void MainScreen_CalendarImageJPEG(benchmark::State& state)
{
    BenchMainScreen shown(2025, 5);
    MainCalendarViewController& screen = shown.screen();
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
