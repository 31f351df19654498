// Start-up: `korvane --screenshot` from its start until the PNG of its first drawn month is
// written, beside a minimal Qt Widgets program that shows a window of the same size and
// writes what it shows (bench_startup_minimal). Both run in each iteration, one after the
// other on the same platform, so the ratio compares like with like under the same load: the
// offscreen platform unless QT_QPA_PLATFORM names another (tests/app/on-xvfb runs the benchmark
// on an X server of its own with xcb, as a user's start is drawn).
// Reported time: korvane's; counters: minimal_ms and ratio (korvane / minimal; goal <= 1.5).
// Homes: a fresh one per iteration (a first launch), and one with 100 years of daily shifts
// (36,530 entries) whose user has answered the consent form, as a user with that much data
// has, built once before the timing.
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/services/ConsentInformation.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kEntries = 36530;

// Seconds from start to exit of a program with its own home; none when it failed.
std::optional<double> secondsToRun(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_HOME"), home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return seconds;
}

// Runs korvane and the minimal program once per iteration in a home from `homeFor`
// (made before the clock starts, kept for the iteration).
void runBesideMinimal(benchmark::State& state, const std::function<std::shared_ptr<QTemporaryDir>()>& homeFor)
{
    double korvaneTotal = 0;
    double minimalTotal = 0;
    for (auto _ : state) {
        const std::shared_ptr<QTemporaryDir> home = homeFor();
        const QString image = home->filePath(QStringLiteral("shown.png"));
        const auto korvane = secondsToRun(QStringLiteral(KORVANE_EXECUTABLE), {QStringLiteral("--screenshot"), image},
                                          home->path());
        const auto minimal = secondsToRun(QStringLiteral(MINIMAL_EXECUTABLE), {image}, home->path());
        if (!korvane || !minimal) {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(*korvane);
        korvaneTotal += *korvane;
        minimalTotal += *minimal;
    }
    state.counters["minimal_ms"] = 1000 * minimalTotal / double(state.iterations());
    state.counters["ratio"] = korvaneTotal / minimalTotal;
}

// The owner with one pattern and a shift on each of kEntries days from 50 years back, written
// with a store stack of its own that is closed before korvane opens the file, and the consent
// form answered.
void populate(const QString& home)
{
    const QByteArray previous = qgetenv("KORVANE_HOME");
    qputenv("KORVANE_HOME", home.toUtf8());
    {
        KVNCoreDataManager builder;
        ManagedObjectContext* context = builder.managedObjectContextForPersistentStore();
        auto* company = context->insertNewObject<KVNCompany>(KVNCompany::entityName());
        company->setName(QStringLiteral("Company"));
        auto* owner = context->insertNewObject<KVNUser>(KVNUser::entityName());
        owner->setName(QStringLiteral("Owner"));
        owner->setIsDefault(true);
        owner->setDefaultCompany(company);
        auto* pattern = context->insertNewObject<KVNShiftPattern>(KVNShiftPattern::entityName());
        pattern->setName(QStringLiteral("Day"));
        pattern->setStartTimeString(QStringLiteral("9:00"));
        pattern->setDuration(480);
        pattern->setCompany(company);
        const double now = Date::now().timeIntervalSinceReferenceDate();
        const QDate first(QDate::currentDate().year() - 50, 1, 1);
        for (int i = 0; i < kEntries; ++i) {
            const QDate day = first.addDays(i);
            auto* shift = context->insertNewObject<KVNEvent>(KVNEvent::entityName());
            shift->setUser(owner);
            shift->setType(KVNEvent::EventTypeShift);
            shift->setYear(day.year());
            shift->setMonth(day.month());
            shift->setDay(day.day());
            shift->setShiftPattern(pattern);
            shift->setDuration(480);
            shift->setCreateDate(now);
            shift->setUpdateDate(now);
            shift->updateStartDate();
        }
        context->save();
    }
    ConsentInformation::shared().recordAnswer(true);
    qputenv("KORVANE_HOME", previous);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the main thread is the main queue
    Log::setSink([](const Log::Line&) {});
    const auto populated = std::make_shared<QTemporaryDir>();
    populate(populated->path());

    benchmark::RegisterBenchmark(
        "Startup/FreshHome",
        [](benchmark::State& state) { runBesideMinimal(state, [] { return std::make_shared<QTemporaryDir>(); }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3);
    benchmark::RegisterBenchmark(
        "Startup/PopulatedHome",
        [populated](benchmark::State& state) { runBesideMinimal(state, [populated] { return populated; }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
