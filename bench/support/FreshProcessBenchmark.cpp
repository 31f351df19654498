/*
 * Lets one program play two parts, chosen by an environment variable. Normally a registered name
 * becomes a wrapper that starts the program again with the variable set. In that started process
 * the same registration call yields the real measurement instead, whose result goes to a JSON
 * file. The wrapper waits for the process to end, reads the file and reports the time and counters
 * as its own.
 */
#include "bench/support/FreshProcessBenchmark.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Set in a started process to the name of the benchmark it runs once.
const char* const kSelected = "KORVANE_BENCH_FRESH_PROCESS";
// Past this limit the wait gives up and the run counts as failed; the QProcess destructor then
// kills the process.
constexpr int kProcessTimeoutMs = 120000;
// The figure is the median of this many started processes.
constexpr int kProcesses = 5;

// Both processes build the name here, so the registration and the filter agree: "open" becomes
// "open/inProcess" in each.
std::string inProcessName(const std::string& name)
{
    return name + "/inProcess";
}

// Factor from a JSON time unit to seconds; a unit not listed is taken as seconds.
double secondsPer(const QString& unit)
{
    if (unit == QLatin1String("ns"))
        return 1e-9;
    if (unit == QLatin1String("us"))
        return 1e-6;
    if (unit == QLatin1String("ms"))
        return 1e-3;
    return 1;
}

// The run's own fields in the JSON output; any other number is a counter.
bool isCounter(const QString& key)
{
    // Counters sit beside these fields in the same JSON object, so they can only be told apart by
    // name. A numeric field that is missing here would be passed on as a counter.
    static const QSet<QString> fields{QStringLiteral("family_index"), QStringLiteral("per_family_instance_index"),
                                      QStringLiteral("repetitions"),  QStringLiteral("repetition_index"),
                                      QStringLiteral("threads"),      QStringLiteral("iterations"),
                                      QStringLiteral("real_time"),    QStringLiteral("cpu_time")};
    return !fields.contains(key);
}

// Starts this program again with the benchmark `name` alone selected and `output` for its
// figures; the run it reports, empty when it failed.
QJsonObject runInStartedProcess(const std::string& name, const QString& output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSelected), QString::fromStdString(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The console output of the started process is dropped, which keeps it out of this program's
    // own report; the figures travel through the output file alone.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The name and what the library adds to it (/iterations:1), nothing longer.
    const QString filter = QStringLiteral("^%1(/|$)").arg(QString::fromStdString(inProcessName(name)));
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--benchmark_filter=") + filter, QStringLiteral("--benchmark_out=") + output,
                   QStringLiteral("--benchmark_out_format=json")});
    // The file is read only after a normal exit with code 0, when the library has finished writing
    // it.
    const bool finished = process.waitForFinished(kProcessTimeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    QFile file(output);
    if (!finished || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray runs =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("benchmarks")).toArray();
    // Exactly one run is expected. None means the filter selected nothing, and with several it
    // would be unclear which figure to take.
    return runs.size() == 1 ? runs.first().toObject() : QJsonObject();
}

} // namespace

void FreshProcessBenchmark::registerBenchmark(const std::string& name, void (*once)(benchmark::State&))
{
    // Only the started process has the variable set to this name. Other names take the path below
    // there as well, but the filter leaves them unrun.
    if (qgetenv(kSelected).toStdString() == name) {
        benchmark::RegisterBenchmark(inProcessName(name).c_str(), once)->Iterations(1)->Unit(benchmark::kMillisecond);
        return;
    }
    // The lambda holds its own copy of the name because it runs after this function has returned.
    // Manual time makes the library use the figure given to SetIterationTime rather than the time
    // spent starting and awaiting the process.
    benchmark::RegisterBenchmark(name.c_str(), [name](benchmark::State& state) { runInNewProcess(state, name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kProcesses)
        ->ReportAggregatesOnly(true);
}

void FreshProcessBenchmark::runInNewProcess(benchmark::State& state, const std::string& name)
{
    const QTemporaryDir outputs;
    const QString output = outputs.filePath(QStringLiteral("run.json"));
    QMap<QString, double> counterSums;
    for (auto _ : state) {
        const QJsonObject run = runInStartedProcess(name, output);
        // A measurement can also end with an error of its own, which arrives in the JSON; its
        // message is passed on. The loop has to be left by hand after SkipWithError.
        if (run.isEmpty() || run.value(QLatin1String("error_occurred")).toBool()) {
            const QString why = run.value(QLatin1String("error_message")).toString();
            state.SkipWithError(("the started process measured nothing" + (why.isEmpty() ? QString() : ": " + why))
                                    .toStdString()
                                    .c_str());
            break;
        }
        // The library expects seconds here: a real_time of 250 with unit "ms" is set as 0.25.
        state.SetIterationTime(run.value(QLatin1String("real_time")).toDouble()
                               * secondsPer(run.value(QLatin1String("time_unit")).toString()));
        for (auto field = run.constBegin(); field != run.constEnd(); ++field) {
            if (field.value().isDouble() && isCounter(field.key()))
                counterSums[field.key()] += field.value().toDouble();
        }
    }
    // Sums are divided by the iteration count when reported: 10 and 14 from two iterations would
    // show as 12. With the single iteration registered above, the value passes through unchanged.
    for (auto sum = counterSums.cbegin(); sum != counterSums.cend(); ++sum)
        state.counters[sum.key().toStdString()] = benchmark::Counter(sum.value(), benchmark::Counter::kAvgIterations);
}
