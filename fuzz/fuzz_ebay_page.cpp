// SPDX-License-Identifier: GPL-3.0-or-later
// The page for eBay on a project decoded from the input: the first 38 lines are a snapshot
// (every field of the form), everything after them is free HTML added to the description, line
// breaks included.
//
// Properties: the page for eBay exists exactly when the page does and the page can be parsed;
// its messages begin with the generator's; the check of the page for eBay finds nothing eBay
// refuses, no active construct and no style of the whole page; every range of either page lies
// inside it and names a field; the page for eBay is the same twice.

#include "FuzzSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "marketplace/HtmlTree.h"
#include "storage/ProjectFiles.h"

#include <algorithm>

using namespace targomat;
using namespace fuzzsupport;

namespace {

bool sourcesInside(const PageSources& sources, const std::string& page) {
    for (const PageSource& source : sources)
        if (source.begin >= source.end || source.end > page.size() ||
            static_cast<std::size_t>(source.field) >= PageFieldCount)
            return false;
    return true;
}

// What a browser would run, or what changes the page outside the description.
bool isActive(Construct construct) {
    switch (construct) {
    case Construct::Script:
    case Construct::EventAttribute:
    case Construct::PlugIn:
    case Construct::Form:
    case Construct::Frame:
    case Construct::Refresh:
    case Construct::ShadowRoot:
    case Construct::ParserTrick:
    case Construct::ActiveStyle:
    case Construct::DataAddress:
    case Construct::OutsideChange:
    case Construct::PageStyle:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    noteInputSize(size);
    const AuctionProject project = snapshotWithHtml(asText(data, size));
    const GeneratorSettings settings{"https://obiekty.example/", "https://x.example/b.swf",
                                     "http://x.example/t.gif"};

    const GeneratedPage run = generatePage(project, settings);
    const EbayPage ebay = generateEbayPage(project, settings);
    FUZZ_CHECK(ebay.messages.size() >= run.messages.size() &&
               std::equal(run.messages.begin(), run.messages.end(), ebay.messages.begin()));
    if (!run.page) {
        FUZZ_CHECK(!ebay.page && ebay.messages == run.messages);
        return 0;
    }
    FUZZ_CHECK(sourcesInside(run.sources, *run.page));
    const bool parsed = !htmlRefusal(*run.page);
    FUZZ_CHECK(ebay.page.has_value() == parsed);
    FUZZ_CHECK(ebay.messages.size() == run.messages.size() + (parsed ? 0 : 1));
    if (!ebay.page)
        return 0;
    FUZZ_CHECK(sourcesInside(ebay.sources, *ebay.page));

    for (const Finding& finding : checkPage(*ebay.page, ebay.sources, Site::Ebay)) {
        FUZZ_CHECK(finding.verdict != Verdict::Refuses ||
                   finding.construct == Construct::SizeCharacters);
        FUZZ_CHECK(!isActive(finding.construct));
    }
    const EbayPage again = generateEbayPage(project, settings);
    FUZZ_CHECK(again.page == ebay.page && again.sources == ebay.sources &&
               again.leftOut == ebay.leftOut);
    return 0;
}
