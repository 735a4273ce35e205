// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a project with a 500 kB description into Allegro's sections description, against
// generatePage of the same project and against parsing the description once with the HTML parser
// (what any conversion of it costs at least). Such a description is far over Allegro's 40,000
// bytes, so the result is refused; the whole conversion (pre-scan, parsing, blocks, JSON size) is
// measured all the same.

#include "BenchSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/AllegroDescription.h"
#include "marketplace/HtmlTree.h"

#include <memory>

namespace {

using namespace benchsupport;

const bool registered = [] {
    auto project = std::make_shared<targomat::AuctionProject>(typicalProject(500 << 10));
    auto settings = std::make_shared<targomat::GeneratorSettings>(typicalSettings());
    compare(
        "convertProject/500kB",
        [project, settings](benchmark::State& state) {
            for (auto _ : state) {
                targomat::allegro::Conversion conversion =
                    targomat::allegro::convertProject(*project, *settings);
                benchmark::DoNotOptimize(conversion.description.sections.data());
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                    static_cast<std::int64_t>(project->description.size()));
        },
        "generatePage/500kB",
        [project, settings](benchmark::State& state) {
            for (auto _ : state) {
                targomat::GeneratedPage run = generatePage(*project, *settings);
                benchmark::DoNotOptimize(run.page->data());
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                    static_cast<std::int64_t>(project->description.size()));
        },
        2.0);
    // The conversion against the one parse of the description any conversion needs.
    compare(
        "convertProject, against the parse/500kB",
        [project, settings](benchmark::State& state) {
            for (auto _ : state) {
                targomat::allegro::Conversion conversion =
                    targomat::allegro::convertProject(*project, *settings);
                benchmark::DoNotOptimize(conversion.description.sections.data());
            }
        },
        "parseDescription/500kB",
        [project](benchmark::State& state) {
            for (auto _ : state) {
                const targomat::HtmlTree tree(project->description,
                                              targomat::HtmlTree::Kind::Fragment);
                benchmark::DoNotOptimize(tree.root());
            }
        },
        1.6);
    return true;
}();

} // namespace
