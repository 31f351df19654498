// The dashboard's numbers for one period, as the screen asks for them after a step: the
// worked patterns with their minutes, and the period's work days and working time, with
// ten years of five people's shifts and notes stored. The argument is the closing day: 0,
// calendar months (the default, read through the month queries); 25, periods that close
// on the 25th (read through the start-moment queries). Target: within a frame at 60 Hz,
// 16 ms.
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
    KVNDataController& data = repository.dataController();
    KVNUser* owner = repository.defaultUser();
    CutOffPeriod period = CutOffPeriod::closingIn(TenYearStore::shownYear, TenYearStore::shownMonth,
                                                  int(state.range(0)));
    long long workedDays = 0;
    for (auto _ : state) {
        // A new period each time, as the arrows step, so no answer is one asked for before.
        period = period.next();
        const bool month = period.isCalendarMonth();
        const QList<ShiftSummary> summaries = month
            ? repository.shiftSummaries(period.closingYear(), period.closingMonth())
            : repository.shiftSummaries(period.from(), period.to());
        const QList<KVNEvent*> entries = month
            ? data.shiftEventsWithUser(owner, period.closingYear(), period.closingMonth())
            : data.shiftEventsWithUser(owner, period.from(), period.to());
        workedDays += countWorkDays(entries);
        benchmark::DoNotOptimize(sumWorkingMinutes(entries) + summaries.size());
    }
    // A run over periods without work measured nothing.
    if (workedDays == 0)
        state.SkipWithError("no work days were counted");
}

} // namespace

BENCHMARK(Dashboard_PeriodStatistics)
    ->ArgName("cutOff")
    ->Arg(0)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Core);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
