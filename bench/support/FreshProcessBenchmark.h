#pragma once

#include <string>

namespace benchmark {
class State;
}

// A cost only the first time in a process pays (fonts loaded, a catalogue read, images
// drawn and kept) is measured in processes of its own: each iteration starts this program
// again with that measurement alone selected; the started process runs it once and writes
// its figures to a file the iteration reads. Repetitions therefore give as many first
// times, never a warm one, and the start of the process is no part of the figure.
class FreshProcessBenchmark {
public:
    // Registers `name`: five started processes, one iteration each, reported as their median
    // (and mean and spread). `once` measures the first time in its loop, which runs once, and
    // may set counters, which are passed on.
    static void registerBenchmark(const std::string& name, void (*once)(benchmark::State&));

private:
    static void runInNewProcess(benchmark::State& state, const std::string& name);
};
