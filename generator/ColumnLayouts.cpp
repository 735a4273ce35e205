#include "generator/AccountNumber.h"
#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

#include <algorithm>
#include <iterator>

namespace targomat::pieces {

namespace {

// The column stands on the left for layout 0 and on the right for layout 2.
bool columnOnLeft(const AuctionProject& project) {
    return project.layout != RightColumnLayout;
}

const std::string& stripe(const AuctionProject& project) {
    return columnOnLeft(project) ? templates::leftStripe() : templates::rightStripe();
}

const std::string& contactStripe(const AuctionProject& project) {
    return columnOnLeft(project) ? templates::contactLeftStripe() : templates::contactRightStripe();
}

} // namespace

void appendLeftColumnBody(PageOutput& out, const AuctionProject& project) {
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, templates::leftColumnTop(), {B, B});
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    appendTemplate(
        out.text, templates::leftDescriptionTitle(),
        {B, project.tableFillColor, B, project.headerTextColor, project.descriptionHeader});
    appendDescriptionSection(out, project);
    out.text += templates::leftColumnClose();
}

void appendRightColumnBody(PageOutput& out, const AuctionProject& project) {
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, templates::rightColumnTop(), {B, B});
    appendDescriptionSection(out, project);
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    out.text += templates::rightColumnClose();
}

void appendAboutSellerColumn(PageOutput& out, const AuctionProject& project) {
    // Filling the openings turns their "%%" into "%".
    const std::string opening =
        fillTemplate(columnOnLeft(project) ? templates::aboutSellerLeftOpening()
                                           : templates::aboutSellerRightOpening(),
                     {});
    const std::string& B = project.tableBorderColor;
    const int id = project.sellerId;
    appendTemplate(
        out.text, templates::aboutSellerColumn(),
        {opening, B, project.tableFillColor, B, project.headerTextColor, id, id, id, id});
}

void appendContactColumn(PageOutput& out, const AuctionProject& project) {
    if (!project.askSellerLink && project.messengerNumber.empty() && project.phone.empty()) {
        out.text += templates::contactColumnEmpty();
        return;
    }
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, contactStripe(project), {B});
    appendTemplate(out.text, templates::contactColumnTitle(),
                   {B, project.tableFillColor, B, project.headerTextColor});
    if (project.askSellerLink)
        appendTemplate(out.text, templates::contactColumnAsk(), {project.sellerId});
    if (!project.messengerNumber.empty())
        appendTemplate(out.text, templates::contactColumnMessenger(),
                       {project.messengerNumber, project.messengerNumber});
    if (!project.phone.empty())
        appendTemplate(out.text, templates::contactColumnPhone(),
                       {project.tableTextColor, project.phone});
    out.text += templates::contactColumnClose();
}

void appendAccountColumn(PageOutput& out, const AuctionProject& project) {
    FormattedAccount account = formatAccountNumber(project.accountNumber);
    std::move(account.messages.begin(), account.messages.end(), std::back_inserter(out.messages));
    if (account.outcome != AccountOutcome::Formatted)
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, templates::accountColumn(),
                   {fillTemplate(stripe(project), {B}), B, project.tableFillColor, B,
                    project.headerTextColor, project.tableTextColor, account.number});
}

void appendTermsColumn(PageOutput& out, const AuctionProject& project) {
    if (project.terms.empty())
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, templates::termsColumn(),
                   {fillTemplate(stripe(project), {B}), B, project.tableFillColor, B,
                    project.headerTextColor, project.tableTextColor, project.terms});
}

void appendShippingColumn(PageOutput& out, const AuctionProject& project) {
    const auto& lines = project.shippingCosts;
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); }))
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, stripe(project), {B});
    appendTemplate(out.text, templates::shippingColumnTitle(),
                   {B, project.tableFillColor, B, project.headerTextColor});
    for (const std::string& line : lines)
        if (!line.empty())
            appendTemplate(out.text, templates::shippingColumnRow(),
                           {project.tableTextColor, line});
    out.text += templates::shippingColumnClose();
}

} // namespace targomat::pieces
