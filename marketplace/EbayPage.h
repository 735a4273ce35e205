// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "marketplace/ComplianceTerms.h"
#include "marketplace/HtmlTree.h"
#include "model/AuctionProject.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace targomat {

// A construct the page for eBay leaves out, counted per field.
struct LeftOut {
    PageField field = PageField::WholePage;
    Construct construct = Construct::Script;
    std::string what; // the first one, e.g. an address (Windows-1250)
    std::size_t count = 1;

    bool operator==(const LeftOut&) const = default;
};

// The page for eBay: the design and colours of the generated page without what eBay refuses or
// hides: no script, META, plug-in, form or frame, no event attributes, no style for BODY or
// links (the background colour and the link colour are written on the page's own elements), no
// "http://" link or picture, no "data:" address but a picture's, no CSS that runs code, no
// LINK or BASE, no markup that parsers read differently, no hidden text; pictures wider than
// eBay allows made relative and capped at its widest.
struct EbayPage {
    // nullopt when the generator refused the project, or when the page is too large or too deeply
    // nested to be parsed (a message says so)
    std::optional<std::string> page;
    Messages messages; // the generator's, then the refusal
    PageSources sources;
    std::vector<LeftOut> leftOut;
};

EbayPage generateEbayPage(const AuctionProject& project, const GeneratorSettings& settings);
// The page for eBay of a page already parsed, the sources naming the page's bytes.
EbayPage ebayPageOf(const HtmlTree& tree, const PageSources& sources,
                    const AuctionProject& project);

} // namespace targomat
