// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/PageGenerator.h"

#include "generator/Pieces.h"
#include "generator/Templates.h"

#include <utility>

namespace targomat {

namespace {

// Room for the page: the fixed templates take some 20 kB; every text of the project is
// inserted at most twice. Reserving it once keeps a large description from being copied again.
std::size_t expectedSize(const AuctionProject& p, const GeneratorSettings& s) {
    std::size_t texts = p.mainHeader.size() + p.descriptionHeader.size() + p.description.size() +
                        p.phone.size() + p.messengerNumber.size() + p.accountNumber.size() +
                        p.terms.size() + p.rightClickMessage.size() + p.keywords.size() +
                        s.objectsBaseAddress.size() + s.customBannerAddress.size() +
                        s.customBackgroundAddress.size();
    for (const std::string& line : p.shippingCosts)
        texts += line.size();
    return std::size_t{32} * 1024 + texts + p.keywords.size() + p.messengerNumber.size();
}

} // namespace

GeneratedPage generatePage(const AuctionProject& project, const GeneratorSettings& settings) {
    if (project.mainHeader.empty()) // a header of blanks is accepted
        return {std::nullopt,
                {{templates::emptyMainHeaderMessage(), templates::informationTitle()}},
                {}};

    pieces::PageOutput out;
    out.text.reserve(expectedSize(project, settings));
    out.sources.reserve(64); // about 40 for a page with every box

    pieces::appendTransitions(out, project);
    if (project.layout == CentredLayout)
        pieces::appendDisplayScript(out);
    pieces::appendKeywords(out, project);
    if (project.blockRightClick)
        pieces::appendRightClick(out, project);
    pieces::appendBackground(out, project, settings);
    pieces::appendStyle(out, project);

    pieces::appendTopSpacer(out);
    pieces::appendBanner(out, project, settings);
    pieces::appendMainHeader(out, project);

    {
        // Tested in this order; any other value gives no body.
        const pieces::FieldScope body(out, PageField::Layout);
        if (project.layout == LeftColumnLayout)
            pieces::appendLeftColumnBody(out, project);
        else if (project.layout == RightColumnLayout)
            pieces::appendRightColumnBody(out, project);
        else if (project.layout == RowLayout)
            pieces::appendRowBody(out, project);
        else if (project.layout == CentredLayout)
            pieces::appendCentredBody(out, project);
    }

    return {std::move(out.text), std::move(out.messages), std::move(out.sources)};
}

} // namespace targomat
