// SPDX-License-Identifier: GPL-3.0-or-later
// The compliance check and the page for eBay for a typical project, with a 900 kB description
// (near the 1 MiB past which pages are not parsed) and with one nested as deep as is parsed, each
// against parsing the generated page once as a browser does (what any check of the HTML costs at
// least): the check adds its pre-scan, its scan, the page for eBay and the rules, the page for
// eBay its writing.

#include "BenchSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "marketplace/HtmlTree.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

void registerCase(const std::string& label, targomat::AuctionProject typical) {
    auto project = std::make_shared<targomat::AuctionProject>(std::move(typical));
    auto settings = std::make_shared<targomat::GeneratorSettings>(typicalSettings());
    compare(
        "checkProject/" + label,
        [project, settings](benchmark::State& state) {
            for (auto _ : state) {
                targomat::ComplianceReport report =
                    checkProject(*project, *settings, targomat::Site::Ebay);
                benchmark::DoNotOptimize(report.findings.data());
            }
        },
        "parsePage/" + label,
        [project, settings](benchmark::State& state) {
            const std::string page = *generatePage(*project, *settings).page;
            for (auto _ : state) {
                const targomat::HtmlTree tree(page);
                benchmark::DoNotOptimize(tree.root());
            }
        },
        3.0);
    compareWith(
        "generateEbayPage/" + label,
        [project, settings](benchmark::State& state) {
            for (auto _ : state) {
                targomat::EbayPage page = generateEbayPage(*project, *settings);
                benchmark::DoNotOptimize(page.page->data());
            }
        },
        "parsePage/" + label, 3.0);
}

const bool registered = [] {
    // The check as `targomat-cli check` runs it, for both sites, against one parse of the page.
    {
        auto project = std::make_shared<targomat::AuctionProject>(typicalProject(500 << 10));
        auto settings = std::make_shared<targomat::GeneratorSettings>(typicalSettings());
        compare(
            "checkProject both sites/500kB",
            [project, settings](benchmark::State& state) {
                for (auto _ : state) {
                    targomat::ComplianceReport report = checkProject(
                        *project, *settings,
                        std::vector<targomat::Site>{targomat::Site::Allegro, targomat::Site::Ebay});
                    benchmark::DoNotOptimize(report.findings.data());
                }
            },
            "parsePage/500kB",
            [project, settings](benchmark::State& state) {
                const std::string page = *generatePage(*project, *settings).page;
                for (auto _ : state) {
                    const targomat::HtmlTree tree(page);
                    benchmark::DoNotOptimize(tree.root());
                }
            },
            1.5);
    }
    registerCase("typical", typicalProject());
    registerCase("900kB", typicalProject(900 * 1024));
    // The seller's description nested almost as deep as is parsed, around 600 kB of text.
    targomat::AuctionProject deepest = typicalProject(600 * 1024);
    std::string divs;
    for (int i = 0; i < 480; ++i)
        divs += "<div>";
    deepest.description.insert(0, divs);
    registerCase("nested480", std::move(deepest));
    return true;
}();

} // namespace
