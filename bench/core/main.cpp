// Runs the benchmarks, then prints every figure with its baseline, the ratio and the goal.

#include "BenchSupport.h"

#include <cstdio>
#include <map>

#include <unistd.h>

namespace {

// Keeps the time of every run next to the normal console output.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-44s %12s %12s %8s %6s\n", "figure / baseline", "figure", "baseline", "ratio",
                "goal");
    for (const benchsupport::Comparison& c : benchsupport::comparisons()) {
        const auto figure = reporter.seconds.find(c.figure);
        const auto baseline = reporter.seconds.find(c.baseline);
        if (figure == reporter.seconds.end() || baseline == reporter.seconds.end())
            continue; // filtered out
        const double ratio = figure->second / baseline->second;
        std::printf("%-44s %10.1fus %10.1fus %8.2f %5.1fx %s\n",
                    (c.figure + " / " + c.baseline).c_str(), figure->second * 1e6,
                    baseline->second * 1e6, ratio, c.goal, ratio <= c.goal ? "met" : "MISSED");
    }
    return 0;
}
