// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli as sellers' scripts run it, one process per call: `--version`, `generate` and
// `allegro` of a typical project, each started 500 times, round by round with the same commands
// of a baseline build ($TARGOMAT_BASELINE_CLI, e.g. the tool of the commit before a change) and
// `cat` of the snapshot (what starting any program costs here). The measuring is done by
// targomat_cli_runner (plain C, so that its own memory does not lift the children's peaks).

#include "BenchSupport.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 500;
constexpr double VersionAndGenerateGoal = 1.2; // times the baseline's median
constexpr double GeneratePeakGoalMiB = 5.0;

struct Figure {
    double medianMs = 0;
    double p95Ms = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    int worstStatus = 0;
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string line(const Figure& f) {
    char text[96];
    std::snprintf(text, sizeof text, "%6.2f %6.2f %6.2f ms %5.1f MiB", f.medianMs, f.p95Ms, f.cpuMs,
                  f.peakMiB);
    return text;
}

} // namespace

int main() {
    const char* baselineVariable = std::getenv("TARGOMAT_BASELINE_CLI");
    const std::optional<std::string> baseline =
        baselineVariable != nullptr && *baselineVariable != '\0'
            ? std::optional<std::string>(baselineVariable)
            : std::nullopt;

    // The typical project's snapshot and the object addresses, in an application directory.
    const fs::path app = benchsupport::scratchDirectory() / "cli";
    fs::create_directories(app);
    writeFile(app / targomat::files::Snapshot,
              targomat::buildSnapshot(benchsupport::typicalProject()));
    writeFile(app / targomat::files::ObjectAddresses,
              targomat::buildObjectAddresses(benchsupport::typicalSettings()));

    struct Case {
        std::string name;
        std::vector<std::string> arguments;
    };
    const std::string dir = app.string();
    const std::vector<Case> cases = {
        {"--version", {"--version"}},
        {"generate", {"generate", "--app-dir", dir}},
        {"allegro", {"allegro", "--app-dir", dir}},
    };
    std::string command =
        quoted(TARGOMAT_CLI_RUNNER) + " " + std::to_string(Rounds) + " " + quoted(dir) + " --";
    auto add = [&command](const std::string& name, const std::string& program,
                          const std::vector<std::string>& arguments) {
        command += " " + quoted(name) + " " + quoted(program);
        for (const std::string& argument : arguments)
            command += " " + quoted(argument);
        command += " --";
    };
    for (const Case& c : cases) {
        add("new:" + c.name, TARGOMAT_CLI_PATH, c.arguments);
        if (baseline)
            add("old:" + c.name, *baseline, c.arguments);
    }
    add("cat", "/bin/cat", {(app / targomat::files::Snapshot).string()});

    std::map<std::string, Figure> figures;
    FILE* runner = ::popen(command.c_str(), "r");
    if (runner == nullptr) {
        std::perror("targomat_cli_runner");
        return EXIT_FAILURE;
    }
    char name[64];
    Figure f;
    long peakKib = 0;
    while (std::fscanf(runner, "%63s %lf %lf %lf %ld %d", name, &f.medianMs, &f.p95Ms, &f.cpuMs,
                       &peakKib, &f.worstStatus) == 6) {
        f.peakMiB = static_cast<double>(peakKib) / 1024.0;
        figures[name] = f;
    }
    if (::pclose(runner) != 0 || figures.size() != cases.size() * (baseline ? 2 : 1) + 1) {
        std::fprintf(stderr, "targomat_cli_runner failed\n");
        return EXIT_FAILURE;
    }

    std::printf("targomat-cli, each call its own process, %d rounds: wall time median and 95th, "
                "CPU time (user + system) median, peak memory (ru_maxrss) median\n",
                Rounds);
    std::printf("baseline: %s\n",
                baseline ? baseline->c_str() : "none (set TARGOMAT_BASELINE_CLI)");
    std::printf("    %-20s %-32s %-32s %s\n", "command", "this build: wall, 95th, CPU",
                "baseline: wall, 95th, CPU", "ratio wall, CPU");
    bool failed = false;
    for (const Case& c : cases) {
        const Figure& now = figures["new:" + c.name];
        failed = failed || now.worstStatus != 0;
        std::printf("    %-20s %-32s", c.name.c_str(), line(now).c_str());
        if (baseline) {
            const Figure& then = figures["old:" + c.name];
            failed = failed || then.worstStatus != 0;
            const double wall = now.medianMs / then.medianMs;
            const double cpu = now.cpuMs / then.cpuMs;
            std::printf(" %-32s %5.2f %5.2f", line(then).c_str(), wall, cpu);
            // Held against the CPU time: on a shared machine the wall time is mostly the wait
            // for a processor (the same program against itself varies by 0.85-1.15 in it).
            if (c.name != "allegro")
                std::printf("  goal CPU <= %.1fx: %s", VersionAndGenerateGoal,
                            cpu <= VersionAndGenerateGoal ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    const Figure& cat = figures["cat"];
    std::printf("    %-20s %-32s\n", "cat of the snapshot", line(cat).c_str());
    const Figure& generate = figures["new:generate"];
    std::printf("    generate / cat: %.2f\n", generate.medianMs / cat.medianMs);
    std::printf("    generate peak memory %.1f MiB: goal <= %.0f MiB: %s\n", generate.peakMiB,
                GeneratePeakGoalMiB, generate.peakMiB <= GeneratePeakGoalMiB ? "met" : "MISSED");
    if (failed) {
        std::fprintf(stderr, "a command of the benchmark did not succeed\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
