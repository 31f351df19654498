/*
 * Sets up the surroundings of a benchmark program in its constructor, then hands the command line
 * to the benchmark library.
 */
#include "bench/support/BenchEnvironment.h"

#include "bench/support/TwinRatioReporter.h"

#include "platform/foundation/Log.h"

#include <QApplication>

#include <benchmark/benchmark.h>

BenchEnvironment::BenchEnvironment(int& argc, char** argv, Application application)
{
    // Set before the application object is made, so code that starts with it already finds the
    // temporary home.
    qputenv("KORVANE_HOME", home_.path().toUtf8());
    if (application == Application::Widgets) {
        // QApplication picks its platform plugin while being constructed, so the variable has to
        // be in place before that.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc, argv);
    } else {
        application_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    Log::setSink([](const Log::Line&) {});
}

// Members go in reverse order of declaration: the application object first, then the directory and
// the files in it.
BenchEnvironment::~BenchEnvironment() = default;

QString BenchEnvironment::filePath(const QString& name) const
{
    return home_.filePath(name);
}

int BenchEnvironment::runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TwinRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
