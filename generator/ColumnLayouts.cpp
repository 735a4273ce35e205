// SPDX-License-Identifier: GPL-3.0-or-later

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
    // Any value other than RightColumnLayout counts as left, so an unexpected layout number gets
    // the left-hand templates.
    return project.layout != RightColumnLayout;
}

// The result is an unfilled template whose single argument is the border colour, so callers pass
// it through fillTemplate or append first.
const std::string& stripe(const AuctionProject& project) {
    return columnOnLeft(project) ? templates::leftStripe() : templates::rightStripe();
}

const std::string& contactStripe(const AuctionProject& project) {
    return columnOnLeft(project) ? templates::contactLeftStripe() : templates::contactRightStripe();
}

} // namespace

// The boxes run down the page in the order of these calls, and a box with no content is skipped by
// its own function. The description comes last here, whereas the right-hand layout writes it
// first.
void appendLeftColumnBody(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    append(out, templates::leftColumnTop(), {colors.border, colors.border});
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    {
        // The title bar belongs to the description box, drawn by the column's frame.
        const FieldScope scope(out, PageField::Description);
        // For this layout appendDescriptionSection writes neither the title bar nor
        // descriptionHeader, so both must be added just before it.
        append(out, templates::leftDescriptionTitle(),
               {colors.border, colors.fill, colors.border, colors.headerText,
                from(PageField::DescriptionHeader, project.descriptionHeader)});
        appendDescriptionSection(out, project);
    }
    // Added after the scope has ended, so the frame's closing text is not recorded as part of the
    // description.
    out.text += templates::leftColumnClose();
}

void appendRightColumnBody(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    append(out, templates::rightColumnTop(), {colors.border, colors.border});
    // No title bar is written here, because for this layout appendDescriptionSection passes the
    // header and its colours to its own template.
    appendDescriptionSection(out, project);
    appendAboutSellerColumn(out, project);
    appendContactColumn(out, project);
    appendAccountColumn(out, project);
    appendTermsColumn(out, project);
    appendShippingColumn(out, project);
    out.text += templates::rightColumnClose();
}

// This box has no test for missing content, so it appears even when sellerId is 0. The opening is
// filled on its own first and then goes in as an ordinary argument.
void appendAboutSellerColumn(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    // Filling the openings turns their "%%" into "%".
    const std::string opening =
        fillTemplate(columnOnLeft(project) ? templates::aboutSellerLeftOpening()
                                           : templates::aboutSellerRightOpening(),
                     {});
    const int id = project.sellerId;
    const FieldScope scope(out, PageField::SellerId);
    append(out, templates::aboutSellerColumn(),
           {opening, colors.border, colors.fill, colors.border, colors.headerText, id, id, id, id});
}

void appendContactColumn(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    // Unlike the other optional boxes, an empty contact box still writes a piece of its own. One
    // filled field out of the three is enough for the full box.
    if (!project.askSellerLink && project.messengerNumber.empty() && project.phone.empty()) {
        out.text += templates::contactColumnEmpty();
        return;
    }
    append(out, contactStripe(project), {colors.border});
    append(out, templates::contactColumnTitle(),
           {colors.border, colors.fill, colors.border, colors.headerText});
    // Each row has its own scope, so its range names just the field that produced it. The stripe
    // and title above stay outside these scopes.
    if (project.askSellerLink) {
        const FieldScope scope(out, PageField::AskSellerLink);
        append(out, templates::contactColumnAsk(), {project.sellerId});
    }
    if (!project.messengerNumber.empty()) {
        const FieldScope scope(out, PageField::MessengerNumber);
        append(out, templates::contactColumnMessenger(),
               {project.messengerNumber, project.messengerNumber});
    }
    if (!project.phone.empty()) {
        const FieldScope scope(out, PageField::Phone);
        append(out, templates::contactColumnPhone(), {colors.text, project.phone});
    }
    out.text += templates::contactColumnClose();
}

void appendAccountColumn(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    FormattedAccount account = formatAccountNumber(project.accountNumber);
    // The messages are moved out before the outcome is tested, so a refused number still warns the
    // user although its box is left out. An empty number gives neither message nor box.
    std::move(account.messages.begin(), account.messages.end(), std::back_inserter(out.messages));
    if (account.outcome != AccountOutcome::Formatted)
        return;
    const FieldScope scope(out, PageField::AccountNumber);
    // A typed 12345678901234567890 appears here as 12 34567890 1234 567890.
    append(out, templates::accountColumn(),
           {fillTemplate(stripe(project), {colors.border}), colors.border, colors.fill,
            colors.border, colors.headerText, colors.text, account.number});
}

void appendTermsColumn(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    if (project.terms.empty())
        return;
    const FieldScope scope(out, PageField::Terms);
    append(out, templates::termsColumn(),
           {fillTemplate(stripe(project), {colors.border}), colors.border, colors.fill,
            colors.border, colors.headerText, colors.text, from(PageField::Terms, project.terms)});
}

void appendShippingColumn(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    const auto& lines = project.shippingCosts;
    // The box is dropped when every line is empty, which also holds for a list without lines. A
    // line of blanks counts as content.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); }))
        return;
    const FieldScope scope(out, PageField::ShippingCosts);
    append(out, stripe(project), {colors.border});
    append(out, templates::shippingColumnTitle(),
           {colors.border, colors.fill, colors.border, colors.headerText});
    // Empty lines between filled ones leave no gap: with the first and third of three lines
    // filled, two rows follow the title.
    for (const std::string& line : lines)
        if (!line.empty())
            append(out, templates::shippingColumnRow(), {colors.text, line});
    out.text += templates::shippingColumnClose();
}

} // namespace targomat::pieces
