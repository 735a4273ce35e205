// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes of HTML that make a parser's work grow faster than its size (floods of attributes,
// nesting, formatting opened again, tables, misnested tags), each near the bounds of the
// pre-scan and of the size bound, through every HTML command of targomat-cli: `check` (both
// sites), `allegro` and `generate --site ebay`. Each command runs in a process of its own; its
// wall time and peak memory (the child's maximum resident set) are printed against the goal of
// 2 s and 200 MiB, worst first.

#include "marketplace/HtmlTree.h"
#include "model/AuctionProject.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace targomat;

constexpr double GoalSeconds = 2.0;
constexpr double GoalMiB = 200.0;

// Reserves the whole length up front, so the appends never reallocate; zero times gives an empty
// string.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Every name is different, because an HTML parser drops a repeated attribute name on the same tag.
// The leading space lets the result follow a tag name directly: a count of 3 gives " a0 a1 a2".
std::string attributes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i);
    return text;
}

// As much of `piece` as fits in `bytes`.
std::string filled(const std::string& piece, std::size_t bytes = MaxParsedBytes - 16 * 1024) {
    // The division rounds down, so only whole pieces are used and a piece longer than the space
    // gives an empty string; an empty piece would divide by zero. The default stays 16 KiB under
    // the parser's bound, which leaves room for the tags some shapes put around the filling.
    return repeated(piece, bytes / piece.size());
}

struct Shape {
    std::string name;
    std::string html;
};

// The sizes follow the parser's constants, but the figures in the names are fixed text, so a
// changed bound needs the names changed with it.
std::vector<Shape> shapes() {
    const std::size_t per = MaxAttributesPerElement;
    return {
        {"1 MiB of text", std::string(MaxParsedBytes - 16 * 1024, 'a')},
        {"500 attributes on each element, 199,000 in all",
         repeated("<img" + attributes(per) + ">", MaxAttributes / per - 2)},
        {"80,000 attributes on one element (refused)", "<b" + attributes(80000) + ">x</b>"},
        {"500 attributes spread over <body> tags", repeated("<body a b c d e>", per / 5)},
        {"nesting 480 deep, again and again",
         filled(repeated("<div>", 480) + "x" + repeated("</div>", 480))},
        {"nesting past the bound (refused)", filled("<div>")},
        {"unclosed formatting opened again in every block", "<p><b><i><u><s><em>" + filled("<p>x")},
        {"100 distinct fonts opened again in 990 blocks",
         [] {
             // The fonts are left open when the div closes, so each following paragraph opens all
             // of them again. The colours run from 100000 to 100099 because HTML parsers keep at
             // most three identical formatting elements to reopen. 990 paragraphs of 100 fonts
             // make 99,000 reopenings, just under the bound.
             std::string fonts = "<div>";
             for (int i = 0; i < 100; ++i)
                 fonts += "<font color=#" + std::to_string(100000 + i) + ">";
             return fonts + "</div>" + repeated("<p>x", MaxReopenedFormatting / 100 - 10);
         }()},
        {"misnested formatting around blocks", filled("<b><div>x</b>y</div>")},
        {"end tags of formatting never opened", "<b><b><b>" + filled("</i>")},
        {"tables nested 160 deep",
         filled(repeated("<table><tr><td>", 160) + "x" + repeated("</td></tr></table>", 160))},
        {"one table of 100,000 cells", "<table>" + filled("<tr><td>x<td>y") + "</table>"},
        {"cells outside any table", filled("<td><b>")},
        {"list items in lists", filled("<ul><li>a<li>b</ul>")},
    };
}

struct Run {
    double seconds = 0;
    double mib = 0;
    // Stays -1 when the command did not exit by itself, for example when a signal ended it.
    int status = -1;
};

Run runCli(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the call; execv does not write
    // through them.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Text still buffered at the fork would be copied into the child and printed a second time.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails; leaves without running the parent's exit handlers in the
        // child.
        std::_Exit(127);
    }
    // wait4 reports the usage of this one child, whereas getrusage would give the largest of all
    // children so far.
    struct rusage usage {};
    int raw = 0;
    ::wait4(child, &raw, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux counts ru_maxrss in KiB, so 204,800 becomes 200 MiB.
    run.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("targomat-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cli = TARGOMAT_CLI_PATH;

    struct Row {
        std::string shape;
        std::string command;
        Run run;
    };
    std::vector<Row> rows;
    for (const Shape& shape : shapes()) {
        AuctionProject project = startupProject();
        project.mainHeader = "Rower";
        project.description = shape.html;
        {
            // The inner block closes the stream, so the snapshot is completely written before a
            // command reads it.
            std::ofstream out(dir / files::Snapshot, std::ios::binary | std::ios::trunc);
            out << buildSnapshot(project);
        }
        const std::string appDir = dir.string();
        const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
            {"check", {cli, "check", "--app-dir", appDir}},
            {"allegro", {cli, "allegro", "--app-dir", appDir}},
            {"generate --site ebay", {cli, "generate", "--site", "ebay", "--app-dir", appDir}},
        };
        for (const auto& [name, args] : commands) {
            Run best;
            for (int round = 0; round < 3; ++round) { // the best of three: a shared machine
                const Run run = runCli(args);
                // The first round is always taken, since the zero seconds of a fresh Run could not
                // be beaten. Memory and exit status come from the fastest run too, not from their
                // own minimum.
                if (round == 0 || run.seconds < best.seconds)
                    best = run;
            }
            rows.push_back({shape.name + " (" + std::to_string(shape.html.size() / 1024) + " kB)",
                            name, best});
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.run.seconds > b.run.seconds; });
    std::printf("HTML commands on hostile shapes, worst first (best of 3 runs each; goal %.0f s, "
                "%.0f MiB)\n",
                GoalSeconds, GoalMiB);
    std::printf("  %-62s %-20s %8s %9s %6s\n", "shape", "command", "time", "peak", "exit");
    bool met = true;
    for (const Row& row : rows) {
        // Both goals must hold: 1.5 s with 210 MiB is a miss. The exit status is only printed.
        const bool ok = row.run.seconds <= GoalSeconds && row.run.mib <= GoalMiB;
        met = met && ok;
        std::printf("  %-62s %-20s %7.3fs %6.1f MiB %5d%s\n", row.shape.c_str(),
                    row.command.c_str(), row.run.seconds, row.run.mib, row.run.status,
                    ok ? "" : "  MISSED");
    }
    std::printf("every command within %.0f s and %.0f MiB: %s\n", GoalSeconds, GoalMiB,
                met ? "met" : "MISSED");
    // With an error code given, a failed removal does not throw after the report.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
