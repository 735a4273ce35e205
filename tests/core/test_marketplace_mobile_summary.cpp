// SPDX-License-Identifier: GPL-3.0-or-later

// What eBay's phone view shows of a page: the marked summary, or the page's text, cut at 800
// characters.
#include "marketplace/EbayMobileSummary.h"

#include <gtest/gtest.h>

#include <string>

using namespace targomat;

TEST(EbayMobileSummary, MarkedSummaryKeepsOnlyItsListsAndBreaks) {
    const MobileSummary summary = ebayMobileSummary(
        "<p>Wst\xea"
        "p</p><div vocab=\"https://schema.org/\" typeof=\"Product\">"
        "<span property=\"description\"><b>Rower</b> <p>g\xf3rski</p><ul><li>ko\xb3"
        "a</li>"
        "<li>rama</li></ul>hamulce<br>&nbsp;<br>nowe</span></div><p>Reszta</p>");
    EXPECT_TRUE(summary.marked);
    EXPECT_EQ(summary.text, "Rower g\xc3\xb3rski\nko\xc5\x82"
                            "a\nrama\nhamulce\nnowe");
}

TEST(EbayMobileSummary, UnmarkedPageGivesItsTextWithoutScriptsCutAt800Characters) {
    std::string page = "<html><head><title>T</title><style>p{}</style></head><body>"
                       "<script>var x;</script><table><tr><td>Nag\xb3\xf3wek</td></tr></table>";
    for (int i = 0; i < 100; ++i)
        page +=
            "<p>\xb1\xea\xb3\xf1\xf3\x9c\x9f\xbf \xb1\xea</p>"; // ten Polish letters and a blank
    page += "</body></html>";
    const MobileSummary summary = ebayMobileSummary(page);
    EXPECT_FALSE(summary.marked);
    EXPECT_EQ(summary.text.rfind("Nag\xc5\x82\xc3\xb3wek\n", 0), 0U);
    EXPECT_EQ(summary.text.find("var x"), std::string::npos);
    EXPECT_EQ(summary.characters, 8 + 100 * 12U); // a line break between blocks
    // Characters, not bytes: the cut falls between letters.
    std::size_t characters = 0;
    for (char c : summary.text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(characters, EbayMobileSummaryLimit);
}

TEST(EbayMobileSummary, DescriptionPropertyOutsideAProductIsNotASummary) {
    const MobileSummary summary =
        ebayMobileSummary("<span property=\"description\">Kr\xf3tko</span> i reszta");
    EXPECT_FALSE(summary.marked);
    EXPECT_EQ(summary.text, "Kr\xc3\xb3tko i reszta");
    EXPECT_EQ(summary.characters, 15U);
}
