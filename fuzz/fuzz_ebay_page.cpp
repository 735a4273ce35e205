// The page for eBay and the compliance check on a project decoded from the input: the first 38
// lines are a snapshot (every field of the form), everything after them is free HTML added to
// the description, line breaks included.
//
// Properties: the check of the page for eBay finds nothing eBay refuses and no style of the whole
// page; every range of either page lies inside it and names a field; the check and the page for
// eBay are the same twice; an empty main header gives neither.

#include "FuzzSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "storage/ProjectFiles.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AuctionProject project = snapshotWithHtml(asText(data, size));
    const GeneratorSettings settings{"https://obiekty.example/", "https://x.example/b.swf",
                                     "http://x.example/t.gif"};

    const GeneratedPage run = generatePage(project, settings);
    const EbayPage ebay = generateEbayPage(project, settings);
    FUZZ_CHECK(run.page.has_value() == ebay.page.has_value());
    FUZZ_CHECK(run.messages == ebay.messages);
    if (!run.page) {
        FUZZ_CHECK(!checkProject(project, settings, Site::Ebay).generated);
        return 0;
    }
    FUZZ_CHECK(sourcesInside(run.sources, *run.page));
    FUZZ_CHECK(sourcesInside(ebay.sources, *ebay.page));

    const std::vector<Finding> findings = checkPage(*ebay.page, ebay.sources, Site::Ebay);
    for (const Finding& finding : findings) {
        FUZZ_CHECK(finding.verdict != Verdict::Refuses);
        FUZZ_CHECK(finding.construct != Construct::PageStyle);
    }
    const ComplianceReport allegro = checkProject(project, settings, Site::Allegro);
    FUZZ_CHECK(allegro.generated && !allegro.findings.empty()); // the free HTML at least
    const EbayPage again = generateEbayPage(project, settings);
    FUZZ_CHECK(again.page == ebay.page && again.sources == ebay.sources);
    return 0;
}
