// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the page one by one: tables of the cases that change their text.
#include "generator/AccountNumber.h"
#include "generator/Pieces.h"
#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "targomat/BuildConfig.h"

#include "test_generator_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

// A project whose colours are all different, so that a colour in the wrong place shows.
AuctionProject colouredProject(int layout) {
    AuctionProject p = startupProject();
    // The letter after the # tells the fields apart. Several of these are not hexadecimal digits,
    // so the tests also rely on the pieces writing colours as they stand, without checking them.
    p.backgroundColor = "#K00000";
    p.activeLinkColor = "#A00000";
    p.visitedLinkColor = "#V00000";
    p.tableTextColor = "#T00000";
    p.tableBorderColor = "#B00000";
    p.headerTextColor = "#H00000";
    p.tableFillColor = "#F00000";
    p.mainHeaderTextColor = "#M00000";
    p.mainHeaderBackgroundColor = "#N00000";
    p.descriptionTextColor = "#D00000";
    p.layout = layout;
    // The seller's number comes back as uid=42 in the expected links.
    p.sellerId = 42;
    // The question link and the shipping lines start switched off, so each test turns on just what
    // it is about.
    p.askSellerLink = false;
    p.shippingCosts = {};
    return p;
}

// Runs one piece on an empty output and returns its text. Messages are dropped here, so a test
// that needs them has to keep its own PageOutput.
std::string built(const std::function<void(pieces::PageOutput&)>& append) {
    pieces::PageOutput out;
    append(out);
    return out.text;
}

// Held as strings so that they can be joined into the expected texts with +.
const std::string host = build::AuctionSiteHost;
const std::string statusHost = build::MessengerStatusHost;

} // namespace

// ---- Head pieces ----

TEST(TransitionsPiece, EffectsAndDurations) {
    struct Case {
        // The order is page enter, page exit, site enter, site exit, the same as in the
        // assignments below and in the output.
        std::array<Transition, 4> transitions;
        std::string expected;
    };
    // Each transition writes a blank first, whether or not a tag follows, so four effects of 0
    // give four blanks. Effect 1 is the blend; from 2 on the effect is written less 2, so 2
    // becomes 0, 13 becomes 11 and 25 becomes 23. The duration is copied unchecked, even when it
    // is empty or "abc".
    const std::vector<Case> cases = {
        {{{{0, "1.0"}, {0, "1.0"}, {0, "1.0"}, {0, "1.0"}}}, "    "},
        {{{{1, "1.0"}, {0, "1.0"}, {0, "1.0"}, {0, "1.0"}}},
         " <meta http-equiv=\"Page-Enter\" content=\"blendTrans(Duration=1.0)\">   "},
        {{{{0, "1.0"}, {2, "0.5"}, {0, "1.0"}, {0, "1.0"}}},
         "  <meta http-equiv=\"Page-Exit\" content=\"revealTrans(Duration=0.5,Transition=0)\">  "},
        {{{{0, "1.0"}, {0, "1.0"}, {25, ""}, {13, "abc"}}},
         "   <meta http-equiv=\"Site-Enter\" content=\"revealTrans(Duration=,Transition=23)\">"
         " <meta http-equiv=\"Site-Exit\" content=\"revealTrans(Duration=abc,Transition=11)\">"},
    };
    for (const Case& c : cases) {
        AuctionProject p;
        p.pageEnterTransition = c.transitions[0];
        p.pageExitTransition = c.transitions[1];
        p.siteEnterTransition = c.transitions[2];
        p.siteExitTransition = c.transitions[3];
        EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendTransitions(o, p); }),
                  c.expected);
    }
}

TEST(KeywordsPiece, ValueIsQuotedWithItsQuotesEscaped) {
    // The tag is written even without keywords, and a blank at the end of the keywords is kept. A
    // bare quote would end the attribute early, hence &quot;.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", " <META NAME=\"Keywords\" CONTENT=\"\"> "},
        {"rower shimano ", " <META NAME=\"Keywords\" CONTENT=\"rower shimano \"> "},
        {"\"nokia\" 3310 ", " <META NAME=\"Keywords\" CONTENT=\"&quot;nokia&quot; 3310 \"> "},
    };
    for (const auto& [keywords, expected] : cases) {
        AuctionProject p;
        p.keywords = keywords;
        EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendKeywords(o, p); }), expected);
    }
}

TEST(RightClickPiece, MessageIsAJavaScriptStringLiteral) {
    AuctionProject p;
    p.rightClickMessage = "zablokowane";
    // The whole script is compared, so a change to any part of the fixed text shows here.
    EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendRightClick(o, p); }),
              "<SCRIPT language=JavaScript> function click() { if (event.button==2) { "
              "alert('zablokowane') } } document.onmousedown=click </SCRIPT>");
    // The piece itself puts the message in as a literal, not as it stands.
    p.rightClickMessage = "Don't </SCRIPT>";
    // The apostrophe would end the JavaScript string and "</SCRIPT>" would end the element, so
    // both must be escaped by the piece itself and not left to its caller.
    EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendRightClick(o, p); }),
              "<SCRIPT language=JavaScript> function click() { if (event.button==2) { "
              "alert('Don\\'t \\x3C/SCRIPT>') } } document.onmousedown=click </SCRIPT>");

    // Writing "<" as \x3C hides "</SCRIPT>" and "<!--" from the HTML parser, while JavaScript
    // still reads it as "<". Backslashes from the message are doubled but those added by an escape
    // are not: "<\/" becomes "\x3C\\/". Line breaks would cut the literal short, so they turn into
    // \r and \n. Slashes, ">" and Windows-1250 letters pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zablokowane", "zablokowane"},
        {utf8ToCp1250("Zdjęcia są chronione / 2024"), utf8ToCp1250("Zdjęcia są chronione / 2024")},
        {"Don't", "Don\\'t"},
        {"C:\\foto", "C:\\\\foto"},
        {"one\r\ntwo\nthree", "one\\r\\ntwo\\nthree"},
        {"</SCRIPT><b>x</b>", "\\x3C/SCRIPT>\\x3Cb>x\\x3C/b>"},
        {"<!--<script>", "\\x3C!--\\x3Cscript>"},
        {"<\\/", "\\x3C\\\\/"},
        {"a > b", "a > b"},
    };
    for (const auto& [message, body] : cases)
        EXPECT_EQ(pieces::javaScriptStringBody(message), body) << message;
}

TEST(BackgroundPiece, PictureAddresses) {
    // All three addresses differ, so taking the movie's address for the picture would show.
    const GeneratorSettings settings{"http://x.pl/obj/", "http://x.pl/own.swf",
                                     "http://x.pl/own.gif"};
    // Each case has its own settings because the prefix and the own address change the result as
    // much as the index does.
    struct Case {
        int index;
        GeneratorSettings settings;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, settings, ""},
        {1, settings, " <body background=\"http://x.pl/obj/t1.gif\">"},
        {20, settings, " <body background=\"http://x.pl/obj/t20.gif\">"},
        {21, settings, " <body background=\"http://x.pl/own.gif\">"},
        {21, {"http://x.pl/obj/", "", ""}, " <body background=\"\">"},
        {7, {"http://x.pl/obj", "", ""}, " <body background=\"http://x.pl/objt7.gif\">"},
    };
    for (const Case& c : cases) {
        AuctionProject p;
        p.backgroundImage = c.index;
        EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendBackground(o, p, c.settings); }),
                  c.expected)
            << c.index;
    }
}

TEST(BannerPiece, MovieAddresses) {
    const GeneratorSettings settings{"http://x.pl/obj/", "http://x.pl/own.swf",
                                     "http://x.pl/own.gif"};
    // The fixed text around the address, with the spacer row and the closing of the table that
    // come along with a banner.
    const auto piece = [](const std::string& address) {
        return " <tr> <td height=\"77\"> <p align=\"center\"> <OBJECT> <EMBED src=\"" + address +
               "\" quality=high  WIDTH=550 HEIGHT=130> </EMBED> </OBJECT> </td> </tr> <tr> <td "
               "height=\"77\"> </td> </tr> </table> ";
    };
    struct Case {
        int index;
        GeneratorSettings settings;
        std::string expected;
    };
    // Works like the background with other bounds: 1 to 16 are numbered "a1.swf" to "a16.swf" and
    // 17 is the own address. The prefix is joined as it stands, so "obj" with 3 gives "obja3.swf".
    const std::vector<Case> cases = {
        {0, settings, ""},
        {1, settings, piece("http://x.pl/obj/a1.swf")},
        {16, settings, piece("http://x.pl/obj/a16.swf")},
        {17, settings, piece("http://x.pl/own.swf")},
        {17, {"http://x.pl/obj/", "", ""}, piece("")},
        {3, {"obj", "", ""}, piece("obja3.swf")},
    };
    for (const Case& c : cases) {
        AuctionProject p;
        p.banner = c.index;
        EXPECT_EQ(built([&](pieces::PageOutput& o) { pieces::appendBanner(o, p, c.settings); }),
                  c.expected)
            << c.index;
    }
}

TEST(StylePiece, GradientOnAndOff) {
    AuctionProject p = colouredProject(0);
    // The table gradient runs from the fill colour to the border colour, and the footer's from the
    // border colour to a fixed one.
    const std::string fill = "filter: progid:DXImageTransform.Microsoft.Gradient("
                             "startColorstr=#F00000, endColorstr=#B00000, GradientType=1);";
    const std::string footer = "filter: progid:DXImageTransform.Microsoft.Gradient("
                               "startColorstr=#B00000, endColorstr=#ffcc66, GradientType=1);";
    // Two colours share the scrollbars: the border colour for the first three parts and the header
    // text colour for the other four.
    const std::string scrollbars =
        ";SCROLLBAR-FACE-COLOR: #B00000; SCROLLBAR-HIGHLIGHT-COLOR: #B00000; "
        "SCROLLBAR-SHADOW-COLOR: #B00000; SCROLLBAR-3DLIGHT-COLOR: #H00000; "
        "SCROLLBAR-ARROW-COLOR: #H00000; SCROLLBAR-TRACK-COLOR: #H00000; "
        "SCROLLBAR-DARKSHADOW-COLOR: #H00000; ";

    p.gradient = true;
    const std::string on = built([&](pieces::PageOutput& o) { pieces::appendStyle(o, p); });
    // The exact counts matter for the size check at the end of this test.
    EXPECT_EQ(count(on, fill), 4u);
    EXPECT_EQ(count(on, footer), 1u);
    EXPECT_TRUE(contains(on, ".table_info {color: #T00000; background-color: #F00000; border: "
                             "#B00000 1px solid; " +
                                 fill + "}"));
    EXPECT_TRUE(contains(on, ".footer-background {   background-color: #B00000; " + footer + " }"));
    // The body's text colour is written with no value, and the scrollbar text brings its own
    // leading semicolon, hence the two in a row.
    EXPECT_TRUE(contains(on, "BODY {color: ; background-color: #K00000; border: 1px solid; " +
                                 scrollbars + "}"));
    EXPECT_TRUE(contains(on, "A:VISITED {color:#V00000;} .header-td-img {background-color: "
                             "#K00000;} A:LINK {color: #A00000;}"));
    EXPECT_TRUE(on.rfind("<STYLE> .form {", 0) == 0);
    // The style must open and close the piece, with one blank after it before the next piece.
    EXPECT_TRUE(on.ends_with("bid-hist {color: #T00000; border: #B00000 1px solid; "
                             "background-color: #F00000}</style> "));

    p.gradient = false;
    const std::string off = built([&](pieces::PageOutput& o) { pieces::appendStyle(o, p); });
    EXPECT_FALSE(contains(off, "filter:"));
    EXPECT_TRUE(contains(off, ".table_info {color: #T00000; background-color: #F00000; border: "
                              "#B00000 1px solid; }"));
    EXPECT_TRUE(contains(off, ".white {color: #T00000; background-color: ; }"));
    // Two blanks are left where the footer's gradient stood, since the blanks around it are
    // written either way.
    EXPECT_TRUE(contains(off, ".footer-background {   background-color: #B00000;  }"));
    EXPECT_TRUE(contains(off, scrollbars)); // the scrollbars do not depend on the gradient
    // The sizes differ by exactly four table gradients and one footer gradient, so the switch
    // changes the length of nothing else in the style.
    EXPECT_EQ(on.size() - off.size(), 4 * fill.size() + footer.size());
}

TEST(MainHeaderPiece, HeaderAndColours) {
    AuctionProject p = colouredProject(0);
    // The header may hold HTML: its tags have to reach the page unescaped.
    p.mainHeader = "<i>Okazja</i>";
    EXPECT_EQ(
        built([&](pieces::PageOutput& o) { pieces::appendMainHeader(o, p); }),
        " <table cellpadding=0 cellspacing=0 align=center width=97% bgcolor=#N00000> <tr> <td "
        "height=10 width=97%> </td> </tr> <tr> <td height=\"110\" width=97% align=center> <table "
        "cellpadding=0 cellspacing=0 width=98% height=100% align=center> <tr> <td align=center "
        "valign=center> <b> <font face=Arial color=#M00000 size=7><i>Okazja</i></font> </b> </td> "
        "</tr> </table> </td> </tr> <tr> <td width=97% height=15><font style=\"font-size: 1pt\" "
        "color=#N00000>Quillbee by Morvel</font></td> </tr> </table> ");
}

// ---- Account number ----

TEST(AccountNumber, LengthsAndGrouping) {
    struct Case {
        std::string input;
        AccountOutcome outcome;
        std::string number;
    };
    // 38 digits, enough to cut a number on either side of both limits. The digits repeat 1 to 0,
    // which makes the groups easy to check by eye.
    const std::string digits = "12345678901234567890123456789012345678";
    // Lengths from 20 to 35 are accepted. Blanks are then removed and the rest is cut into 2, 8, 4
    // and whatever remains, so 20 digits give "12 34567890 1234 567890". The three separators are
    // written even when the groups are empty, so twenty blanks give three. Letters pass, and a tab
    // is kept as a character.
    const std::vector<Case> cases = {
        {"", AccountOutcome::None, ""},
        {digits.substr(0, 19), AccountOutcome::Refused, ""},
        {digits.substr(0, 20), AccountOutcome::Formatted, "12 34567890 1234 567890"},
        {digits.substr(0, 35), AccountOutcome::Formatted, "12 34567890 1234 567890123456789012345"},
        {digits.substr(0, 36), AccountOutcome::Refused, ""},
        {digits.substr(0, 34), AccountOutcome::Formatted, "12 34567890 1234 56789012345678901234"},
        {"61 1090 1014 0000 0712 1981 2874", AccountOutcome::Formatted,
         "61 10901014 0000 071219812874"},
        {std::string(20, ' '), AccountOutcome::Formatted, "   "},
        {"12345 67890         ", AccountOutcome::Formatted, "12 34567890  "},
        {"abcdefghijklmnopqrst", AccountOutcome::Formatted, "ab cdefghij klmn opqrst"},
        {"12\t345678901234567 89", AccountOutcome::Formatted, "12 \t3456789 0123 456789"},
        // The length is tested before the blanks are removed.
        {"1 2 3 4 5 6 7 8 9 0 ", AccountOutcome::Formatted, "12 34567890  "},
        {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 ", AccountOutcome::Refused, ""}, // 36
    };
    for (const Case& c : cases) {
        const FormattedAccount result = formatAccountNumber(c.input);
        const Messages& messages = result.messages;
        EXPECT_EQ(result.outcome, c.outcome) << '"' << c.input << '"';
        EXPECT_EQ(result.number, c.number) << '"' << c.input << '"';
        if (c.outcome == AccountOutcome::Refused) {
            // The size has to be asserted before messages[0] is read; an ASSERT that fails ends
            // the whole test, not just this case.
            ASSERT_EQ(messages.size(), 1u);
            // Split after \xEA because the following "d" is a hexadecimal digit and would be read
            // into the escape.
            EXPECT_EQ(messages[0].text, "B\xB3\xEA"
                                        "dny format rachunku");
            EXPECT_EQ(messages[0].title, "B\xB3\xB9"
                                         "d");
        } else {
            // Neither an empty nor a formatted number may give a warning.
            EXPECT_TRUE(messages.empty());
        }
    }
}

// ---- Column layouts ----

TEST(ContactColumn, RowsByInputs) {
    // The stripe above the box has six cells, and in the left column the second one is coloured.
    const std::string tabStripeLeft =
        "\t<table cellpadding=0 cellspacing=0 height=20 width=100%> <tr> <td> </td> <td "
        "bgcolor=#B00000> </td> <td> </td> <td> </td> <td> </td> <td> </td> </tr> </table> ";
    // The title row and the empty row below it come before whichever contact rows follow.
    const std::string title =
        " <table cellpadding=0 cellspacing=0 border=3 bordercolor=#B00000 bgcolor=#F00000 "
        "width=100%> <tr> <td valign=center align=center bgcolor=#B00000> <font face=Arial size=2 "
        "color=#H00000> <b>Kontakt</b> </font> </td> </tr> <tr> <td style=\"border-top-style: "
        "none; border-bottom-style: none\">&nbsp;</td> </tr> ";
    // Every contact row brings an empty row after it, so the box needs no spacing of its own
    // between them.
    const std::string askRow =
        "<tr> <td valign=center align=center style=\"border-top-style: none; border-bottom-style: "
        "none\"> <font face=Arial size=2> <a href=\"http://" +
        host +
        "/email_to_user.php?uid=42\">Zadaj pytanie sprzedaj\xB9"
        "cemu</a> </font> </td> </tr> "
        "<tr> <td style=\"border-top-style: none; border-bottom-style: none\">&nbsp;</td> </tr> ";

    AuctionProject p = colouredProject(LeftColumnLayout);
    // Captures the project by reference, so each call builds the piece from the values set just
    // before it.
    const auto section = [&] {
        return built([&](pieces::PageOutput& o) { pieces::appendContactColumn(o, p); });
    };
    // With no contact at all the piece still writes an empty table, where the other column
    // sections write nothing.
    EXPECT_EQ(section(), "<table> </table>");

    p.askSellerLink = true;
    // Compared whole, which also shows that the unused messenger and phone rows leave nothing
    // behind but one blank.
    EXPECT_EQ(section(), tabStripeLeft + title + askRow + " </table> ");

    p.askSellerLink = false;
    p.messengerNumber = "555";
    p.phone = "601 234 567";
    const std::string both = section();
    EXPECT_TRUE(both.rfind(tabStripeLeft + title + " <tr> ", 0) == 0);
    // The number appears twice, in the gg: link and as the id of the status picture, whose & is
    // written as &amp;.
    EXPECT_TRUE(contains(both, "<a href=\"gg:555\">Gadu-Gadu</a> </font> <img style=\"width: "
                               "16px; height: 16px;\" alt=\"\"  src=\"http://" +
                                   statusHost + "/users/status.asp?id=555&amp;styl=1\"> </font>"));
    EXPECT_TRUE(contains(both, "<font face=Arial size=2 color=#T00000>Tel. 601 234 567</font>"));
    // The messenger row stands above the phone row.
    EXPECT_LT(both.find("gg:555"), both.find("Tel. "));
    EXPECT_TRUE(both.ends_with(" </table> "));

    p.layout = RightColumnLayout; // the coloured stripe cell moves to the outer side
    // Here the fifth of the six cells is coloured, the mirror image of the second.
    EXPECT_TRUE(section().rfind("\t<table cellpadding=0 cellspacing=0 height=20 width=100%> <tr> "
                                "<td> </td> <td> </td> <td> </td> <td> </td> <td bgcolor=#B00000>",
                                0) == 0);
}

TEST(ColumnSections, EmptyInputsGiveNoSection) {
    for (int layout : {LeftColumnLayout, RightColumnLayout}) {
        AuctionProject p = colouredProject(layout);
        // One output collects all three sections, so text or a message from any of them would
        // show.
        pieces::PageOutput out;
        pieces::appendAccountColumn(out, p);
        pieces::appendTermsColumn(out, p);
        pieces::appendShippingColumn(out, p);
        EXPECT_EQ(out.text, "");
        EXPECT_TRUE(out.messages.empty());
    }
}

TEST(ShippingColumn, OneRowPerFilledLine) {
    AuctionProject p = colouredProject(LeftColumnLayout);
    // The gaps before and between the filled lines check that empty lines are passed over instead
    // of ending the list or leaving rows.
    p.shippingCosts = {"", "Kurier - 15z\xB3", "", "List"};
    const std::string section =
        built([&](pieces::PageOutput& o) { pieces::appendShippingColumn(o, p); });
    // A row is an empty spacer row followed by the row with the text, up to the point where the
    // line itself begins.
    const std::string row = " <tr> <td style=\"border-top-style: none; border-bottom-style: "
                            "none\">&nbsp;</td> </tr> <tr> <td valign=center align=center "
                            "style=\"border-top-style: none; border-bottom-style: none\"> <font "
                            "face=Arial size=2 color=#T00000>";
    EXPECT_TRUE(section.rfind("  <table", 0) == 0); // the stripe with its two blanks
    // The fragment runs from the title through both lines without a break, so the skipped lines
    // can have written nothing. One more spacer row closes the list.
    EXPECT_TRUE(contains(section, "<b>Koszty wysy\xB3ki</b> </font> </td> </tr> " + row +
                                      "Kurier - 15z\xB3</font> </td> </tr> " + row +
                                      "List</font> </td> </tr> "
                                      " <tr> <td style=\"border-top-style: none; "
                                      "border-bottom-style: none\">&nbsp;</td> </tr> </td> "
                                      "</table> "));
    EXPECT_TRUE(section.ends_with("</td> </table> "));
}

// ---- Row layout ----

TEST(RowLayout, ContactCellWidths) {
    // The three cells differ in small ways, here two blanks before the height, so each has its own
    // template with the width as the parameter.
    const auto ask = [](int w) {
        return " <td width=" + std::to_string(w) +
               "%  height=20 align=center valign=center> <font face=Arial size=2> <a "
               "href=\"http://" +
               host +
               "/email_to_user.php?uid=42\">Zadaj pytanie sprzedaj\xB9"
               "cemu</a> </font> </td> ";
    };
    const auto gg = [](int w) {
        return " <td width=" + std::to_string(w) +
               "% height=20 align=center valign=center> <font face=Arial size=2> <a "
               "href=\"gg:555\">Gadu-Gadu</a> </font> <img style=\"width: 16px; height: 16px;\" "
               "alt=\"\"  src=\"http://" +
               statusHost + "/users/status.asp?id=555&amp;styl=1\"> </font> </td> ";
    };
    const auto tel = [](int w) {
        return " <td width=" + std::to_string(w) +
               "% height=20 align=center valign=center> <font face=Arial size=2 "
               "color=#T00000>Tel. 601</font> </td> ";
    };
    struct Case {
        bool ask;
        bool messenger;
        bool phone;
        std::string cells;
    };
    // The cells share the full width: one takes 100, two take 50 each and three take 33, 34 and
    // 33, with the odd percent going to the middle cell so that the sum is 100. All seven
    // combinations with something to show are listed.
    const std::vector<Case> cases = {
        {true, true, true, ask(33) + gg(34) + tel(33)},
        {true, false, false, ask(100)},
        {false, true, false, gg(100)},
        {false, false, true, tel(100)},
        {true, true, false, ask(50) + gg(50)},
        {true, false, true, ask(50) + tel(50)},
        {false, true, true, gg(50) + tel(50)},
    };
    for (const Case& c : cases) {
        AuctionProject p = colouredProject(RowLayout);
        p.askSellerLink = c.ask;
        p.messengerNumber = c.messenger ? "555" : "";
        p.phone = c.phone ? "601" : "";
        const std::string body = built([&](pieces::PageOutput& o) { pieces::appendRowBody(o, p); });
        EXPECT_EQ(count(body, "<b>Kontakt</b>"), 1u);
        // The fragment reaches from the opening of the row to the end of the table, so a surplus
        // cell in any position would break the match.
        EXPECT_TRUE(contains(body, "bgcolor=#F00000> <tr>" + c.cells + "</tr> </table>"))
            << c.ask << c.messenger << c.phone;
    }

    // With none of the three inputs the whole box goes, title included.
    AuctionProject none = colouredProject(RowLayout);
    EXPECT_FALSE(
        contains(built([&](pieces::PageOutput& o) { pieces::appendRowBody(o, none); }), "Kontakt"));
}

TEST(RowLayout, ShippingCellWidths) {
    const auto cell = [](const std::string& width, const std::string& line) {
        return " <td align=center valign=center width=" + width +
               "% height=20> <font face=Arial size=2 color=#T00000>" + line + "</font> </td> ";
    };
    struct Case {
        std::array<std::string, 4> lines;
        std::string cells;
    };
    // The width is 100 divided by the number of filled lines and rounded down, so three cells take
    // 33 each and sum to 99; no cell gets the odd percent, unlike in the contact box. Empty lines
    // take no cell and do not count: the second and fourth alone get 50 each.
    const std::vector<Case> cases = {
        {{"a", "", "", ""}, cell("100", "a")},
        {{"", "b", "", "d"}, cell("50", "b") + cell("50", "d")},
        {{"a", "b", "", "d"}, cell("33", "a") + cell("33", "b") + cell("33", "d")},
        {{"a", "b", "c", "d"},
         cell("25", "a") + cell("25", "b") + cell("25", "c") + cell("25", "d")},
    };
    for (const Case& c : cases) {
        AuctionProject p = colouredProject(RowLayout);
        p.shippingCosts = c.lines;
        const std::string body = built([&](pieces::PageOutput& o) { pieces::appendRowBody(o, p); });
        // The title keeps its own cell, and the widths above apply within the inner table, which
        // fills the other 75%.
        EXPECT_TRUE(contains(body, "<b>Koszty</b> </font> </td> <td width=75% height=20> <table "
                                   "cellpadding=0 cellspacing=0 align=center height=20 width=100% "
                                   "bgcolor=#F00000> <tr> " +
                                       c.cells + " </tr>"))
            << c.cells;
    }
}

TEST(RowLayout, MinimalBodyIsSpacersAboutSellerSpacersDescription) {
    AuctionProject p = colouredProject(RowLayout);
    const std::string body = built([&](pieces::PageOutput& o) { pieces::appendRowBody(o, p); });
    // The spacer, twice, is the only text before the about-seller box.
    const std::string spacer = body.substr(0, body.find(" <table cellpadding=3"));
    ASSERT_EQ(spacer.size() % 2, 0u);
    // The spacer is derived from the output by halving, so the test does not repeat its full
    // markup. With two equal halves, one half is the spacer.
    const std::string one = spacer.substr(0, spacer.size() / 2);
    EXPECT_EQ(one + one, spacer);
    EXPECT_TRUE(contains(one, "<td height=20% bgcolor=#B00000> </td>"));
    const std::size_t about = body.find("Komentarze</a>");
    const std::size_t description = body.find("<b>" + p.descriptionHeader + "</b>");
    // Only the about-seller box's end and two spacers lie between its links and the description.
    const std::string between = body.substr(about, description - about);
    EXPECT_EQ(count(between, one), 2u);
    // Box titles are bold, so no bold text here means that no box was written without its inputs.
    EXPECT_EQ(count(between, "<b>"), 0u);
}

// ---- Centred layout ----

TEST(CentredLayout, CellsStayInTheirPlaces) {
    AuctionProject p = colouredProject(CentredLayout);
    p.phone = "601";
    // The third line alone is filled, so that the places of the two lines before it and the one
    // after it can be checked.
    p.shippingCosts = {"", "", "trzecia", ""};
    const std::string body = built([&](pieces::PageOutput& o) { pieces::appendCentredBody(o, p); });
    // Ask and Gadu-Gadu cells empty, then the phone cell with its own closing tags.
    EXPECT_TRUE(contains(body, "bgcolor=#F00000> <tr>    <td width=33% height=20 align=center "
                               "valign=center> <font face=Arial size=2 color=#T00000>Tel. "
                               "601</font> </td> </tr> </table> </td>  "
                               "</font></td></tr></table></td></tr></table>"));
    // The same rule holds for the shipping lines: the two empty lines before the third and the one
    // after it show up as extra blanks.
    EXPECT_TRUE(contains(body, "bgcolor=#F00000> <tr>   <td align=center valign=center height=20> "
                               "<font face=Arial size=2 color=#T00000>trzecia</font> </td>   "
                               "</tr>"));

    // Compare the blanks with the case above: two now stand before the cell and five after it, as
    // the three empty lines all follow it.
    p.shippingCosts = {"pierwsza", "", "", ""}; // line 1 has a leading blank of its own
    EXPECT_TRUE(contains(built([&](pieces::PageOutput& o) { pieces::appendCentredBody(o, p); }),
                         "<tr>  <td align=center valign=center height=20> <font face=Arial size=2 "
                         "color=#T00000>pierwsza</font> </td>     </tr>"));

    // Empty cells keep their places only while the box exists; with the last contact gone the box
    // is left out.
    p.phone.clear();
    EXPECT_FALSE(contains(built([&](pieces::PageOutput& o) { pieces::appendCentredBody(o, p); }),
                          "Kontakt"));
}

// ---- Description section ----

TEST(DescriptionSection, GalleryPlaceholderAndHiddenKeywords) {
    // The fixed text that marks where the gallery goes, written after the description and closing
    // its cell and row.
    const std::string placeholder = "<br> <br> <tt> <GALERIA> </tt> </td> </tr> <br> <br>";
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject p = colouredProject(layout);
        // The description holds the same tag itself; it must stay where the seller put it and not
        // be taken for the placeholder.
        p.description = "Opis <GALERIA> z galeri\xB9";
        p.keywords = "a \"b\" ";
        // The right column layout writes one more blank before the closing tag than the other
        // three.
        const std::string after = layout == RightColumnLayout ? " </font>" : "</font>";

        // The placeholder is written when this switch is off and left out when it is on.
        p.insertGallery = false;
        const std::string with =
            built([&](pieces::PageOutput& o) { pieces::appendDescriptionSection(o, p); });
        EXPECT_TRUE(contains(with, "<font color=#D00000>" + p.description + placeholder + after))
            << layout;
        // The hidden keyword line keeps the keywords as they stand.
        EXPECT_TRUE(contains(with, "color=#F00000>a \"b\" </font>")) << layout;

        p.insertGallery = true;
        // Without keywords the font element is still written, just with nothing in it.
        p.keywords.clear();
        const std::string without =
            built([&](pieces::PageOutput& o) { pieces::appendDescriptionSection(o, p); });
        EXPECT_TRUE(contains(without, "<font color=#D00000>" + p.description + after)) << layout;
        EXPECT_TRUE(contains(without, "color=#F00000></font>")) << layout;
    }
}

TEST(DescriptionSection, CentredFormDiffersFromRowFormInTwoPlaces) {
    AuctionProject p = colouredProject(RowLayout);
    std::string row = built([&](pieces::PageOutput& o) { pieces::appendDescriptionSection(o, p); });
    p.layout = CentredLayout;
    const std::string centred =
        built([&](pieces::PageOutput& o) { pieces::appendDescriptionSection(o, p); });
    // Checks the centred form by itself first, so that the comparison below cannot pass with both
    // forms wrong in the same way at the start.
    EXPECT_TRUE(centred.rfind(" <table cellpadding=0 cellspacing=0 align=center width=90% "
                              "height=20> <tr> <td height= 5 align=center width=100% ",
                              0) == 0);
    // Each replace changes the first match only. The numbers are the lengths of the searched
    // texts, 9 for "width=97%" and 13 for "<td height=20", and must follow them if those change.
    row.replace(row.find("width=97%"), 9, "width=90%");
    row.replace(row.find("<td height=20"), 13, "<td height= 5");
    // Equality after the two edits proves that the two forms share every other byte.
    EXPECT_EQ(centred, row);
}
