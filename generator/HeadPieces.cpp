// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"
#include "model/Enumerations.h"

#include <array>
#include <utility>

namespace targomat::pieces {

// Writes up to four elements, one for each transition that has an effect, in the order of the
// table below.
void appendTransitions(PageOutput& out, const AuctionProject& project) {
    struct Entry {
        const char* httpEquiv;
        const Transition* transition;
        PageField field;
    };
    // The entries point into the project instead of copying it, which is sound because the table
    // lives no longer than this call.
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
        // Opened after the blank is written and after the test for no effect, so the recorded
        // range holds the element alone.
        const FieldScope scope(out, field);
        // The blend takes just a duration. Any other effect also passes its number lowered by two,
        // so an effect of 10 would be written as 8.
        if (transition->effect == BlendTransition)
            append(out, templates::blendTransition(), {httpEquiv, transition->duration});
        else
            append(out, templates::revealTransition(),
                   {httpEquiv, transition->duration, transition->effect - 2});
    }
}

// The script is added as it stands, without the filling step, so a doubled percent sign in it
// would stay doubled.
void appendDisplayScript(PageOutput& out) {
    const FieldScope scope(out, PageField::Layout); // only the centred layout has it
    out.text += templates::displayScript();
}

// Replaces each double quote by its entity so that the text cannot end an attribute written in
// double quotes. Other characters, the ampersand included, pass unchanged, so an entity typed by
// the user keeps its meaning. The 7 bytes of 5" disc become 12.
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

// The element is written even for an empty keyword text, since neither this function nor
// generatePage tests for one.
void appendKeywords(PageOutput& out, const AuctionProject& project) {
    const FieldScope scope(out, PageField::UseKeywords);
    append(out, templates::keywords(), {quotedAttributeValue(project.keywords)});
}

// Makes the text fit between single quotes in a script; a double quote needs no change there. Each
// input byte is looked at once, so the backslashes added here are not escaped again. For example,
// it's becomes it\'s.
std::string javaScriptStringBody(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Without the doubling, a typed backslash followed by n would turn into a line break when
        // the script runs.
        case '\\':
            body += "\\\\";
            break;
        case '\'':
            body += "\\'";
            break;
        // A raw line break inside a quoted JavaScript string is a syntax error, so both line-end
        // characters are written as escapes. A Windows line end becomes four characters.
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

// Whether the script is wanted is decided by generatePage, which calls this just when
// blockRightClick is set.
void appendRightClick(PageOutput& out, const AuctionProject& project) {
    const FieldScope scope(out, PageField::BlockRightClick);
    append(out, templates::rightClick(), {javaScriptStringBody(project.rightClickMessage)});
}

void appendBackground(PageOutput& out, const AuctionProject& project,
                      const GeneratorSettings& settings) {
    if (project.backgroundImage == NoBackgroundPicture)
        return;
    // The user's own picture takes its full address from the settings. Any other number is put
    // into the address template together with the base address, so the number itself selects the
    // file.
    const std::string address =
        project.backgroundImage == CustomBackgroundPicture
            ? settings.customBackgroundAddress
            : fillTemplate(templates::backgroundAddress(),
                           {settings.objectsBaseAddress, project.backgroundImage});
    const FieldScope scope(out, PageField::BackgroundImage);
    append(out, templates::backgroundPiece(), {address});
}

// The arguments are matched to the template by position, so a change to the style template needs
// the same change in the list below. The comment at the end of each row names the rule it fills.
void appendStyle(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    // Both strings stay empty when the gradient is off. They are still passed, so that the later
    // arguments keep their places, and append records no range for an empty value.
    std::string gradientRules;
    std::string gradientFooterRules;
    if (project.gradient) {
        gradientRules = fillTemplate(templates::gradientFill(), {colors.fill, colors.border});
        gradientFooterRules = fillTemplate(templates::gradientFooter(), {colors.border});
    }
    // The scrollbar rules are filled beforehand because they enter the style as one argument. They
    // carry no field of their own and so count under Colors.
    const std::string scrollbar =
        fillTemplate(templates::scrollbarRules(),
                     {colors.border, colors.border, colors.border, colors.headerText,
                      colors.headerText, colors.headerText, colors.headerText});
    const TemplateArg gradient = from(PageField::Gradient, gradientRules);
    // This range covers the whole style piece. The tagged arguments add narrower ranges inside it,
    // which are stored first because this one is recorded when the function ends.
    const FieldScope scope(out, PageField::Colors);
    // clang-format off
    append(out, templates::style(), {
        colors.text, colors.fill, colors.border, gradient,        // .table_info
        colors.text,                                              // .li_mini
        colors.text, gradient,                                    // .white
        colors.headerText, colors.border,                         // .headcolor-f
        colors.text,                                              // .small
        colors.border, colors.border, gradient,                   // .navbar-background
        colors.border,                                            // .small-bold
        colors.text,                                              // .bold10
        colors.border,                                            // .normal10
        colors.headerText, colors.border, colors.border,          // .it-main
        colors.text, colors.fill, gradient,                       // .it-td
        colors.text, colors.fill,                                 // .it-td-r
        colors.headerText, colors.border,                         // .item-page
        colors.border,                                            // .bid-info-vdot
        colors.text, colors.fill, colors.border,                  // .form-submit
        colors.background,                                        // .nocolor-ltb-f
        from(PageField::BackgroundColor, colors.background), scrollbar, // BODY
        from(PageField::VisitedLinkColor, project.visitedLinkColor), // A:VISITED
        colors.background,                                        // .header-td-img
        from(PageField::ActiveLinkColor, project.activeLinkColor), // A:LINK
        colors.headerText, colors.border,                         // .bid-win
        colors.border,                                            // .bid-info-hdot
        colors.border, from(PageField::Gradient, gradientFooterRules), // .footer-background
        colors.text, colors.border, colors.fill,                  // bid-hist
    });
    // clang-format on
}

// No scope is opened, so this text is credited to no field.
void appendTopSpacer(PageOutput& out) {
    out.text += templates::topSpacer();
}

void appendBanner(PageOutput& out, const AuctionProject& project,
                  const GeneratorSettings& settings) {
    if (project.banner == NoBanner)
        return;
    // Chosen as for the background: the custom banner uses the address from the settings, any
    // other number is combined with the base address.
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
    // The background colour is needed twice, before and after the text. No argument is tagged, so
    // the whole piece is one MainHeader range. generatePage has already refused an empty header.
    append(out, templates::mainHeader(),
           {project.mainHeaderBackgroundColor, project.mainHeaderTextColor, project.mainHeader,
            project.mainHeaderBackgroundColor});
}

} // namespace targomat::pieces
