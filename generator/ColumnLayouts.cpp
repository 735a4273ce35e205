#include "generator/AccountNumber.h"
#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

#include <algorithm>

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

void appendLeftColumnBody(std::string& out, const AuctionProject& project,
                          const ShowMessage& showMessage) {
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, templates::leftColumnTop(), {B, B});
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project, showMessage);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    appendTemplate(
        out, templates::leftDescriptionTitle(),
        {B, project.tableFillColor, B, project.headerTextColor, project.descriptionHeader});
    appendDescriptionSection(out, project);
    out += templates::leftColumnClose();
}

void appendRightColumnBody(std::string& out, const AuctionProject& project,
                           const ShowMessage& showMessage) {
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, templates::rightColumnTop(), {B, B});
    appendDescriptionSection(out, project);
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project, showMessage);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    out += templates::rightColumnClose();
}

void appendAboutSellerColumn(std::string& out, const AuctionProject& project) {
    // Filling the openings turns their "%%" into "%".
    const std::string opening =
        fillTemplate(columnOnLeft(project) ? templates::aboutSellerLeftOpening()
                                           : templates::aboutSellerRightOpening(),
                     {});
    const std::string& B = project.tableBorderColor;
    const int id = project.sellerId;
    appendTemplate(
        out, templates::aboutSellerColumn(),
        {opening, B, project.tableFillColor, B, project.headerTextColor, id, id, id, id});
}

void appendContactColumn(std::string& out, const AuctionProject& project) {
    if (!project.askSellerLink && project.messengerNumber.empty() && project.phone.empty()) {
        out += templates::contactColumnEmpty();
        return;
    }
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, contactStripe(project), {B});
    appendTemplate(out, templates::contactColumnTitle(),
                   {B, project.tableFillColor, B, project.headerTextColor});
    if (project.askSellerLink)
        appendTemplate(out, templates::contactColumnAsk(), {project.sellerId});
    if (!project.messengerNumber.empty())
        appendTemplate(out, templates::contactColumnMessenger(),
                       {project.messengerNumber, project.messengerNumber});
    if (!project.phone.empty())
        appendTemplate(out, templates::contactColumnPhone(),
                       {project.tableTextColor, project.phone});
    out += templates::contactColumnClose();
}

void appendAccountColumn(std::string& out, const AuctionProject& project,
                         const ShowMessage& showMessage) {
    const FormattedAccount account = formatAccountNumber(project.accountNumber, showMessage);
    if (account.outcome != AccountOutcome::Formatted)
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, templates::accountColumn(),
                   {fillTemplate(stripe(project), {B}), B, project.tableFillColor, B,
                    project.headerTextColor, project.tableTextColor, account.number});
}

void appendTermsColumn(std::string& out, const AuctionProject& project) {
    if (project.terms.empty())
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, templates::termsColumn(),
                   {fillTemplate(stripe(project), {B}), B, project.tableFillColor, B,
                    project.headerTextColor, project.tableTextColor, project.terms});
}

void appendShippingColumn(std::string& out, const AuctionProject& project) {
    const auto& lines = project.shippingCosts;
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); }))
        return;
    const std::string& B = project.tableBorderColor;
    appendTemplate(out, stripe(project), {B});
    appendTemplate(out, templates::shippingColumnTitle(),
                   {B, project.tableFillColor, B, project.headerTextColor});
    for (const std::string& line : lines)
        if (!line.empty())
            appendTemplate(out, templates::shippingColumnRow(), {project.tableTextColor, line});
    out += templates::shippingColumnClose();
}

} // namespace targomat::pieces
