// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/Snippet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace targomat;

namespace {

// Checks buildSnippet, which turns the editor's settings into HTML for formatted text, a marquee
// or a link. Most tests take the common settings from the helper here, change the fields they are
// about and pass them to snippet, which unwraps the optional result. The output is compared as a
// whole string, or searched where one attribute matters. The test for empty text calls
// buildSnippet itself, because there the missing result is what it wants to see.
SnippetSettings ala(EditorMode mode = EditorMode::FormattedText) {
    SnippetSettings s;
    s.text = "Ala";
    s.fontName = defaultEditorFont();
    s.mode = mode;
    return s;
}

// A missing result is recorded as a failure but does not end the test, so value_or hands back an
// empty string where value() would throw.
std::string snippet(const SnippetSettings& s) {
    const std::optional<std::string> result = buildSnippet(s);
    EXPECT_TRUE(result.has_value());
    return result.value_or("");
}

// Decodes a cell of the style table written as letters: w bold, i italic, u underline,
// n no underline, s plain; "-" is empty.
std::string stylePieces(std::string_view letters) {
    // Pieces are joined in the order of the letters, which has to be the order of the output:
    // "win" becomes "; font-weight: 700; font-style: italic; text-decoration:none".
    std::string out;
    for (char letter : letters) {
        switch (letter) {
        case 'w':
            out += "; font-weight: 700";
            break;
        case 'i':
            out += "; font-style: italic";
            break;
        case 'u':
            out += "; text-decoration: underline";
            break;
        // No blank after the colon here, unlike the underline piece; the comparison is exact, so
        // the difference matters.
        case 'n':
            out += "; text-decoration:none";
            break;
        // With no box ticked the size still ends in a semicolon, as in "font-size: 12pt;".
        case 's':
            out += ";";
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

TEST(Snippet, DefaultSettingsGiveTheFormattedParagraph) {
    EXPECT_EQ(snippet(ala()),
              "<p align=\"left\"><font style=\"font-size: 12pt;\" face=\"Arial\">Ala</font></p>");
    // The record's own defaults are the editor's.
    SnippetSettings fresh;
    fresh.text = "Ala";
    EXPECT_EQ(snippet(fresh), snippet(ala()));
}

// Links need a column of their own because browsers underline them by default. Without the
// underline box the style must say "none", and with it nothing is added: bold alone gives "wn" for
// a link, bold with underline just "w". The eight combinations run in three modes, 24 snippets in
// all.
TEST(Snippet, StyleExtrasForEveryBoxCombinationAndMode) {
    const struct {
        bool bold, italic, underline;
        const char* extras;
        const char* linkStyle;
    } cases[] = {
        {false, false, false, "s", "s"},  {false, false, true, "u", "-"},
        {false, true, false, "i", "in"},  {false, true, true, "iu", "i"},
        {true, false, false, "w", "wn"},  {true, false, true, "wu", "w"},
        {true, true, false, "wi", "win"}, {true, true, true, "wiu", "wi"},
    };
    for (const auto& c : cases) {
        // Names the combination in a failure message, for example "101" for bold and underline
        // without italic.
        SCOPED_TRACE(std::to_string(c.bold) + std::to_string(c.italic) +
                     std::to_string(c.underline));
        const std::string extras = stylePieces(c.extras);
        const std::string linkStyle = stylePieces(c.linkStyle);
        for (EditorMode mode : {EditorMode::FormattedText, EditorMode::Marquee, EditorMode::Link}) {
            SnippetSettings s = ala(mode);
            s.bold = c.bold;
            s.italic = c.italic;
            s.underline = c.underline;
            std::string expected;
            // The marquee wraps its text in b and i tags whatever the boxes say; the boxes change
            // only the style attribute.
            switch (mode) {
            case EditorMode::FormattedText:
                expected = "<p align=\"left\"><font style=\"font-size: 12pt" + extras +
                           "\" face=\"Arial\">Ala</font></p>";
                break;
            case EditorMode::Marquee:
                // No colour chosen: two blanks between the face attribute and style.
                expected = "<font face=\"Arial\"  style=\"font-size: 12pt" + extras +
                           "\"><marquee scrollamount=\"9\" scrolldelay=\"70\"><b><i>Ala</i></b>"
                           "</marquee></font>";
                break;
            case EditorMode::Link:
                expected = "<p align=\"left\"><a href=\"http://\"><span style=\"font-size: 12pt" +
                           linkStyle + "\"><font face=\"Arial\">Ala</font></span></a></p>";
                break;
            }
            EXPECT_EQ(snippet(s), expected);
        }
    }
}

// An empty name and the standard entry both become plain Arial, while other names are copied
// letter for letter, odd spellings included.
TEST(Snippet, FontFaceRules) {
    const struct {
        const char* fontName;
        const char* face;
    } cases[] = {
        {"", " face=\"Arial\""},
        {"Arial (standardowa)", " face=\"Arial\""},
        {"Cenrury Gothic", " face=\"Cenrury Gothic\""},
        {"Veranda", " face=\"Veranda\""},
        {"Arial Black", " face=\"Arial Black\""},
    };
    for (const auto& c : cases) {
        for (EditorMode mode : {EditorMode::FormattedText, EditorMode::Marquee, EditorMode::Link}) {
            SnippetSettings s = ala(mode);
            s.fontName = c.fontName;
            const std::string result = snippet(s);
            // The expected piece includes the closing quote, so "Arial" cannot be satisfied by
            // "Arial Black".
            EXPECT_NE(result.find(c.face), std::string::npos) << result;
            // Searches again from one character past the first match, to show that the attribute
            // is written just once.
            EXPECT_EQ(result.find(" face=", result.find(" face=") + 1), std::string::npos);
        }
    }
}

TEST(Snippet, FontListStartsWithTheStandardEntry) {
    const std::vector<std::string>& names = editorFontNames();
    EXPECT_EQ(defaultEditorFont(), "Arial (standardowa)");
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), defaultEditorFont());
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// Position 0 gives 1pt and position 99 gives 100pt. The second check switches to a link, so the
// rule is seen in two modes.
TEST(Snippet, SizeIsListPositionPlusOne) {
    SnippetSettings s = ala();
    s.fontSizeIndex = 0;
    EXPECT_NE(snippet(s).find("font-size: 1pt;"), std::string::npos);
    s.fontSizeIndex = 99;
    s.mode = EditorMode::Link;
    EXPECT_NE(snippet(s).find("font-size: 100pt;"), std::string::npos);
}

TEST(Snippet, FormattedTextAlignmentColourAndRawText) {
    SnippetSettings s = ala();
    s.alignment = TextAlignment::Justify;
    s.textColor = "#ABCDEF";
    // Markup and quotes typed as formatted text come out unchanged; only a link escapes its
    // quotes.
    s.text = "<b>\"x\" & y</b>";
    EXPECT_EQ(snippet(s), "<p align=\"justify\"><font color=\"#ABCDEF\" style=\"font-size: "
                          "12pt;\" face=\"Arial\"><b>\"x\" & y</b></font></p>");
}

// Attributes appear only for choices that differ from plain scrolling to the left: Left and Scroll
// write no direction or behavior, and an empty colour writes no color or bgcolor. The last case
// therefore keeps just the amount and the delay.
TEST(Snippet, MarqueeAttributes) {
    const struct {
        MarqueeDirection direction;
        MarqueeBehaviour behaviour;
        const char* textColor;
        const char* background;
        const char* expected;
    } cases[] = {
        {MarqueeDirection::Right, MarqueeBehaviour::Alternate, "#FF0000", "#00FF00",
         "<font face=\"Arial\"  color=\"#FF0000\" style=\"font-size: 12pt;\"><marquee "
         "scrollamount=\"3\" scrolldelay=\"250\" bgcolor=\"#00FF00\" direction=\"right\" "
         "behavior=\"alternate\"><b><i>\"Ala\"</i></b></marquee></font>"},
        {MarqueeDirection::Left, MarqueeBehaviour::Slide, "", "red",
         "<font face=\"Arial\"  style=\"font-size: 12pt;\"><marquee scrollamount=\"3\" "
         "scrolldelay=\"250\" bgcolor=\"red\" behavior=\"slide\"><b><i>\"Ala\"</i></b></marquee>"
         "</font>"},
        {MarqueeDirection::Left, MarqueeBehaviour::Scroll, "", "",
         "<font face=\"Arial\"  style=\"font-size: 12pt;\"><marquee scrollamount=\"3\" "
         "scrolldelay=\"250\"><b><i>\"Ala\"</i></b></marquee></font>"},
    };
    for (const auto& c : cases) {
        SnippetSettings s = ala(EditorMode::Marquee);
        s.text = "\"Ala\"";
        s.alignment = TextAlignment::Center; // not used by a marquee
        s.direction = c.direction;
        s.behaviour = c.behaviour;
        s.textColor = c.textColor;
        s.marqueeBackgroundColor = c.background;
        s.scrollAmount = 3;
        s.scrollDelay = 250;
        EXPECT_EQ(snippet(s), c.expected);
    }
}

TEST(Snippet, LinkEscapesTheTextOnlyAndPrefixesTheScheme) {
    SnippetSettings s = ala(EditorMode::Link);
    s.text = "say \"hi\" <now>";
    s.linkAddress = "www.example.pl/?a=\"b\"";
    s.alignment = TextAlignment::Center;
    s.textColor = "#123456";
    // An underlined link gets no text-decoration, so its style is the bare font size without a
    // semicolon.
    s.underline = true;
    EXPECT_EQ(snippet(s), "<p align=\"center\"><a href=\"http://www.example.pl/?a=\"b\"\"><span "
                          "style=\"font-size: 12pt\"><font color=\"#123456\" face=\"Arial\">say "
                          "&quot;hi&quot; <now></font></span></a></p>");

    s.linkAddress = "http://a.pl";
    EXPECT_NE(snippet(s).find("<a href=\"http://http://a.pl\">"), std::string::npos);

    // The same settings in the other two modes keep the quotes, so the escaping depends on the
    // mode and not on the text.
    for (EditorMode mode : {EditorMode::FormattedText, EditorMode::Marquee}) {
        s.mode = mode;
        EXPECT_NE(snippet(s).find("say \"hi\" <now>"), std::string::npos);
    }
}

TEST(Snippet, EmptyTextIsRefusedInEveryMode) {
    for (EditorMode mode : {EditorMode::FormattedText, EditorMode::Marquee, EditorMode::Link}) {
        SnippetSettings s = ala(mode);
        s.text.clear();
        // Everything else is filled in, to show that the empty text alone decides the refusal.
        s.bold = s.italic = s.underline = true;
        s.textColor = "#000000";
        s.linkAddress = "a.pl";
        EXPECT_FALSE(buildSnippet(s).has_value());
    }
}
