// The compliance check and the page for eBay for a typical project and with a 1 MB description,
// each against parsing the generated page once as a browser does (what any check of the HTML
// costs at least): the check adds its scan and the rules, the page for eBay its writing.

#include "BenchSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "marketplace/HtmlTree.h"

#include <memory>
#include <string>

namespace {

using namespace benchsupport;

void registerCase(const std::string& label, std::size_t descriptionBytes) {
    auto project = std::make_shared<targomat::AuctionProject>(typicalProject(descriptionBytes));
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
    registerCase("typical", 0);
    registerCase("1MB", 1 << 20);
    return true;
}();

} // namespace
