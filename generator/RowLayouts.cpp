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
    bool ask;
    bool messenger;
    bool phone;
    int askWidth;
    int messengerWidth;
    int phoneWidth;
};

constexpr std::array<ContactWidths, 7> contactWidthTable = {{
    {true, true, true, 33, 34, 33},
    {true, false, false, 100, 0, 0},
    {false, true, false, 0, 100, 0},
    {false, false, true, 0, 0, 100},
    {true, true, false, 50, 50, 0},
    {true, false, true, 50, 0, 50},
    {false, true, true, 0, 50, 50},
}};

bool hasContact(const AuctionProject& project) {
    return project.askSellerLink || !project.messengerNumber.empty() || !project.phone.empty();
}

bool hasShipping(const AuctionProject& project) {
    const auto& lines = project.shippingCosts;
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
}

// The formatted number, or the empty text with the warning for a bad length.
std::string accountValue(const AuctionProject& project, PageOutput& out) {
    FormattedAccount account = formatAccountNumber(project.accountNumber);
    std::move(account.messages.begin(), account.messages.end(), std::back_inserter(out.messages));
    return account.number;
}

void appendRowContact(PageOutput& out, const AuctionProject& project, const std::string& S) {
    const bool ask = project.askSellerLink;
    const bool messenger = !project.messengerNumber.empty();
    const bool phone = !project.phone.empty();
    const auto row = std::find_if(
        contactWidthTable.begin(), contactWidthTable.end(), [&](const ContactWidths& w) {
            return w.ask == ask && w.messenger == messenger && w.phone == phone;
        });
    std::string a;
    std::string g;
    std::string p;
    if (row->askWidth != 0)
        a = fillTemplate(templates::rowAskCell(), {row->askWidth, project.sellerId});
    if (row->messengerWidth != 0)
        g = fillTemplate(templates::rowMessengerCell(),
                         {row->messengerWidth, project.messengerNumber, project.messengerNumber});
    if (row->phoneWidth != 0)
        p = fillTemplate(templates::rowPhoneCell(),
                         {row->phoneWidth, project.tableTextColor, project.phone});
    const std::string& B = project.tableBorderColor;
    append(out, templates::rowContactBox(),
           {S, B, B, project.headerTextColor, project.tableFillColor,
            from(PageField::AskSellerLink, a), from(PageField::MessengerNumber, g),
            from(PageField::Phone, p)});
}

void appendRowShipping(PageOutput& out, const AuctionProject& project, const std::string& S) {
    static constexpr std::array<const char*, 5> widthByCount = {"", "100", "50", "33", "25"};
    const auto& lines = project.shippingCosts;
    const auto count =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    const char* width = widthByCount[static_cast<std::size_t>(count)];
    std::string cells;
    for (const std::string& line : lines)
        if (!line.empty())
            appendTemplate(cells, templates::rowShippingCell(),
                           {width, project.tableTextColor, line});
    const FieldScope scope(out, PageField::ShippingCosts);
    out.text += S;
    const std::string& B = project.tableBorderColor;
    append(out, templates::rowShippingBox(),
           {B, B, project.headerTextColor, project.tableFillColor, cells});
}

} // namespace

void appendRowBody(PageOutput& out, const AuctionProject& project) {
    const std::string& B = project.tableBorderColor;
    const std::string& H = project.headerTextColor;
    const std::string& F = project.tableFillColor;
    const std::string& T = project.tableTextColor;
    const int id = project.sellerId;
    const std::string S = fillTemplate(templates::rowSpacer(), {B});

    out.text += S;
    out.text += S;
    {
        const FieldScope scope(out, PageField::SellerId);
        append(out, templates::rowAboutSeller(), {B, B, H, F, id, id, id, id});
    }
    if (hasContact(project))
        appendRowContact(out, project, S);
    if (!project.accountNumber.empty()) {
        const FieldScope scope(out, PageField::AccountNumber);
        append(out, templates::rowAccountBox(), {S, B, B, H, F, T, accountValue(project, out)});
    }
    if (hasShipping(project))
        appendRowShipping(out, project, S);
    if (!project.terms.empty()) {
        const FieldScope scope(out, PageField::Terms);
        out.text += S;
        append(out, templates::rowTermsBox(),
               {B, B, H, F, T, from(PageField::Terms, project.terms)});
    }
    out.text += S;
    out.text += S;
    appendDescriptionSection(out, project);
}

void appendCentredBody(PageOutput& out, const AuctionProject& project) {
    const std::string& B = project.tableBorderColor;
    const std::string& H = project.headerTextColor;
    const std::string& F = project.tableFillColor;
    const std::string& T = project.tableTextColor;
    const int id = project.sellerId;
    // Filling turns the spacer's "%%" into "%".
    const std::string Z = fillTemplate(templates::centredSpacer(), {});

    out.text += Z;
    {
        const FieldScope scope(out, PageField::SellerId);
        append(out, templates::centredAboutSeller(), {B, H, B, F, id, id, id, id});
    }
    if (hasContact(project)) {
        std::string a;
        std::string g;
        std::string p;
        if (project.askSellerLink)
            a = fillTemplate(templates::centredAskCell(), {id});
        if (!project.messengerNumber.empty())
            g = fillTemplate(templates::centredMessengerCell(),
                             {project.messengerNumber, project.messengerNumber});
        if (!project.phone.empty())
            p = fillTemplate(templates::centredPhoneCell(), {T, project.phone});
        append(out, templates::centredContactBox(),
               {B, H, B, F, from(PageField::AskSellerLink, a), from(PageField::MessengerNumber, g),
                from(PageField::Phone, p)});
    }
    if (!project.accountNumber.empty()) {
        const FieldScope scope(out, PageField::AccountNumber);
        append(out, templates::centredAccountBox(), {B, H, B, F, T, accountValue(project, out)});
    }
    if (hasShipping(project)) {
        const FieldScope scope(out, PageField::ShippingCosts);
        std::array<std::string, 4> cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& line = project.shippingCosts[i];
            if (!line.empty())
                cells[i] = fillTemplate(i == 0 ? templates::centredFirstShippingCell()
                                               : templates::centredShippingCell(),
                                        {T, line});
        }
        append(out, templates::centredShippingBox(),
               {B, H, B, F, cells[0], cells[1], cells[2], cells[3]});
    }
    if (!project.terms.empty()) {
        const FieldScope scope(out, PageField::Terms);
        append(out, templates::centredTermsBox(),
               {B, H, B, F, T, from(PageField::Terms, project.terms)});
    }
    out.text += Z;
    appendDescriptionSection(out, project);
}

} // namespace targomat::pieces
