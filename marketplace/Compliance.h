// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "marketplace/ComplianceTerms.h"
#include "model/AuctionProject.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

struct Finding {
    Site site = Site::Allegro;
    Verdict verdict = Verdict::Refuses;
    PageField field = PageField::WholePage;
    Construct construct = Construct::FreeHtml;
    std::string what;      // the construct as found, e.g. an address (Windows-1250)
    std::size_t count = 1; // how many such constructs the field holds
    std::string reason;    // one line (Windows-1250)
    std::string source;    // where the rule is published (Windows-1250)
};

// "allegro", "ebay"; nullopt for any other name.
std::string_view siteName(Site site);
std::optional<Site> siteFromName(std::string_view name);
// "odrzuca", "usuwa", "narusza zasady", "bez skutku" (Windows-1250).
const std::string& verdictName(Verdict verdict);

// The findings for a page and where its bytes come from, worst verdict first, then in the order
// of the page. Its size is the page's own characters (eBay's count when the page is the page for
// eBay); the size of Allegro's sections needs the project (checkProject). A page too large or too
// deeply nested to parse gets its size and a finding that says why, and nothing else.
std::vector<Finding> checkPage(std::string_view page, const PageSources& sources, Site site);
// The same for every listed site from one scan, the sites' findings one after another.
std::vector<Finding> checkPage(std::string_view page, const PageSources& sources,
                               const std::vector<Site>& sites);

// The page the generator makes of the project, checked for the site, with each site's size
// measured on what is pasted there: the page for eBay, the JSON of Allegro's sections. Without a
// page (the generator refused it) the findings are empty and the messages say why.
struct ComplianceReport {
    bool generated = false;
    Messages messages;
    std::vector<Finding> findings;
};
ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              Site site);
// One page generated and scanned once, checked for every listed site in turn.
ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              const std::vector<Site>& sites);

// True when a finding says the site refuses the listing.
bool anyRefused(const std::vector<Finding>& findings);

} // namespace targomat
