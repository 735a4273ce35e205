// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/AccountNumber.h"
#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace targomat::pieces {

namespace {

// Widths of the row layout's contact cells, by which of the three inputs are present; 0 means
// the cell is left out. The rows are tried in this order and the first match counts.
struct ContactWidths {
    // The three flags of a row must all equal the presence of the inputs, so the row with only
    // `ask` set does not match when a phone is given too.
    bool ask;
    bool messenger;
    bool phone;
    // Percentages of the cell area beside the heading; the cell templates add the "%" sign
    // themselves.
    int askWidth;
    int messengerWidth;
    int phoneWidth;
};

// Holds every combination of the three flags except the one with none set, which the lookup relies
// on. The widths of each row add up to 100, as in 33 + 34 + 33.
constexpr std::array<ContactWidths, 7> contactWidthTable = {{
    {true, true, true, 33, 34, 33},
    {true, false, false, 100, 0, 0},
    {false, true, false, 0, 100, 0},
    {false, false, true, 0, 0, 100},
    {true, true, false, 50, 50, 0},
    {true, false, true, 50, 0, 50},
    {false, true, true, 0, 50, 50},
}};

// Guards the contact box in both layouts. In the row layout it also keeps the width lookup from
// meeting a combination that its table lacks.
bool hasContact(const AuctionProject& project) {
    return project.askSellerLink || !project.messengerNumber.empty() || !project.phone.empty();
}

// Only the length counts: a line holding just a blank is taken as present and gets its own cell.
bool hasShipping(const AuctionProject& project) {
    const auto& lines = project.shippingCosts;
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
}

// The formatted number, or the empty text with the warning for a bad length.
std::string accountValue(const AuctionProject& project, PageOutput& out) {
    // The messages are moved over to the page's list, and only the number goes back to be used as
    // a template value. Nothing is added to the page text here.
    FormattedAccount account = formatAccountNumber(project.accountNumber);
    std::move(account.messages.begin(), account.messages.end(), std::back_inserter(out.messages));
    return account.number;
}

// Call it only when hasContact() is true. The spacer goes in as the first value of the box
// template, so the caller must not add one itself.
void appendRowContact(PageOutput& out, const AuctionProject& project, const std::string& spacer) {
    const TableColors colors(project);
    const bool ask = project.askSellerLink;
    const bool messenger = !project.messengerNumber.empty();
    const bool phone = !project.phone.empty();
    // The result is used without a check against end(): the table covers all combinations but the
    // empty one, and the caller has ruled that one out.
    const auto row = std::find_if(
        contactWidthTable.begin(), contactWidthTable.end(), [&](const ContactWidths& w) {
            return w.ask == ask && w.messenger == messenger && w.phone == phone;
        });
    // A cell that stays empty fills its "%s" with nothing, so the others simply close up in the
    // table row.
    std::string askCell;
    std::string messengerCell;
    std::string phoneCell;
    // With the ask link and a phone but no messenger number, the row is 50, 0, 50: two cells of
    // half the width and no messenger cell.
    if (row->askWidth != 0)
        askCell = fillTemplate(templates::rowAskCell(), {row->askWidth, project.sellerId});
    if (row->messengerWidth != 0)
        messengerCell =
            fillTemplate(templates::rowMessengerCell(),
                         {row->messengerWidth, project.messengerNumber, project.messengerNumber});
    if (row->phoneWidth != 0)
        phoneCell =
            fillTemplate(templates::rowPhoneCell(), {row->phoneWidth, colors.text, project.phone});
    // Only the three cells are tagged with their fields. The frame and the heading belong to no
    // single field, so no source is recorded for them here.
    append(out, templates::rowContactBox(),
           {spacer, colors.border, colors.border, colors.headerText, colors.fill,
            from(PageField::AskSellerLink, askCell),
            from(PageField::MessengerNumber, messengerCell), from(PageField::Phone, phoneCell)});
}

// Call it only when hasShipping() is true. The non-empty lines share the width evenly and keep
// their order.
void appendRowShipping(PageOutput& out, const AuctionProject& project, const std::string& spacer) {
    const TableColors colors(project);
    // Indexed by the number of non-empty lines, from 0 to 4; more than four would run past the
    // end. The widths are texts because the cell template takes its width through "%s".
    static constexpr std::array<const char*, 5> widthByCount = {"", "100", "50", "33", "25"};
    const auto& lines = project.shippingCosts;
    const auto count =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    // Three filled lines give "33", so each of the three cells becomes 33% wide.
    const char* width = widthByCount[static_cast<std::size_t>(count)];
    std::string cells;
    for (const std::string& line : lines)
        if (!line.empty())
            appendTemplate(cells, templates::rowShippingCell(), {width, colors.text, line});
    // Opened before the spacer is added, so the spacer's bytes count as shipping costs too.
    const FieldScope scope(out, PageField::ShippingCosts);
    out.text += spacer;
    append(out, templates::rowShippingBox(),
           {colors.border, colors.border, colors.headerText, colors.fill, cells});
}

} // namespace

// Stacks the sections from top to bottom: seller, contact, account, shipping, terms, description.
// Each optional section brings the spacer above it, so leaving one out leaves no gap behind.
void appendRowBody(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    const int id = project.sellerId;
    const std::string spacer = fillTemplate(templates::rowSpacer(), {colors.border});

    out.text += spacer;
    out.text += spacer;
    {
        // The inner block ends the scope right after the seller box; otherwise the sections below
        // would be counted as SellerId as well.
        const FieldScope scope(out, PageField::SellerId);
        append(out, templates::rowAboutSeller(),
               {colors.border, colors.border, colors.headerText, colors.fill, id, id, id, id});
    }
    if (hasContact(project))
        appendRowContact(out, project, spacer);
    if (!project.accountNumber.empty()) {
        const FieldScope scope(out, PageField::AccountNumber);
        // The account text is a temporary that the template value only views. It lives until the
        // end of this full expression, which is long enough for append() to copy it.
        append(out, templates::rowAccountBox(),
               {spacer, colors.border, colors.border, colors.headerText, colors.fill, colors.text,
                accountValue(project, out)});
    }
    if (hasShipping(project))
        appendRowShipping(out, project, spacer);
    if (!project.terms.empty()) {
        // The scope covers spacer and frame, while the value inside is tagged separately with its
        // own, narrower range. Both name Terms.
        const FieldScope scope(out, PageField::Terms);
        out.text += spacer;
        append(out, templates::rowTermsBox(),
               {colors.border, colors.border, colors.headerText, colors.fill, colors.text,
                from(PageField::Terms, project.terms)});
    }
    out.text += spacer;
    out.text += spacer;
    appendDescriptionSection(out, project);
}

// Same sections and order as the row layout, but with a single tall spacer before the seller box
// and another before the description, and none between the boxes. The colour order differs as
// well: these templates take the heading's background and text colour before the border.
void appendCentredBody(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    const int id = project.sellerId;
    // Filling turns the spacer's "%%" into "%".
    const std::string spacer = fillTemplate(templates::centredSpacer(), {});

    out.text += spacer;
    {
        const FieldScope scope(out, PageField::SellerId);
        append(out, templates::centredAboutSeller(),
               {colors.border, colors.headerText, colors.border, colors.fill, id, id, id, id});
    }
    if (hasContact(project)) {
        // The cells have no computed widths here, so each one depends only on its own input and no
        // width table is needed.
        std::string askCell;
        std::string messengerCell;
        std::string phoneCell;
        if (project.askSellerLink)
            askCell = fillTemplate(templates::centredAskCell(), {id});
        if (!project.messengerNumber.empty())
            messengerCell = fillTemplate(templates::centredMessengerCell(),
                                         {project.messengerNumber, project.messengerNumber});
        if (!project.phone.empty())
            phoneCell = fillTemplate(templates::centredPhoneCell(), {colors.text, project.phone});
        append(out, templates::centredContactBox(),
               {colors.border, colors.headerText, colors.border, colors.fill,
                from(PageField::AskSellerLink, askCell),
                from(PageField::MessengerNumber, messengerCell),
                from(PageField::Phone, phoneCell)});
    }
    if (!project.accountNumber.empty()) {
        const FieldScope scope(out, PageField::AccountNumber);
        append(out, templates::centredAccountBox(),
               {colors.border, colors.headerText, colors.border, colors.fill, colors.text,
                accountValue(project, out)});
    }
    if (hasShipping(project)) {
        const FieldScope scope(out, PageField::ShippingCosts);
        // One slot for each line, so an empty line leaves an empty text in its place. The project
        // must hold at least four shipping lines, as all four are read by index.
        std::array<std::string, 4> cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& line = project.shippingCosts[i];
            if (!line.empty())
                cells[i] = fillTemplate(i == 0 ? templates::centredFirstShippingCell()
                                               : templates::centredShippingCell(),
                                        {colors.text, line});
        }
        append(out, templates::centredShippingBox(),
               {colors.border, colors.headerText, colors.border, colors.fill, cells[0], cells[1],
                cells[2], cells[3]});
    }
    if (!project.terms.empty()) {
        const FieldScope scope(out, PageField::Terms);
        append(out, templates::centredTermsBox(),
               {colors.border, colors.headerText, colors.border, colors.fill, colors.text,
                from(PageField::Terms, project.terms)});
    }
    out.text += spacer;
    appendDescriptionSection(out, project);
}

} // namespace targomat::pieces
