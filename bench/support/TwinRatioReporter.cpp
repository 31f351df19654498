/*
 * Prints the usual console table and collects, from the same runs, one pair of times for each
 * benchmark name with its suffix cut off. ReportRuns hands each run to record, which files its
 * times under the shared name; Finalize then prints a ratio for the names that got both halves. A
 * later accepted run of the same name replaces the earlier times.
 */
#include "bench/support/TwinRatioReporter.h"

#include <cstdio>
#include <ostream>

namespace {

const std::string kStoreSuffix = "_Store";
const std::string kPlainSuffix = "_PlainSqlite";

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

TwinRatioReporter::TwinRatioReporter() : ConsoleReporter(OO_Tabular) {}

void TwinRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
        record(run);
}

void TwinRatioReporter::record(const Run& run)
{
    // With repetitions the individual iterations are passed over and the median aggregate stands
    // for them; otherwise the one iteration run counts.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.error_occurred || !(single || median))
        return;
    const std::string& function = run.run_name.function_name;
    const bool store = endsWith(function, kStoreSuffix);
    if (!store && !endsWith(function, kPlainSuffix))
        return;
    // `Load_Store` with args `8` gives the base `Load` and the key `Load/8`, the same key that
    // `Load_PlainSqlite` with `8` reaches.
    const std::string base = function.substr(0, function.size() - (store ? kStoreSuffix : kPlainSuffix).size());
    Twins& pair = twinsNamed(run.run_name.args.empty() ? base : base + "/" + run.run_name.args);
    const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    if (store) {
        pair.store = times;
        pair.hasStore = true;
    } else {
        pair.plain = times;
        pair.hasPlain = true;
    }
}

TwinRatioReporter::Twins& TwinRatioReporter::twinsNamed(const std::string& name)
{
    for (auto& [named, twins] : twins_) {
        if (named == name)
            return twins;
    }
    // The reference points into the vector, so it holds only until the next new name is added;
    // record uses it at once.
    return twins_.emplace_back(name, Twins()).second;
}

void TwinRatioReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    bool header = false;
    for (const auto& [name, pair] : twins_) {
        // A name with one half has nothing to compare, and a plain time of zero cannot be divided
        // by.
        if (!pair.hasStore || !pair.hasPlain || pair.plain.wall <= 0 || pair.plain.cpu <= 0)
            continue;
        if (!header) {
            out << "\nstore / plain SQLite, same run (medians when repeated)\n";
            header = true;
        }
        char line[256];
        std::snprintf(line, sizeof line, "%-40s wall %5.2fx   all-thread CPU %5.2fx\n", name.c_str(),
                      pair.store.wall / pair.plain.wall, pair.store.cpu / pair.plain.cpu);
        out << line;
    }
    ConsoleReporter::Finalize();
}
