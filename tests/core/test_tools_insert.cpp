// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/InsertCommands.h"
#include "tools/Snippet.h"

#include <gtest/gtest.h>

#include <string>

using namespace targomat;

namespace {

// Checks the functions that append HTML fragments to an auction's description, and the quote
// escaping used for link texts. Fragments land at the end of the description with no separator, so
// the tests compare the whole string and a stray blank or line break would fail them. The gallery
// tests also follow the insertGallery flag, which one function reads and another sets. The helper
// here builds the long inputs for the limit on replaced quotes.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(InsertCommands, AlignmentFragments) {
    const struct {
        TextAlignment alignment;
        const char* fragment;
    } cases[] = {
        {TextAlignment::Left, "<p align=\"left\">"},
        {TextAlignment::Right, "<p align=\"right\">"},
        {TextAlignment::Center, "<p align=\"center\">"},
        {TextAlignment::Justify, "<p align=\"justify\">"},
    };
    for (const auto& c : cases) {
        // A new project for each case, since a shared one would still hold the fragments of the
        // cases before it.
        AuctionProject project;
        appendAlignment(project, c.alignment);
        EXPECT_EQ(project.description, c.fragment);
    }
}

TEST(InsertCommands, FragmentsFollowEachOtherAndTypedTextDirectly) {
    AuctionProject project;
    appendAlignment(project, TextAlignment::Left);
    appendLineBreak(project);
    appendLineBreak(project);
    EXPECT_EQ(project.description, "<p align=\"left\"><br><br>");

    project.description += "typed\r\nby hand";
    appendImage(project, "http://x/a b.jpg");
    // The caller escapes the link text before handing it over, which is why &quot; shows up in the
    // text alone.
    appendLink(project, "http://x/?q=\"1\"", escapeQuotes("say \"hi\""));
    EXPECT_EQ(project.description,
              "<p align=\"left\"><br><br>typed\r\nby hand<img src=\"http://x/a b.jpg\">"
              "<a href=\"http://x/?q=\"1\"\">say &quot;hi&quot;</a>");
}

TEST(InsertCommands, ImageTagIsTheDescriptionsPictureFragment) {
    EXPECT_EQ(imageTag("pic.gif"), "<img src=\"pic.gif\">");
    AuctionProject project;
    appendImage(project, "pic.gif");
    EXPECT_EQ(project.description, imageTag("pic.gif"));
}

TEST(InsertCommands, GalleryMarkerOnlyWhenTheBoxIsTicked) {
    AuctionProject project;
    project.description = "x";
    // The result tells whether a marker was added; without the flag the description stays
    // untouched.
    EXPECT_FALSE(appendGalleryMarker(project));
    EXPECT_EQ(project.description, "x");

    project.insertGallery = true;
    EXPECT_TRUE(appendGalleryMarker(project));
    EXPECT_EQ(project.description, "x<br><br><tt><GALERIA></tt><br><br>");
    EXPECT_TRUE(project.insertGallery);
}

TEST(InsertCommands, EditorTextAndItsGalleryFlag) {
    // The editor's marker has one line break on each side, where appendGalleryMarker puts two.
    const std::string code = "<p align=\"left\">a" + editorGalleryMarker();
    EXPECT_EQ(code, "<p align=\"left\">a<br><tt><GALERIA></tt><br>");

    AuctionProject project;
    project.description = "d";
    EXPECT_TRUE(appendEditorText(project, code, true));
    EXPECT_EQ(project.description, "d" + code);
    EXPECT_TRUE(project.insertGallery);

    // Without the editor's gallery the flag is left as it is, set or not.
    AuctionProject plain;
    EXPECT_FALSE(appendEditorText(plain, "t", false));
    EXPECT_EQ(plain.description, "t");
    EXPECT_FALSE(plain.insertGallery);
    // Repeats the call with the flag already set, to show that false means "leave it" and not
    // "clear it".
    plain.insertGallery = true;
    EXPECT_FALSE(appendEditorText(plain, "u", false));
    EXPECT_EQ(plain.description, "tu");
    EXPECT_TRUE(plain.insertGallery);
}

TEST(InsertCommands, EditorLineBreakIsTheDescriptionLineBreak) {
    AuctionProject project;
    appendLineBreak(project);
    EXPECT_EQ(editorLineBreak(), project.description);
    EXPECT_EQ(editorLineBreak(), "<br>");
}

// The limit counts quotes, not characters: of 102 pairs of x and a quote, the first 101 quotes are
// replaced and the last pair stays as it was. An ampersand is left alone, so an &quot; already in
// the text is not escaped again, and bytes above 0x7F pass through unchanged.
TEST(EscapeQuotes, ReplacesAtMost101Quotes) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"no quotes: 'single' <b> & </b>", "no quotes: 'single' <b> & </b>"},
        {"\"", "&quot;"},
        {"a'\"<&>", "a'&quot;<&>"},
        {"\xB3\xF3\xBF \"&quot;\"", "\xB3\xF3\xBF &quot;&quot;&quot;"},
        {repeated("x\"", 101), repeated("x&quot;", 101)},
        {repeated("x\"", 102), repeated("x&quot;", 101) + "x\""},
        {repeated("\"", 103), repeated("&quot;", 101) + "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeQuotes(c.input), c.expected) << c.input;
}
