// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up as the seller sees it: from starting the window program to its window on the X
// display, and the memory it holds then, for this build's program and, given a second one (an
// older build), for both in turns in the same run. Each program runs from a folder of its own, a
// copy, so the files it writes beside itself stay there. Needs an X display (scripts/bench starts
// a virtual one).
//
//   targomat_window_bench PROGRAM [BASELINE_PROGRAM]
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Rounds = 20;

struct Memory {
    double rss = 0; // MiB
    double pss = 0;
};

// The process's resident and proportional size (shared pages counted in part), from the kernel's
// sum of its mappings.
Memory memoryOf(pid_t process) {
    std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
    Memory memory;
    std::string name;
    double kib = 0;
    std::string unit;
    while (rollup >> name) {
        if (name == "Rss:" && rollup >> kib >> unit)
            memory.rss = kib / 1024;
        else if (name == "Pss:" && rollup >> kib >> unit)
            memory.pss = kib / 1024;
    }
    return memory;
}

// Milliseconds from the start to the first drawing request (Expose) of the program's first
// top-level window, negative when none came within 30 s; `memory` as the window appeared.
double windowAppears(Display* display, const fs::path& program, Memory& memory) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // nothing left over from the round before
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double appeared = -1;
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline && appeared < 0) {
        while (XPending(display) == 0 && Clock::now() < deadline)
            usleep(200);
        if (XPending(display) == 0)
            break;
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect)
            XSelectInput(display, event.xcreatewindow.window, ExposureMask);
        else if (event.type == Expose)
            appeared = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (appeared >= 0)
        memory = memoryOf(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    return appeared;
}

// A copy of the program in a folder of its own, started anew for every round.
fs::path copyOf(const fs::path& program, const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("targomat-window-bench-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / "targomat";
    fs::copy_file(program, copy);
    return copy;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [BASELINE_PROGRAM]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    std::vector<fs::path> programs{copyOf(argv[1], "now")};
    if (argc > 2)
        programs.push_back(copyOf(argv[2], "baseline"));
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<double>> rss(programs.size());
    std::vector<std::vector<double>> pss(programs.size());
    for (int round = 0; round < Rounds + 1; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Memory memory;
            const double ms = windowAppears(display, programs[i], memory);
            if (ms < 0) {
                std::printf("%s: no window within 30 s\n", programs[i].c_str());
                return 1;
            }
            if (round > 0) { // the first warms the disk cache
                times[i].push_back(ms);
                rss[i].push_back(memory.rss);
                pss[i].push_back(memory.pss);
            }
        }
    std::printf("window appears (start to first Expose, preview closed), median of %d:\n", Rounds);
    std::printf("  this build       %7.1f ms (fastest %.1f)\n", median(times[0]),
                *std::min_element(times[0].begin(), times[0].end()));
    if (programs.size() > 1) {
        std::printf("  baseline         %7.1f ms (fastest %.1f)\n", median(times[1]),
                    *std::min_element(times[1].begin(), times[1].end()));
        const double ratio = median(times[0]) / median(times[1]);
        std::printf("  ratio            %7.2f    (goal <= 1.15: %s)\n", ratio,
                    ratio <= 1.15 ? "met" : "MISSED");
    }
    std::printf("memory as the window appears (median): resident, proportional\n");
    for (std::size_t i = 0; i < programs.size(); ++i)
        std::printf("  %-16s %7.1f MiB, %.1f MiB\n", i == 0 ? "this build" : "baseline",
                    median(rss[i]), median(pss[i]));
    for (const fs::path& program : programs)
        fs::remove_all(program.parent_path());
    XCloseDisplay(display);
    return 0;
}
