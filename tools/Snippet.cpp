// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/Snippet.h"

#include "generator/Template.h"

#include <stdexcept>

namespace targomat {

namespace {

// Builds one HTML fragment from the text editor's settings, as a formatted paragraph, a marquee or
// a link. buildSnippet prepares the parts common to the three modes, then fills the template of
// the chosen mode. Small helpers supply the optional attributes and style pieces, which carry
// their own leading space or semicolon and can be empty. Arguments are matched to placeholders by
// position, so a template and its argument list in buildSnippet must change together.
constexpr std::string_view FormattedTextTemplate =
    "<p align=\"%s\"><font%s style=\"font-size: %dpt%s\"%s>%s</font></p>";
constexpr std::string_view MarqueeTemplate =
    "<font%s %s style=\"font-size: %dpt%s\"><marquee scrollamount=\"%d\" scrolldelay=\"%d\"%s%s%s>"
    "<b><i>%s</i></b></marquee></font>";
constexpr std::string_view LinkTemplate = "<p%s><a href=\"http://%s\"><span style=\"font-size: "
                                          "%dpt%s\"><font%s%s>%s</font></span></a></p>";

constexpr std::string_view FaceAttribute = " face=\"%s\"";
constexpr std::string_view ColorAttribute = " color=\"%s\"";
constexpr std::string_view BackgroundAttribute = " bgcolor=\"%s\"";
constexpr std::string_view AlignAttribute = " align=\"%s\"";
constexpr std::string_view RightDirection = " direction=\"right\"";
constexpr std::string_view SlideBehaviour = " behavior=\"slide\"";
constexpr std::string_view AlternateBehaviour = " behavior=\"alternate\"";

// The face the default font entry stands for.
constexpr std::string_view DefaultFace = "Arial";

constexpr std::string_view BoldStyle = "; font-weight: 700";
constexpr std::string_view ItalicStyle = "; font-style: italic";
constexpr std::string_view UnderlineStyle = "; text-decoration: underline";
constexpr std::string_view NoUnderlineStyle = "; text-decoration:none";
constexpr std::string_view PlainStyle = ";";

// One line break on each side, where the marker appendGalleryMarker puts into the description has
// two.
constexpr std::string_view EditorGalleryMarker = "<br><tt><GALERIA></tt><br>";

// An attribute filled with the value, or nothing when the value is empty.
std::string optionalAttribute(std::string_view tmpl, std::string_view value) {
    return value.empty() ? std::string() : fillTemplate(tmpl, {value});
}

// The first entry of the font list is a label, not a usable face name, so it and an empty name
// both become Arial. Other names go into the attribute as they stand.
std::string faceAttribute(const SnippetSettings& s) {
    const bool standard = s.fontName.empty() || s.fontName == defaultEditorFont();
    return fillTemplate(FaceAttribute, {standard ? DefaultFace : std::string_view(s.fontName)});
}

// Formatted text and marquee: underline is asked for; a link is underlined unless told not to be.
std::string styleExtras(const SnippetSettings& s, bool forLink) {
    // The result follows the point size directly inside the style attribute, which is why the
    // pieces start with a semicolon. Bold and italic at 12 points give "font-size: 12pt;
    // font-weight: 700; font-style: italic".
    std::string style;
    if (s.bold)
        style = BoldStyle;
    if (s.italic)
        style += ItalicStyle;
    if (forLink) {
        if (!s.underline)
            style += NoUnderlineStyle;
    } else if (s.underline) {
        style += UnderlineStyle;
    }
    if (!s.bold && !s.italic && !s.underline)
        style = PlainStyle;
    return style;
}

// Left needs no attribute because it is the HTML default for a marquee.
std::string_view directionAttribute(MarqueeDirection direction) {
    return direction == MarqueeDirection::Right ? RightDirection : std::string_view();
}

std::string_view behaviourAttribute(MarqueeBehaviour behaviour) {
    switch (behaviour) {
    case MarqueeBehaviour::Slide:
        return SlideBehaviour;
    case MarqueeBehaviour::Alternate:
        return AlternateBehaviour;
    // Scroll is the HTML default behaviour, so it yields an empty attribute like an unknown value
    // does.
    case MarqueeBehaviour::Scroll:
        break;
    }
    return {};
}

} // namespace

// The order matters: defaultEditorFont takes the first entry, and faceAttribute compares against
// it. The list is built on the first call and the reference stays valid afterwards.
const std::vector<std::string>& editorFontNames() {
    static const std::vector<std::string> names = {
        "Arial (standardowa)",
        "Arial Black",
        "Arial Narrow",
        "Book Antiqua",
        "Bookman Old Style",
        "Century",
        "Cenrury Gothic",
        "Comic Sans MS",
        "Courier",
        "Courier New",
        "Garamond",
        "Monotype Corsiva",
        "MS Mincho",
        "Small Fonts",
        "Symbol",
        "Tahoma",
        "Times New Roman",
        "Veranda",
        "Webdings",
        "Wingdings",
    };
    return names;
}

std::string defaultEditorFont() {
    return editorFontNames().front();
}

std::optional<std::string> buildSnippet(const SnippetSettings& s) {
    if (s.text.empty())
        return std::nullopt;

    const std::string face = faceAttribute(s);
    const std::string color = optionalAttribute(ColorAttribute, s.textColor);
    // The index counts from zero, so index 0 is 1pt and index 11 is 12pt.
    const int points = s.fontSizeIndex + 1;

    switch (s.mode) {
    case EditorMode::FormattedText:
        return fillTemplate(FormattedTextTemplate, {alignmentWord(s.alignment), color, points,
                                                    styleExtras(s, false), face, s.text});
    case EditorMode::Marquee:
        return fillTemplate(
            MarqueeTemplate,
            {face, color, points, styleExtras(s, false), s.scrollAmount, s.scrollDelay,
             optionalAttribute(BackgroundAttribute, s.marqueeBackgroundColor),
             directionAttribute(s.direction), behaviourAttribute(s.behaviour), s.text});
    case EditorMode::Link:
        return fillTemplate(LinkTemplate,
                            {fillTemplate(AlignAttribute, {alignmentWord(s.alignment)}),
                             s.linkAddress, points, styleExtras(s, true), color, face,
                             escapeQuotes(s.text)});
    }
    // The switch returns for each of its modes, so only a value outside them gets here; empty text
    // has already returned nullopt by then, whatever the mode.
    throw std::logic_error("editor mode out of range");
}

std::string editorLineBreak() {
    return std::string(lineBreakTag());
}

std::string editorGalleryMarker() {
    return std::string(EditorGalleryMarker);
}

} // namespace targomat
