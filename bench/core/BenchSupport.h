// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every figure is measured next to its baseline in the same run; main() prints the pairs with
// their ratio and goal once all benchmarks have run.

#include "model/AuctionProject.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

struct Comparison {
    std::string figure;   // name of the benchmark measured
    std::string baseline; // name of the benchmark it is held against
    double goal;          // figure time / baseline time must not exceed this
};

std::vector<Comparison>& comparisons();

// Registers the figure right before its baseline, so both run under the same conditions.
void compare(const std::string& figure, std::function<void(benchmark::State&)> measure,
             const std::string& baseline, std::function<void(benchmark::State&)> measureBaseline,
             double goal);

// A further figure held against a baseline registered before.
void compareWith(const std::string& figure, std::function<void(benchmark::State&)> measure,
                 const std::string& baseline, double goal);

// A description of about `bytes` bytes (at most) of the HTML the description tools produce: whole
// lines of formatted text with Polish letters, joined by CR LF.
std::string description(std::size_t bytes);

// The project of an ordinary auction: the values of a run started in an empty directory, contact
// and account data, a description of a few paragraphs (of about `descriptionBytes` bytes when
// not 0), keywords.
targomat::AuctionProject typicalProject(std::size_t descriptionBytes = 0);
targomat::GeneratorSettings typicalSettings();

// A directory for the files of the benchmarks: $TARGOMAT_BENCH_DIR, else one under the system's
// temporary directory; removed at exit.
const std::filesystem::path& scratchDirectory();

} // namespace benchsupport
