// SPDX-License-Identifier: GPL-3.0-or-later
// Reading HTML before and around the parser: the pre-scan that keeps the parser linear, and the
// addresses as a browser reads them.
#include "marketplace/ComplianceRules.h"
#include "marketplace/HtmlLexer.h"
#include "marketplace/HtmlTree.h"
#include "marketplace/PageScan.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace targomat;
using targomat::testing::repeated;

TEST(HtmlRefusal, LinearPreScanFindsWhatWouldMakeTheParserQuadratic) {
    using K = HtmlRefusal::Kind;
    std::string distinctFonts = "<div>";
    for (int i = 0; i < 400; ++i)
        distinctFonts += "<font color=\"#" + std::to_string(i) + "\">";
    distinctFonts += "</div>" + repeated("<div>x</div>", 300);
    const struct {
        const char* name;
        std::string html;
        std::optional<K> refused;
    } cases[] = {
        {"an ordinary description", repeated("<p>Rower <b>miejski</b>, <i>rama</i> 19\"</p>", 5000),
         std::nullopt},
        {"paragraphs, items and cells never closed",
         repeated("<p>a", 20000) + "<ul>" + repeated("<li>b", 20000) + "</ul><table>" +
             repeated("<tr><td>c<td>d", 10000) + "</table>",
         std::nullopt},
        {"the same font left open in every line",
         repeated("<font size=2>", 300) + repeated("<p>linia", 3000), std::nullopt},
        {"nesting up to the bound", repeated("<div>", 500) + "x", std::nullopt},
        {"SVG's own self-closed elements",
         "<svg>" + repeated("<path d=\"M0 0\"/>", 2000) + "</svg>", std::nullopt},
        {"tags inside comments, quotes and raw text",
         "<!--" + repeated("<div>", 1000) + "--><a title=\"" + repeated("<div>", 1000) +
             "\">x</a><style>" + repeated("<div>", 1000) + "</style>",
         std::nullopt},
        {"200,000 nested DIVs", repeated("<div>", 200000), K::TooDeep},
        {"self-closed DIVs, which HTML does not close", repeated("<div/>", 1000), K::TooDeep},
        {"unclosed bold", repeated("<b>", 100000), K::TooDeep},
        {"distinct fonts left open, opened again in every block", distinctFonts,
         K::UnclosedFormatting},
        {"2 MiB of unclosed bold", repeated("<b>", 700000), K::TooLarge},
        {"just over 1 MiB of text", std::string(MaxParsedBytes + 1, 'a'), K::TooLarge},
    };
    for (const auto& c : cases) {
        const std::optional<HtmlRefusal> refusal = htmlRefusal(c.html);
        EXPECT_EQ(refusal.has_value(), c.refused.has_value()) << c.name;
        if (refusal && c.refused) {
            EXPECT_EQ(refusal->kind, *c.refused) << c.name;
            EXPECT_FALSE(refusalText(*refusal).empty());
        }
    }
}

// The attributes of a tag as a browser's tokenizer splits them: a quoted value holds blanks and
// ">", a name may begin with "=", "/" only separates.
TEST(HtmlLexer, CountsAttributesAsTheTokenizerReadsThem) {
    const struct {
        const char* tag;
        std::size_t attributes;
    } cases[] = {
        {"<b>", 0},          {"<b a b=1 c = \"x > y\" d='q r'>", 4},
        {"<b a=x/y/ z>", 2}, {"<b/a/b/>", 2},
        {"<b =a>", 1},       {"<b a\"b=c'd>", 1},
        {"</b x y>", 2},     {"<b a=\"never closed", 1},
    };
    for (const auto& c : cases) {
        HtmlLexer lexer(c.tag);
        HtmlToken token;
        ASSERT_TRUE(lexer.next(token)) << c.tag;
        EXPECT_EQ(token.attributeCount, c.attributes) << c.tag;
    }
}

// libgumbo compares each attribute with those before it on the same element (and a later <body>
// or <html> tag's with the first one's): the pre-scan bounds one element's and all of them,
// copies of reopened formatting elements included.
TEST(HtmlRefusal, AttributeFloodsAroundTheBounds) {
    using K = HtmlRefusal::Kind;
    const auto attributes = [](std::size_t count, std::size_t from = 0) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += " a" + std::to_string(from + i);
        return text;
    };
    const std::size_t per = MaxAttributesPerElement;
    const std::string reopenedB = "<p><b" + attributes(100) + ">x";
    const struct {
        const char* name;
        std::string html;
        std::optional<K> refused;
    } cases[] = {
        {"one element at the bound", "<img" + attributes(per) + ">", std::nullopt},
        {"one element past it", "<img" + attributes(per + 1) + ">", K::ManyAttributes},
        {"an end tag past it", "<b>x</b" + attributes(per + 1) + ">", K::ManyAttributes},
        {"two DIVs of half the bound and more", repeated("<div" + attributes(per / 2 + 1) + ">", 2),
         std::nullopt},
        {"two BODY tags adding up past it",
         "<body" + attributes(per / 2 + 1) + "><body" + attributes(per / 2 + 1, per) + ">",
         K::ManyAttributes},
        {"all of them at the bound",
         repeated("<i" + attributes(MaxAttributes / 400) + ">x</i>", 400), std::nullopt},
        {"all of them past it",
         repeated("<i" + attributes(MaxAttributes / 400) + ">x</i>", 400) + "<i a>",
         K::AttributesInAll},
        {"a formatting element's copies at the bound",
         reopenedB + repeated("<p>y", MaxAttributes / 100 - 1), std::nullopt},
        {"a formatting element's copies past it", reopenedB + repeated("<p>y", MaxAttributes / 100),
         K::AttributesInAll},
    };
    for (const auto& c : cases) {
        const std::optional<HtmlRefusal> refusal = htmlRefusal(c.html);
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << c.name;
        if (refusal) {
            EXPECT_EQ(refusal->kind, *c.refused) << c.name;
            EXPECT_TRUE(refusalText(*refusal).find("atrybut") != std::string::npos) << c.name;
        }
    }
}

// A reference past U+10FFFF is U+FFFD, as a browser reads it (the parser's own reading overflows
// into any character, not always UTF-8).
TEST(HtmlTree, NumericReferencesPastUnicodeAreTheReplacementCharacter) {
    const HtmlTree tree("a&#3289012345678901;b&#x0110000;c&#1114111;d&#00065;",
                        HtmlTree::Kind::Fragment);
    EXPECT_EQ(textContent(tree.root()), "a\uFFFDb\uFFFDc\U0010FFFFdA");
    EXPECT_EQ(tree.pageOffset(20), 20u);
}

// libgumbo 0.10 reads a fragment's quirks mode at a <table> inside a <p> without ever setting it:
// the description read on its own closes the paragraph first every time, whatever the memory
// the parser is given held before (here: ones, the quirks mode's value).
TEST(HtmlTree, AFragmentsTableClosesTheParagraphWhateverMemoryHeld) {
    for (int round = 0; round < 20; ++round) {
        {
            std::vector<std::vector<std::uint32_t>> used;
            for (std::size_t size = 4; size <= 256; size += 2)
                used.emplace_back(size, 1u);
            volatile std::uint32_t seen = used.back().back();
            (void)seen;
        }
        const HtmlTree tree("<p>a<table><tr><td>b</td></tr></table>", HtmlTree::Kind::Fragment);
        const GumboVector& top = tree.root()->v.element.children;
        ASSERT_EQ(top.length, 2u) << "round " << round; // the P, and the TABLE beside it
    }
}

// Every node's place in the page's own bytes, with characters of two UTF-8 bytes before it all
// the way through a long page.
TEST(HtmlTree, NodesKnowTheirPlaceInTheWindows1250Page) {
    const std::string page = "<div>" + repeated("\xB9\xE6<b>x</b>", 400) + "</div>";
    const HtmlTree tree(page, HtmlTree::Kind::Fragment);
    const GumboNode* div = static_cast<const GumboNode*>(tree.root()->v.element.children.data[0]);
    const GumboVector& children = div->v.element.children;
    ASSERT_EQ(children.length, 800u);
    for (unsigned i = 1; i < children.length; i += 2) {
        std::size_t offset = 0;
        ASSERT_TRUE(tree.nodeOffset(static_cast<const GumboNode*>(children.data[i]), offset));
        EXPECT_EQ(offset, 5 + (i / 2) * 10 + 2) << i;
    }
}

TEST(HtmlTree, DeeplyNestedTagsDoNotExhaustTheStack) {
    const HtmlTree tree(repeated("<span>", 300000) + "x<i>y</i>z");
    EXPECT_EQ(textContent(tree.root()), "xyz");
}

TEST(Addresses, HostsAsABrowserReadsThem) {
    const struct {
        const char* address;
        const char* host;
        bool ebays;
    } cases[] = {
        {"https://www.ebay.pl/itm/1", "www.ebay.pl", true},
        {"HTTPS://WWW.EBAY.COM.:443/x", "www.ebay.com", true},
        {"https://www.ebay.com:443@evil.example/", "evil.example", false},
        {"https://ebay.com@ebay.pl@evil.example:8080/x?y", "evil.example", false},
        {"https://evil.example\\@www.ebay.pl/", "evil.example", false},
        {"https://www.ebay.pl#@evil.example/", "www.ebay.pl", true},
        {"//cgi.ebay.de/ws", "cgi.ebay.de", true},
        {" \thttps://ebay.co.uk", "ebay.co.uk", true},
        {"https://notebay.pl/", "notebay.pl", false},
        {"https://ebay.com.evil/", "ebay.com.evil", false},
        {"https://www.ebay.com.evil.example/", "www.ebay.com.evil.example", false},
        {"https://[::1]:443/", "[::1]", false},
        {"mailto:jan@ebay.pl", "", false},
        {"/relative/path", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addressHost(c.address), c.host) << c.address;
        EXPECT_EQ(isSiteHost(Site::Ebay, addressHost(c.address)), c.ebays) << c.address;
    }
    for (const char* other : {"mailto:jan@ebay.pl", "FTP://ebay.pl/x", "tel:601234567", "skype:x"})
        EXPECT_TRUE(isOtherSchemeAddress(other)) << other;
    for (const char* web : {"https://x.pl", "http:x.pl", "/a:b", "a/b:c", "#x", ""})
        EXPECT_FALSE(isOtherSchemeAddress(web)) << web;
}

TEST(Addresses, CssThatRunsCode) {
    for (const char* active :
         {"background: url(javascript:alert(1))", "background:url( \"JavaScript:x\")",
          "background: url(data:text/html,x)", "width: expression(alert(1))",
          "width: EXPRESSION (1)", "w: e\\78pression(1)", "behavior: url(a.htc)",
          "-moz-binding: url(a.xml#b)", "x: /* */ expr/**/ession(1)"})
        EXPECT_TRUE(activeStyle(active)) << active;
    for (const char* harmless :
         {"background: url(data:image/png;base64,AAAA)", "background: url(https://x.pl/a.png)",
          "color: red; font-family: expressionist", "content: 'url'", ""})
        EXPECT_FALSE(activeStyle(harmless)) << harmless;
}
