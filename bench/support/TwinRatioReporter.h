#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

// The console table, followed by each store benchmark's time divided by that of its
// plain-SQLite twin measured in the same run, so that no ratio mixes figures of
// different runs (or of a machine loaded differently). Twins are named alike:
// `Thing_Store/args` and `Thing_PlainSqlite/args`. With repetitions, the medians are
// divided; otherwise the single runs.
class TwinRatioReporter : public benchmark::ConsoleReporter {
public:
    TwinRatioReporter();

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    struct Twins {
        Times store;
        Times plain;
        bool hasStore = false;
        bool hasPlain = false;
    };

    void record(const Run& run);
    Twins& twinsNamed(const std::string& name);

    std::vector<std::pair<std::string, Twins>> twins_; // by the shared name, in the order run
};
