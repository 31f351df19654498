#pragma once

#include <QTemporaryDir>

#include <memory>

class QCoreApplication;

// What every benchmark program runs in: a throw-away $KORVANE_HOME, the application
// object (its thread is the main queue) and a silent log, so the figures measure the
// work and not the writing of log lines.
class BenchEnvironment {
public:
    enum class Application {
        Core,
        Widgets, // on the offscreen platform unless QT_QPA_PLATFORM says otherwise
    };

    BenchEnvironment(int& argc, char** argv, Application application);
    ~BenchEnvironment();

    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // A path inside the temporary home.
    QString filePath(const QString& name) const;
    // Runs the benchmarks the command line selects; the program's exit code.
    static int runBenchmarks(int& argc, char** argv);

private:
    QTemporaryDir home_;
    std::unique_ptr<QCoreApplication> application_;
};
