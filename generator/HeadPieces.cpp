#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"
#include "model/Enumerations.h"

#include <array>
#include <utility>

namespace targomat::pieces {

void appendTransitions(PageOutput& out, const AuctionProject& project) {
    struct Entry {
        const char* httpEquiv;
        const Transition* transition;
        PageField field;
    };
    const std::array<Entry, 4> transitions = {{
        {"Page-Enter", &project.pageEnterTransition, PageField::PageEnterTransition},
        {"Page-Exit", &project.pageExitTransition, PageField::PageExitTransition},
        {"Site-Enter", &project.siteEnterTransition, PageField::SiteEnterTransition},
        {"Site-Exit", &project.siteExitTransition, PageField::SiteExitTransition},
    }};
    for (const auto& [httpEquiv, transition, field] : transitions) {
        out.text.push_back(' '); // also before "bez efektu", which adds no element
        if (transition->effect == NoTransition)
            continue;
        const FieldScope scope(out, field);
        if (transition->effect == BlendTransition)
            append(out, templates::blendTransition(), {httpEquiv, transition->duration});
        else
            append(out, templates::revealTransition(),
                   {httpEquiv, transition->duration, transition->effect - 2});
    }
}

void appendDisplayScript(PageOutput& out) {
    const FieldScope scope(out, PageField::Layout); // only the centred layout has it
    out.text += templates::displayScript();
}

std::string quotedAttributeValue(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        if (c == '"')
            quoted += "&quot;";
        else
            quoted.push_back(c);
    }
    return quoted;
}

void appendKeywords(PageOutput& out, const AuctionProject& project) {
    const FieldScope scope(out, PageField::UseKeywords);
    append(out, templates::keywords(), {quotedAttributeValue(project.keywords)});
}

std::string javaScriptStringBody(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            body += "\\\\";
            break;
        case '\'':
            body += "\\'";
            break;
        case '\r':
            body += "\\r";
            break;
        case '\n':
            body += "\\n";
            break;
        case '<':
            // No "<" in the script at all: "</SCRIPT>" would end the element early and
            // "<!--<script>" would make an HTML parser swallow the rest of the page.
            body += "\\x3C";
            break;
        default:
            body.push_back(c);
            break;
        }
    }
    return body;
}

void appendRightClick(PageOutput& out, const AuctionProject& project) {
    const FieldScope scope(out, PageField::BlockRightClick);
    append(out, templates::rightClick(), {javaScriptStringBody(project.rightClickMessage)});
}

void appendBackground(PageOutput& out, const AuctionProject& project,
                      const GeneratorSettings& settings) {
    if (project.backgroundImage == NoBackgroundPicture)
        return;
    const std::string address =
        project.backgroundImage == CustomBackgroundPicture
            ? settings.customBackgroundAddress
            : fillTemplate(templates::backgroundAddress(),
                           {settings.objectsBaseAddress, project.backgroundImage});
    const FieldScope scope(out, PageField::BackgroundImage);
    append(out, templates::backgroundPiece(), {address});
}

void appendStyle(PageOutput& out, const AuctionProject& project) {
    const std::string& T = project.tableTextColor;
    const std::string& F = project.tableFillColor;
    const std::string& B = project.tableBorderColor;
    const std::string& H = project.headerTextColor;
    const std::string& K = project.backgroundColor;
    std::string g1;
    std::string g2;
    if (project.gradient) {
        g1 = fillTemplate(templates::gradientFill(), {F, B});
        g2 = fillTemplate(templates::gradientFooter(), {B});
    }
    const std::string s = fillTemplate(templates::scrollbarRules(), {B, B, B, H, H, H, H});
    const TemplateArg gradient = from(PageField::Gradient, g1);
    const FieldScope scope(out, PageField::Colors);
    // clang-format off
    append(out, templates::style(), {
        T, F, B, gradient,       // .table_info
        T,                       // .li_mini
        T, gradient,             // .white
        H, B,                    // .headcolor-f
        T,                       // .small
        B, B, gradient,          // .navbar-background
        B,                       // .small-bold
        T,                       // .bold10
        B,                       // .normal10
        H, B, B,                 // .it-main
        T, F, gradient,          // .it-td
        T, F,                    // .it-td-r
        H, B,                    // .item-page
        B,                       // .bid-info-vdot
        T, F, B,                 // .form-submit
        K,                       // .nocolor-ltb-f
        from(PageField::BackgroundColor, K), s, // BODY
        from(PageField::VisitedLinkColor, project.visitedLinkColor), // A:VISITED
        K,                       // .header-td-img
        from(PageField::ActiveLinkColor, project.activeLinkColor), // A:LINK
        H, B,                    // .bid-win
        B,                       // .bid-info-hdot
        B, from(PageField::Gradient, g2), // .footer-background
        T, B, F,                 // bid-hist
    });
    // clang-format on
}

void appendTopSpacer(PageOutput& out) {
    out.text += templates::topSpacer();
}

void appendBanner(PageOutput& out, const AuctionProject& project,
                  const GeneratorSettings& settings) {
    if (project.banner == NoBanner)
        return;
    const std::string address = project.banner == CustomBanner
                                    ? settings.customBannerAddress
                                    : fillTemplate(templates::bannerAddress(),
                                                   {settings.objectsBaseAddress, project.banner});
    const FieldScope scope(out, PageField::Banner);
    append(out, templates::bannerPiece(), {address});
}

void appendMainHeader(PageOutput& out, const AuctionProject& project) {
    // The credit line at its end is part of the header's box.
    const FieldScope scope(out, PageField::MainHeader);
    append(out, templates::mainHeader(),
           {project.mainHeaderBackgroundColor, project.mainHeaderTextColor, project.mainHeader,
            project.mainHeaderBackgroundColor});
}

} // namespace targomat::pieces
