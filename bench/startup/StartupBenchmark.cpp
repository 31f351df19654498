// Start-up as a user meets it: from the start of `korvane` until its first painted frame is
// on the screen, beside a minimal Qt Widgets program that shows a window of the same size
// (bench_startup_minimal), on an X server with the xcb platform. The X server itself says
// when a frame is drawn (FirstFrameWatcher); both programs keep their windows up and are
// ended after it, outside the figure. Both run in each iteration, one after the other,
// so the ratio compares like with like under the same load. Run it on a desktop of its own
// with bench/startup/on-desktop (Xvfb and a window manager).
// Reported time: korvane's; counters: minimal_ms and ratio (korvane / minimal; goal <= 1.5).
// Homes: a fresh one per iteration (a first launch), and one with 100 years of daily shifts
// (36,530 entries) whose user has answered the consent form, as a user with that much data
// has, built once before the timing.
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "bench/startup/FirstFrameWatcher.h"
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
constexpr double kFrameTimeoutSeconds = 30;
constexpr int kExitTimeoutMs = 30000;

FirstFrameWatcher* watcher = nullptr;

// Seconds from the start of a program with its own home to its first frame on the screen;
// none when it drew nothing or did not end when asked afterwards.
std::optional<double> secondsToFirstFrame(const QString& program, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    watcher->forget();
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    const std::optional<double> seconds = watcher->waitForFirstFrame(clock, kFrameTimeoutSeconds);
    // Asked to end as a logout asks; korvane saves and lets its home go before the next start.
    process.terminate();
    if (!process.waitForFinished(kExitTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return seconds;
}

// Runs korvane and the minimal program once per iteration in a home from `homeFor`
// (made before the clock starts, kept for the iteration).
void runBesideMinimal(benchmark::State& state, const std::function<std::shared_ptr<QTemporaryDir>()>& homeFor)
{
    if (!watcher->isReady()) {
        state.SkipWithError("no X server with the DAMAGE extension: run it under bench/startup/on-desktop");
        return;
    }
    double korvaneTotal = 0;
    double minimalTotal = 0;
    for (auto _ : state) {
        const std::shared_ptr<QTemporaryDir> home = homeFor();
        const auto korvane = secondsToFirstFrame(QStringLiteral(KORVANE_EXECUTABLE), home->path());
        const auto minimal = secondsToFirstFrame(QStringLiteral(MINIMAL_EXECUTABLE), home->path());
        if (!korvane || !minimal) {
            state.SkipWithError("a program drew no frame or did not end when asked");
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
    FirstFrameWatcher frames;
    watcher = &frames;
    const auto populated = std::make_shared<QTemporaryDir>();
    populate(populated->path());

    benchmark::RegisterBenchmark(
        "Startup/FreshHome",
        [](benchmark::State& state) { runBesideMinimal(state, [] { return std::make_shared<QTemporaryDir>(); }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);
    benchmark::RegisterBenchmark(
        "Startup/PopulatedHome",
        [populated](benchmark::State& state) { runBesideMinimal(state, [populated] { return populated; }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
