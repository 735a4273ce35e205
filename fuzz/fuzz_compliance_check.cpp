// SPDX-License-Identifier: GPL-3.0-or-later
// The compliance check on a project decoded from the input: the first 38 lines are a snapshot
// (every field of the form), everything after them is free HTML added to the description, line
// breaks included.
//
// Properties: an empty main header gives no findings; otherwise Allegro always refuses the free
// HTML; the check of both sites is the check of each site, one after the other; each site's
// findings come worst first and name a field of the form; a page that cannot be parsed gets its
// size and the reason only.

#include "FuzzSupport.h"

#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/HtmlTree.h"
#include "storage/ProjectFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    noteInputSize(size);
    const AuctionProject project = snapshotWithHtml(asText(data, size));
    const GeneratorSettings settings{"https://obiekty.example/", "https://x.example/b.swf",
                                     "http://x.example/t.gif"};

    const ComplianceReport both = checkProject(project, settings, {Site::Allegro, Site::Ebay});
    const ComplianceReport allegro = checkProject(project, settings, Site::Allegro);
    const ComplianceReport ebay = checkProject(project, settings, Site::Ebay);
    if (!both.generated) {
        FUZZ_CHECK(!allegro.generated && !ebay.generated);
        FUZZ_CHECK(both.findings.empty() && !both.messages.empty());
        return 0;
    }
    FUZZ_CHECK(allegro.generated && ebay.generated);
    FUZZ_CHECK(!allegro.findings.empty() && anyRefused(allegro.findings)); // the free HTML
    std::vector<Finding> joined = allegro.findings;
    joined.insert(joined.end(), ebay.findings.begin(), ebay.findings.end());
    FUZZ_CHECK(joined.size() == both.findings.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        const Finding& a = joined[i];
        const Finding& b = both.findings[i];
        FUZZ_CHECK(a.site == b.site && a.verdict == b.verdict && a.field == b.field &&
                   a.construct == b.construct && a.what == b.what && a.count == b.count);
        FUZZ_CHECK(static_cast<std::size_t>(a.field) < PageFieldCount);
        FUZZ_CHECK(a.count >= 1 && !a.reason.empty() && !a.source.empty());
        if (i > 0 && joined[i - 1].site == a.site)
            FUZZ_CHECK(joined[i - 1].verdict <= a.verdict);
    }

    const bool unparsed = htmlRefusal(*generatePage(project, settings).page).has_value();
    for (const Finding& finding : both.findings)
        if (unparsed)
            FUZZ_CHECK(finding.construct == Construct::FreeHtml ||
                       finding.construct == Construct::Unparsed ||
                       finding.construct == Construct::SizeCharacters);
    return 0;
}
