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

GeneratorSettings exampleSettings() {
    return {"http://www.example.pl/obiekty/", "http://www.example.pl/moj_banner.swf",
            "http://www.example.pl/moje_tlo.gif"};
}

// Every box filled; each layout with its own colour scheme, pictures and options so that the
// four fixtures between them cover gradient on and off, own and built-in pictures, the gallery
// marker on and off, quotes in the keywords and every kind of transition.
AuctionProject realisticProject(int layout) {
    AuctionProject p = startupProject();
    switch (layout) {
    case LeftColumnLayout:
        applyColorScheme(p, 4);
        p.mainHeader = utf8ToCp1250("Rower górski – okazja!");
        p.descriptionHeader = utf8ToCp1250("Opis przedmiotu");
        p.description = utf8ToCp1250("<p align=\"center\">Sprzedam <b>rower</b> w bardzo dobrym "
                                     "stanie.</p>\r\n<br>Rama: aluminium, koła 26\".");
        p.phone = "601 234 567";
        p.messengerNumber = "1234567";
        p.accountNumber = "12 3456 7890 1234 5678 9012 3456";
        p.terms = utf8ToCp1250(
            "Wysyłka w ciągu 3 dni od wpłaty.\r\nProszę o kontakt po zakończeniu aukcji.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Piotrytet - 1zł"),
                           utf8ToCp1250("Odbiór osobisty - 0zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = "zablokowane";
        p.keywords = utf8ToCp1250("rower górski shimano ");
        p.sellerId = 1234567;
        p.pageEnterTransition = {1, "1.0"};
        p.pageExitTransition = {25, "2.5"};
        p.siteEnterTransition = {2, "0.5"};
        p.siteExitTransition = {0, "1.0"};
        p.backgroundImage = 5;
        p.banner = 3;
        break;
    case RowLayout:
        applyColorScheme(p, 14);
        p.mainHeader = utf8ToCp1250("Telefon Nokia 3310 – kultowy!");
        p.descriptionHeader = utf8ToCp1250("Szczegóły oferty");
        p.description = "Telefon w stanie <i>idealnym</i>.\r\n<GALERIA>\r\nBateria trzyma 5 dni.";
        p.phone = "+48 22 123 45 67";
        p.messengerNumber = "7654321";
        p.accountNumber = "PL61109010140000071219812874";
        p.terms = utf8ToCp1250("Płatność <b>przelewem</b> lub za pobraniem.");
        p.shippingCosts = {utf8ToCp1250("List polecony - 7zł"), utf8ToCp1250("Kurier - 15zł"),
                           utf8ToCp1250("Paczka - 10zł"), utf8ToCp1250("Odbiór osobisty")};
        p.insertGallery = true;
        p.gradient = false;
        p.blockRightClick = false;
        p.rightClickMessage = "zablokowane";
        p.keywords = "telefon \"nokia\" 3310 ";
        p.sellerId = 987654;
        p.siteExitTransition = {13, "3.0"};
        p.backgroundImage = 21;
        p.banner = 17;
        break;
    case RightColumnLayout:
        applyColorScheme(p, 12);
        p.mainHeader = "Sukienka wieczorowa";
        p.descriptionHeader = "Opis sukienki";
        p.description = utf8ToCp1250(
            "Sukienka <font color=\"#AA005D\">różowa</font>, rozmiar 38.\r\nNoszona raz.");
        p.phone = "500 600 700";
        p.messengerNumber = "11223344";
        p.accountNumber = "61 1090 1014 0000 0712 1981 2874";
        p.terms = utf8ToCp1250("Zwrot w ciągu 14 dni.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Piotrytet - 1zł"),
                           utf8ToCp1250("List - 5zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = utf8ToCp1250("Nie kopiuj zdjęć!");
        p.keywords = "";
        p.sellerId = 42;
        p.pageEnterTransition = {20, "2.0"};
        p.siteEnterTransition = {1, "1.0"};
        p.siteExitTransition = {7, "0.3"};
        p.backgroundImage = 20;
        p.banner = 16;
        break;
    case CentredLayout:
        applyColorScheme(p, 1);
        p.mainHeader = "Zegarek kieszonkowy";
        p.descriptionHeader = "Opis zegarka";
        p.description = "Zegarek z <u>1920</u> roku.\r\nChodzi bez zarzutu.";
        p.phone = "12 345 67 89";
        p.messengerNumber = "55555";
        p.accountNumber = "61109010140000071219812874";
        p.terms = utf8ToCp1250("Licytując akceptujesz regulamin.\r\nWysyłka po wpłacie.");
        p.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                           utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Piotrytet - 1zł"),
                           utf8ToCp1250("Kurier - 20zł")};
        p.insertGallery = false;
        p.gradient = true;
        p.blockRightClick = true;
        p.rightClickMessage = utf8ToCp1250("Zdjęcia chronione");
        p.keywords = "zegarek antyk srebro ";
        p.sellerId = 3141592;
        p.pageEnterTransition = {14, "1.5"};
        p.pageExitTransition = {1, "0.8"};
        p.backgroundImage = 12;
        p.banner = 9;
        break;
    }
    p.layout = layout;
    p.askSellerLink = true;
    return p;
}

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(TARGOMAT_TEST_DATA_DIR) + "/generator/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two long fragments first differ, shown in UTF-8 with some context.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const std::size_t from = at < 60 ? 0 : at - 60;
    std::ostringstream text;
    text << "sizes " << expected.size() << " / " << actual.size() << ", first difference at " << at
         << "\n  expected: ..." << cp1250ToUtf8(expected.substr(from, 160)) << "\n  actual:   ..."
         << cp1250ToUtf8(actual.substr(from, 160));
    return text.str();
}

std::string generate(const AuctionProject& project, Messages& messages) {
    GeneratedPage run = generatePage(project, exampleSettings());
    EXPECT_TRUE(run.page.has_value());
    messages.insert(messages.end(), run.messages.begin(), run.messages.end());
    return run.page.value_or("");
}

const std::string mainHeaderEnd = "Quillbee by Morvel</font></td> </tr> </table> ";

} // namespace

class RealisticPage : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(RealisticPage, MatchesTheExpectedFragment) {
    const auto [layout, fixture] = GetParam();
    const AuctionProject project = realisticProject(layout);
    const AuctionProject before = project;
    const GeneratorSettings settings = exampleSettings();

    const GeneratedPage first = generatePage(project, settings);
    ASSERT_TRUE(first.page.has_value());
    const std::string expected = readFixture(fixture);
    EXPECT_TRUE(*first.page == expected) << firstDifference(expected, *first.page);
    EXPECT_TRUE(first.messages.empty());

    // Nothing is kept between runs and neither input is touched.
    const GeneratedPage second = generatePage(project, settings);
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
        project.accountNumber = "too short"; // would warn if the run went on
        const GeneratedPage run = generatePage(project, exampleSettings());
        EXPECT_FALSE(run.page.has_value());
        const Messages& messages = run.messages;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Pole \"Nag\xB3\xF3wek g\xB3\xF3wny\" nie mo\xBF"
                                    "e by\xE6 puste!");
        EXPECT_EQ(messages[0].title, "Informacja");
    }
}

TEST(GeneratePage, MainHeaderOfOneBlankIsAccepted) {
    AuctionProject project = realisticProject(LeftColumnLayout);
    project.mainHeader = " ";
    Messages messages;
    const std::string page = generate(project, messages);
    EXPECT_NE(page.find("size=7> </font>"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST(GeneratePage, LayoutOutsideTheFourGivesHeadAndTopOnly) {
    Messages messages;
    const std::string full = generate(realisticProject(LeftColumnLayout), messages);
    const std::size_t headAndTop = full.find(mainHeaderEnd) + mainHeaderEnd.size();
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
        project.rightClickMessage = "<SCRIPT language=JavaScript>";
        const std::string page = generate(project, messages);
        EXPECT_EQ(page.find("<SCRIPT language"), std::string::npos) << layout;
        // The display script belongs to the centred layout only, right after the transitions.
        EXPECT_EQ(page.find("function display(") != std::string::npos, layout == CentredLayout);
    }
    AuctionProject project = realisticProject(CentredLayout);
    project.pageEnterTransition.effect = 0;
    project.pageExitTransition.effect = 0;
    EXPECT_EQ(generate(project, messages).rfind("     <head> <SCRIPT TYPE=", 0), 0u);
}

TEST(GeneratePage, WithoutBannerTheTopSpacerIsFollowedByTheMainHeader) {
    AuctionProject project = realisticProject(RowLayout);
    project.banner = 0;
    Messages messages;
    EXPECT_NE(generate(project, messages)
                  .find("<td height=\"77\"> </td> </tr> <table cellpadding=0 cellspacing=0 "
                        "align=center width=97% bgcolor="),
              std::string::npos);
}

TEST(GeneratePage, BadAccountNumberWarnsOnceAndTheRunGoesOn) {
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject project = realisticProject(layout);
        project.accountNumber = "1234567890123456789"; // 19 characters
        Messages messages;
        const std::string page = generate(project, messages);
        ASSERT_EQ(messages.size(), 1u) << layout;
        EXPECT_EQ(messages[0], (Message{"B\xB3\xEA"
                                        "dny format rachunku",
                                        "B\xB3\xB9"
                                        "d"}));
        EXPECT_NE(page.find(mainHeaderEnd), std::string::npos);
        // Column layouts leave the box out; row and centred layouts keep it with no value.
        const bool columns = layout == LeftColumnLayout || layout == RightColumnLayout;
        EXPECT_EQ(count(page, "<b>Numer konta</b>"), columns ? 0u : 1u) << layout;
        if (!columns) {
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
        EXPECT_TRUE(messages.empty());
        for (const char* title : {"<b>Numer konta</b>", "<b>Regulamin</b>", "<b>Koszty"})
            EXPECT_EQ(page.find(title), std::string::npos) << layout << title;
    }
}
