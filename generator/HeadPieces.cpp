#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"
#include "model/Enumerations.h"

#include <array>
#include <utility>

namespace targomat::pieces {

void appendTransitions(PageOutput& out, const AuctionProject& project) {
    const std::array<std::pair<const char*, const Transition*>, 4> transitions = {{
        {"Page-Enter", &project.pageEnterTransition},
        {"Page-Exit", &project.pageExitTransition},
        {"Site-Enter", &project.siteEnterTransition},
        {"Site-Exit", &project.siteExitTransition},
    }};
    for (const auto& [httpEquiv, transition] : transitions) {
        out.text.push_back(' '); // also before "bez efektu", which adds no element
        if (transition->effect == NoTransition)
            continue;
        if (transition->effect == BlendTransition)
            appendTemplate(out.text, templates::blendTransition(),
                           {httpEquiv, transition->duration});
        else
            appendTemplate(out.text, templates::revealTransition(),
                           {httpEquiv, transition->duration, transition->effect - 2});
    }
}

void appendDisplayScript(PageOutput& out) {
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
    appendTemplate(out.text, templates::keywords(), {quotedAttributeValue(project.keywords)});
}

std::string javaScriptStringBody(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    char previous = '\0';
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
        case '/':
            // "</" would end the SCRIPT element early in an HTML page.
            if (previous == '<')
                body.push_back('\\');
            body.push_back(c);
            break;
        default:
            body.push_back(c);
            break;
        }
        previous = c;
    }
    return body;
}

void appendRightClick(PageOutput& out, const AuctionProject& project) {
    appendTemplate(out.text, templates::rightClick(),
                   {javaScriptStringBody(project.rightClickMessage)});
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
    appendTemplate(out.text, templates::backgroundPiece(), {address});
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
    // clang-format off
    appendTemplate(out.text, templates::style(), {
        T, F, B, g1,             // .table_info
        T,                       // .li_mini
        T, g1,                   // .white
        H, B,                    // .headcolor-f
        T,                       // .small
        B, B, g1,                // .navbar-background
        B,                       // .small-bold
        T,                       // .bold10
        B,                       // .normal10
        H, B, B,                 // .it-main
        T, F, g1,                // .it-td
        T, F,                    // .it-td-r
        H, B,                    // .item-page
        B,                       // .bid-info-vdot
        T, F, B,                 // .form-submit
        K,                       // .nocolor-ltb-f
        K, s,                    // BODY
        project.visitedLinkColor, // A:VISITED
        K,                       // .header-td-img
        project.activeLinkColor, // A:LINK
        H, B,                    // .bid-win
        B,                       // .bid-info-hdot
        B, g2,                   // .footer-background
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
    appendTemplate(out.text, templates::bannerPiece(), {address});
}

void appendMainHeader(PageOutput& out, const AuctionProject& project) {
    appendTemplate(out.text, templates::mainHeader(),
                   {project.mainHeaderBackgroundColor, project.mainHeaderTextColor,
                    project.mainHeader, project.mainHeaderBackgroundColor});
}

} // namespace targomat::pieces
