// The dashboard's numbers for one closing-day period, as the screen asks for them after a
// step: the worked patterns with their minutes, and the period's work days and working
// time, with ten years of five people's shifts and notes stored. Target: within a frame
// at 60 Hz, 16.7 ms.
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/StoredYears.h"
#include "bench/support/TenYearStore.h"

#include <benchmark/benchmark.h>

namespace {

void Dashboard_PeriodStatistics(benchmark::State& state)
{
    StoredYears::ensure(TenYearStore::years);
    DashBoardRepository repository;
    CutOffPeriod period = CutOffPeriod::closingIn(TenYearStore::shownYear, TenYearStore::shownMonth, 25);
    long long workedDays = 0;
    for (auto _ : state) {
        // A new period each time, as the arrows step, so no answer is one asked for before.
        period = period.next();
        const QList<ShiftSummary> summaries = repository.shiftSummaries(period.from(), period.to());
        const QList<KVNEvent*> entries = repository.dataController().shiftEventsWithUser(repository.defaultUser(),
                                                                                         period.from(), period.to());
        workedDays += countWorkDays(entries);
        benchmark::DoNotOptimize(sumWorkingMinutes(entries) + summaries.size());
    }
    // A run over periods without work measured nothing.
    if (workedDays == 0)
        state.SkipWithError("no work days were counted");
}

} // namespace

BENCHMARK(Dashboard_PeriodStatistics)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Core);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
