// SPDX-License-Identifier: GPL-3.0-or-later
// The whole page: realistic projects of every layout against expected fragments, the refusal,
// and the guarantees of the driver (same bytes twice, project untouched, order of pieces).
#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"

#include "test_generator_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

// Opened in binary mode so that line ends and Windows-1250 bytes reach the comparison unchanged. A
// missing file is reported and yields an empty string, so the caller's comparison fails as well.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(TARGOMAT_TEST_DATA_DIR) + "/generator/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two long fragments first differ, shown in UTF-8 with some context.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    // If one text is the beginning of the other, the loop stops at the end of the shorter one, and
    // that position is reported as the difference.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // Shows up to 60 bytes before the difference: at 100 the window is bytes 40 to 199. The start
    // never passes the end of either text, as substr requires, and with one byte per character the
    // cut cannot split a letter.
    const std::size_t from = at < 60 ? 0 : at - 60;
    std::ostringstream text;
    text << "sizes " << expected.size() << " / " << actual.size() << ", first difference at " << at
         << "\n  expected: ..." << cp1250ToUtf8(expected.substr(from, 160)) << "\n  actual:   ..."
         << cp1250ToUtf8(actual.substr(from, 160));
    return text.str();
}

// Messages are appended, not replaced, so a test that passes the same list to several runs checks
// them all together. A missing page is recorded as a failure and returned as an empty string,
// which lets the caller go on.
std::string generate(const AuctionProject& project, Messages& messages) {
    GeneratedPage run = generatePage(project, exampleSettings());
    EXPECT_TRUE(run.page.has_value());
    messages.insert(messages.end(), run.messages.begin(), run.messages.end());
    return run.page.value_or("");
}

// The last text of the main header piece, used to find where the top ends and the layout's body
// begins.
const std::string mainHeaderEnd = "Quillbee by Morvel</font></td> </tr> </table> ";

} // namespace

// Each parameter pairs a layout with the file that holds its expected page.
class RealisticPage : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(RealisticPage, MatchesTheExpectedFragment) {
    const auto [layout, fixture] = GetParam();
    const AuctionProject project = realisticProject(layout);
    const AuctionProject before = project;
    const GeneratorSettings settings = exampleSettings();

    const GeneratedPage first = generatePage(project, settings);
    ASSERT_TRUE(first.page.has_value());
    const std::string expected = readFixture(fixture);
    // Compared inside EXPECT_TRUE so that a failure prints the short window around the difference
    // and not two whole pages.
    EXPECT_TRUE(*first.page == expected) << firstDifference(expected, *first.page);
    EXPECT_TRUE(first.messages.empty());

    // Nothing is kept between runs and neither input is touched.
    const GeneratedPage second = generatePage(project, settings);
    // Both sides are optionals, so this compares the presence of a page as well as its bytes.
    EXPECT_EQ(second.page, first.page);
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(project, before);
    EXPECT_EQ(settings, exampleSettings());
}

INSTANTIATE_TEST_SUITE_P(Layouts, RealisticPage,
                         ::testing::Values(std::pair{LeftColumnLayout, "left_column.html"},
                                           std::pair{RowLayout, "row.html"},
                                           std::pair{RightColumnLayout, "right_column.html"},
                                           std::pair{CentredLayout, "centred.html"}));

TEST(GeneratePage, EmptyMainHeaderIsRefusedBeforeAnythingIsBuilt) {
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject project = realisticProject(layout);
        project.mainHeader.clear();
        // Exactly one message below proves that the account number was not reached.
        project.accountNumber = "too short"; // would warn if the run went on
        const GeneratedPage run = generatePage(project, exampleSettings());
        EXPECT_FALSE(run.page.has_value());
        const Messages& messages = run.messages;
        ASSERT_EQ(messages.size(), 1u);
        // The literal is split because a hexadecimal escape takes in every hexadecimal digit after
        // it: "\xBFe" would be read as one escape.
        EXPECT_EQ(messages[0].text, "Pole \"Nag\xB3\xF3wek g\xB3\xF3wny\" nie mo\xBF"
                                    "e by\xE6 puste!");
        EXPECT_EQ(messages[0].title, "Informacja");
    }
}

TEST(GeneratePage, MainHeaderOfOneBlankIsAccepted) {
    AuctionProject project = realisticProject(LeftColumnLayout);
    // The header is tested for being empty, not for being blank, and it is written untrimmed.
    project.mainHeader = " ";
    Messages messages;
    const std::string page = generate(project, messages);
    EXPECT_NE(page.find("size=7> </font>"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST(GeneratePage, LayoutOutsideTheFourGivesHeadAndTopOnly) {
    Messages messages;
    const std::string full = generate(realisticProject(LeftColumnLayout), messages);
    // The position just past the header's end cuts the full page into the shared top and the
    // layout's body.
    const std::size_t headAndTop = full.find(mainHeaderEnd) + mainHeaderEnd.size();
    // Values on both sides of the range 0 to 3 must give the same top as the left column layout,
    // with no body after it.
    for (int layout : {-1, 4, 99}) {
        AuctionProject project = realisticProject(LeftColumnLayout);
        project.layout = layout;
        EXPECT_EQ(generate(project, messages), full.substr(0, headAndTop)) << layout;
    }
    EXPECT_TRUE(messages.empty()); // no body, so the account number is never checked
}

TEST(GeneratePage, HeadPiecesDependOnTheirSwitches) {
    Messages messages;
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject project = realisticProject(layout);
        project.blockRightClick = false;
        // The message itself contains the text searched for, so the check would also catch a
        // message written while its switch is off.
        project.rightClickMessage = "<SCRIPT language=JavaScript>";
        const std::string page = generate(project, messages);
        // The centred layout's display script opens with "<SCRIPT TYPE=", so this search does not
        // hit it.
        EXPECT_EQ(page.find("<SCRIPT language"), std::string::npos) << layout;
        // The display script belongs to the centred layout only, right after the transitions.
        EXPECT_EQ(page.find("function display(") != std::string::npos, layout == CentredLayout);
    }
    AuctionProject project = realisticProject(CentredLayout);
    project.pageEnterTransition.effect = 0;
    project.pageExitTransition.effect = 0;
    // rfind from position 0 tests for a beginning: only blanks may stand before the head when no
    // transition is written.
    EXPECT_EQ(generate(project, messages).rfind("     <head> <SCRIPT TYPE=", 0), 0u);
}

TEST(GeneratePage, WithoutBannerTheTopSpacerIsFollowedByTheMainHeader) {
    AuctionProject project = realisticProject(RowLayout);
    project.banner = 0;
    Messages messages;
    // The banner piece brings a </table> of its own, so without a banner the header's table
    // follows the spacer row directly.
    EXPECT_NE(generate(project, messages)
                  .find("<td height=\"77\"> </td> </tr> <table cellpadding=0 cellspacing=0 "
                        "align=center width=97% bgcolor="),
              std::string::npos);
}

TEST(GeneratePage, BadAccountNumberWarnsOnceAndTheRunGoesOn) {
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject project = realisticProject(layout);
        // One character short of the shortest accepted length, which is 20.
        project.accountNumber = "1234567890123456789"; // 19 characters
        Messages messages;
        const std::string page = generate(project, messages);
        ASSERT_EQ(messages.size(), 1u) << layout;
        // The members are the text first and then the title.
        EXPECT_EQ(messages[0], (Message{"B\xB3\xEA"
                                        "dny format rachunku",
                                        "B\xB3\xB9"
                                        "d"}));
        EXPECT_NE(page.find(mainHeaderEnd), std::string::npos);
        // Column layouts leave the box out; row and centred layouts keep it with no value.
        const bool columns = layout == LeftColumnLayout || layout == RightColumnLayout;
        EXPECT_EQ(count(page, "<b>Numer konta</b>"), columns ? 0u : 1u) << layout;
        if (!columns) {
            // The empty font element shows that the refused number was not printed in the box.
            EXPECT_NE(page.find("color=" + project.tableTextColor + "></font>"), std::string::npos);
        }
    }
}

TEST(GeneratePage, EmptyBoxesAreLeftOut) {
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject project = realisticProject(layout);
        project.accountNumber.clear();
        project.terms.clear();
        project.shippingCosts = {};
        Messages messages;
        const std::string page = generate(project, messages);
        // An empty account number is no mistake and stays silent, unlike one of the wrong length.
        EXPECT_TRUE(messages.empty());
        // The last title is left open because column layouts write "Koszty wysyłki" and the row
        // layout just "Koszty".
        for (const char* title : {"<b>Numer konta</b>", "<b>Regulamin</b>", "<b>Koszty"})
            EXPECT_EQ(page.find(title), std::string::npos) << layout << title;
    }
}
