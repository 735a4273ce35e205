#include "generator/PageGenerator.h"

#include "generator/Pieces.h"
#include "generator/Templates.h"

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

std::optional<std::string> generatePage(const AuctionProject& project,
                                        const GeneratorSettings& settings,
                                        const ShowMessage& showMessage) {
    if (project.mainHeader.empty()) { // a header of blanks is accepted
        showMessage(templates::emptyMainHeaderMessage(), templates::informationTitle());
        return std::nullopt;
    }

    std::string page;
    page.reserve(expectedSize(project, settings));

    pieces::appendTransitions(page, project);
    if (project.layout == CentredLayout)
        pieces::appendDisplayScript(page);
    pieces::appendKeywords(page, project);
    if (project.blockRightClick)
        pieces::appendRightClick(page, project);
    pieces::appendBackground(page, project, settings);
    pieces::appendStyle(page, project);

    pieces::appendTopSpacer(page);
    pieces::appendBanner(page, project, settings);
    pieces::appendMainHeader(page, project);

    // Tested in this order; any other value gives no body.
    if (project.layout == LeftColumnLayout)
        pieces::appendLeftColumnBody(page, project, showMessage);
    else if (project.layout == RightColumnLayout)
        pieces::appendRightColumnBody(page, project, showMessage);
    else if (project.layout == RowLayout)
        pieces::appendRowBody(page, project, showMessage);
    else if (project.layout == CentredLayout)
        pieces::appendCentredBody(page, project, showMessage);

    return page;
}

} // namespace targomat
