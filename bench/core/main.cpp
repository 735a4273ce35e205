// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the benchmarks, then prints every figure with its baseline, the ratio and the goal.

#include "BenchSupport.h"

#include <cstdio>
#include <map>

#include <unistd.h>

namespace {

// Keeps the time of every benchmark next to the normal console output: the median of the
// repetitions when there are several (--benchmark_repetitions), else the one run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const double perIteration =
                run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = perIteration;
            else if (run.run_type == Run::RT_Iteration)
                singles[run.run_name.str()] = perIteration;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    const double* seconds(const std::string& name) const {
        for (const auto* times : {&medians, &singles})
            if (const auto found = times->find(name); found != times->end())
                return &found->second;
        return nullptr;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-62s %12s %12s %8s %6s\n", "figure / baseline", "figure", "baseline", "ratio",
                "goal");
    for (const benchsupport::Comparison& c : benchsupport::comparisons()) {
        const double* figure = reporter.seconds(c.figure);
        const double* baseline = reporter.seconds(c.baseline);
        if (figure == nullptr || baseline == nullptr)
            continue; // filtered out
        const double ratio = *figure / *baseline;
        std::printf("%-62s %10.1fus %10.1fus %8.2f %5.1fx %s\n",
                    (c.figure + " / " + c.baseline).c_str(), *figure * 1e6, *baseline * 1e6, ratio,
                    c.goal, ratio <= c.goal ? "met" : "MISSED");
    }
    return 0;
}
