// What Allegro and eBay do with the page: for a change of the project, the set of findings per
// site, each naming the box of the form that caused it.
#include "marketplace/Compliance.h"
#include "model/Cp1250.h"

#include "test_generator_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

using V = Verdict;
using F = PageField;
using C = Construct;
using Entry = std::tuple<Verdict, PageField, Construct>;
using Entries = std::set<Entry>;

// Plain text, every option off, no contact data: what is left is the program's own frame.
AuctionProject plainProject() {
    AuctionProject p = startupProject();
    p.mainHeader = "Rower";
    p.descriptionHeader = "Opis";
    p.description = "Rower w dobrym stanie.";
    p.askSellerLink = false;
    p.phone.clear();
    p.messengerNumber.clear();
    p.accountNumber.clear();
    p.terms.clear();
    p.shippingCosts = {};
    p.keywords.clear();
    p.blockRightClick = false;
    p.gradient = false;
    p.insertGallery = true;
    p.banner = 0;
    p.backgroundImage = 0;
    p.layout = LeftColumnLayout;
    return p;
}

Entries entriesOf(const std::vector<Finding>& findings) {
    Entries entries;
    for (const Finding& f : findings)
        entries.insert({f.verdict, f.field, f.construct});
    return entries;
}

Entries joined(Entries a, const Entries& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::string describe(const Entries& entries) {
    std::string text;
    for (const auto& [verdict, field, construct] : entries)
        text += "\n  " + cp1250ToUtf8(verdictName(verdict)) + " / " +
                cp1250ToUtf8(fieldCaption(field)) + " / " +
                std::to_string(static_cast<int>(construct));
    return text;
}

const Entries allegroFrame = {
    {V::Refuses, F::WholePage, C::FreeHtml},
    {V::AgainstRules, F::SellerId, C::FieldContent},
};
const Entries ebayFrame = {
    {V::AgainstRules, F::BackgroundColor, C::PageStyle},
    {V::AgainstRules, F::ActiveLinkColor, C::PageStyle},
    {V::AgainstRules, F::VisitedLinkColor, C::PageStyle},
    {V::AgainstRules, F::MainHeader, C::HiddenText},
    {V::AgainstRules, F::SellerId, C::InsecureLink},
};

struct Case {
    const char* name;
    std::function<void(AuctionProject&)> change;
    Entries allegro; // besides allegroFrame
    Entries ebay;    // besides ebayFrame
};

} // namespace

TEST(Compliance, FindingsByChangeAndSite) {
    const std::vector<Case> cases = {
        {"plain", [](AuctionProject&) {}, {}, {}},
        {"right-click block",
         [](AuctionProject& p) { p.blockRightClick = true; },
         {{V::Removes, F::BlockRightClick, C::Script}},
         {{V::Refuses, F::BlockRightClick, C::Script}}},
        {"centred layout",
         [](AuctionProject& p) { p.layout = CentredLayout; },
         {{V::Removes, F::Layout, C::Script}},
         {{V::Refuses, F::Layout, C::Script}}},
        {"script in the description",
         [](AuctionProject& p) { p.description = "Opis <script>alert(1)</script>"; },
         {{V::Removes, F::Description, C::Script}},
         {{V::Refuses, F::Description, C::Script}}},
        {"script address with a tab or a control character in it",
         [](AuctionProject& p) {
             p.description =
                 "<a href=\"java&#9;script:x()\">a</a> <a href=\"&#1;javascript:y()\">b</a>";
         },
         {{V::Removes, F::Description, C::Script}},
         {{V::Refuses, F::Description, C::Script}}},
        {"picture in the terms",
         [](AuctionProject& p) {
             p.terms = "<img src=\"http://x.pl/a.jpg\" width=\"900\" onclick=\"x()\">";
         },
         {{V::AgainstRules, F::Terms, C::FieldContent},
          {V::Removes, F::Terms, C::EventAttribute},
          {V::Removes, F::Terms, C::InsecurePicture}},
         {{V::Refuses, F::Terms, C::EventAttribute},
          {V::Removes, F::Terms, C::InsecurePicture},
          {V::AgainstRules, F::Terms, C::WidePicture}}},
        {"picture of an allowed width",
         [](AuctionProject& p) { p.description = "<img src=\"https://x.pl/a.jpg\" width=700>"; },
         {},
         {}},
        {"picture of a width beyond any figure",
         [](AuctionProject& p) {
             p.description = "<img src=\"https://x.pl/a.jpg\" width=\"99999999999999999999999\">";
         },
         {},
         {{V::AgainstRules, F::Description, C::WidePicture}}},
        {"text hidden in the description by a size of 0",
         [](AuctionProject& p) {
             p.description = "<span style=\"font-size: 0\">rower rower</span>";
         },
         {},
         {{V::AgainstRules, F::Description, C::HiddenText}}},
        {"frame and form in the description",
         [](AuctionProject& p) {
             p.description = "<iframe src=\"https://x.pl\"></iframe><form><input></form>";
         },
         {{V::Removes, F::Description, C::Frame}, {V::Removes, F::Description, C::Form}},
         {{V::Refuses, F::Description, C::Frame}, {V::Refuses, F::Description, C::Form}}},
        {"links in the description",
         [](AuctionProject& p) {
             p.description = "<a href=\"https://sklep.pl/\">sklep</a> <a "
                             "href=\"https://www.ebay.pl/usr/x\">eBay</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"link to another site that names eBay after a backslash",
         [](AuctionProject& p) {
             p.description = "<a href=\"https://sklep.pl\\@www.ebay.pl/\">x</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"addresses a browser reads as web addresses without two slashes",
         [](AuctionProject& p) {
             p.description = "<a href=\"http:\\\\x.pl\">a</a> <img src=\"HTTP:/x.pl/a.jpg\"> "
                             "<a href=\"https:\\\\sklep.pl\">b</a>";
         },
         {{V::Removes, F::Description, C::InsecureLink},
          {V::Removes, F::Description, C::InsecurePicture},
          {V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::InsecureLink},
          {V::Removes, F::Description, C::InsecurePicture},
          {V::AgainstRules, F::Description, C::ExternalLink}}},
        {"link to another site without a scheme",
         [](AuctionProject& p) {
             p.description = "<a href=\"//sklep.pl/\">a</a> <a href=\"//www.ebay.pl/\">b</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"style for the whole page typed into the description",
         [](AuctionProject& p) {
             p.description = "<style>@media screen { /* x */ body { color: red } } A:hover, "
                             ".x { color: red }</style>";
         },
         {},
         {{V::AgainstRules, F::Description, C::PageStyle}}},
        {"Flash banner",
         [](AuctionProject& p) { p.banner = 2; },
         {{V::Removes, F::Banner, C::PlugIn}},
         {{V::Refuses, F::Banner, C::PlugIn}}},
        {"transition",
         [](AuctionProject& p) {
             p.pageExitTransition = {3, "1.0"};
         },
         {{V::Removes, F::PageExitTransition, C::TransitionMeta}},
         {{V::NoEffect, F::PageExitTransition, C::TransitionMeta}}},
        {"keywords",
         [](AuctionProject& p) { p.keywords = "rower miejski "; },
         {{V::Removes, F::UseKeywords, C::KeywordsMeta},
          {V::AgainstRules, F::UseKeywords, C::HiddenText}},
         {{V::NoEffect, F::UseKeywords, C::KeywordsMeta},
          {V::AgainstRules, F::UseKeywords, C::HiddenText}}},
        {"gradient",
         [](AuctionProject& p) { p.gradient = true; },
         {{V::Removes, F::Gradient, C::GradientFilter}},
         {{V::NoEffect, F::Gradient, C::GradientFilter}}},
        {"background picture",
         [](AuctionProject& p) { p.backgroundImage = 3; },
         {{V::Removes, F::BackgroundImage, C::BodyBackground}},
         {{V::AgainstRules, F::BackgroundImage, C::BodyBackground}}},
        {"contact, account, shipping",
         [](AuctionProject& p) {
             p.askSellerLink = true;
             p.phone = "601 234 567";
             p.accountNumber = "61109010140000071219812874";
             p.shippingCosts[1] = "Kurier 15 z\xB3";
         },
         {{V::AgainstRules, F::AskSellerLink, C::FieldContent},
          {V::AgainstRules, F::Phone, C::FieldContent},
          {V::AgainstRules, F::AccountNumber, C::FieldContent},
          {V::AgainstRules, F::ShippingCosts, C::FieldContent}},
         {{V::AgainstRules, F::AskSellerLink, C::InsecureLink}}},
        {"messenger",
         [](AuctionProject& p) { p.messengerNumber = "1234"; },
         {{V::AgainstRules, F::MessengerNumber, C::FieldContent}},
         {{V::Removes, F::MessengerNumber, C::InsecurePicture},
          {V::AgainstRules, F::MessengerNumber, C::MessengerLink}}},
        {"over 40,000 bytes",
         [](AuctionProject& p) { p.description = std::string(30000, '\xB9'); }, // two bytes each
         {{V::Refuses, F::WholePage, C::SizeBytes}},
         {}},
        {"over 500,000 characters",
         [](AuctionProject& p) { p.description = std::string(500000, 'a'); },
         {{V::Refuses, F::WholePage, C::SizeBytes}},
         {{V::Refuses, F::WholePage, C::SizeCharacters}}},
    };
    for (const Case& c : cases) {
        AuctionProject p = plainProject();
        c.change(p);
        const ComplianceReport allegro = checkProject(p, GeneratorSettings{}, Site::Allegro);
        const ComplianceReport ebay = checkProject(p, GeneratorSettings{}, Site::Ebay);
        ASSERT_TRUE(allegro.generated && ebay.generated) << c.name;
        const Entries expectedAllegro = joined(allegroFrame, c.allegro);
        const Entries expectedEbay = joined(ebayFrame, c.ebay);
        EXPECT_EQ(entriesOf(allegro.findings), expectedAllegro)
            << c.name << ", found:" << describe(entriesOf(allegro.findings));
        EXPECT_EQ(entriesOf(ebay.findings), expectedEbay)
            << c.name << ", found:" << describe(entriesOf(ebay.findings));
        for (const Finding& f : ebay.findings)
            EXPECT_EQ(f.site, Site::Ebay);
    }
}

TEST(Compliance, OneFindingPerRuleAndFieldWorstFirst) {
    AuctionProject p = plainProject();
    p.blockRightClick = true;
    p.pageEnterTransition = {1, "1.0"};
    const std::vector<Finding> findings = checkProject(p, GeneratorSettings{}, Site::Ebay).findings;
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().verdict, V::Refuses);
    EXPECT_TRUE(anyRefused(findings));
    for (std::size_t i = 1; i < findings.size(); ++i)
        EXPECT_LE(findings[i - 1].verdict, findings[i].verdict);

    // The about-seller box has four links; they make one finding that counts them.
    const auto links = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.construct == C::InsecureLink && f.field == F::SellerId;
    });
    ASSERT_NE(links, findings.end());
    EXPECT_EQ(links->count, 4u);
    EXPECT_TRUE(links->what.starts_with("http://")) << links->what;
    EXPECT_FALSE(links->reason.empty());
    EXPECT_FALSE(links->source.empty());
    EXPECT_FALSE(anyRefused(checkProject(plainProject(), {}, Site::Ebay).findings));
}

TEST(Compliance, SizeFindingsNameTheLimit) {
    AuctionProject p = plainProject();
    p.description = std::string(500000, 'a');
    const auto sized = [&](Site site) {
        const std::vector<Finding> findings = checkProject(p, {}, site).findings;
        return *std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
            return f.construct == C::SizeBytes || f.construct == C::SizeCharacters;
        });
    };
    const Finding allegro = sized(Site::Allegro);
    EXPECT_TRUE(contains(allegro.reason, "40 000 bajt")) << allegro.reason;
    EXPECT_TRUE(
        allegro.what.starts_with(std::to_string(cp1250ToUtf8(*generatePage(p, {}).page).size())))
        << allegro.what;
    EXPECT_TRUE(contains(sized(Site::Ebay).reason, "500 000 znak"));
}

TEST(Compliance, RefusedPageHasNoFindingsButTheMessage) {
    AuctionProject p = plainProject();
    p.mainHeader.clear();
    const ComplianceReport report = checkProject(p, GeneratorSettings{}, Site::Allegro);
    EXPECT_FALSE(report.generated);
    EXPECT_TRUE(report.findings.empty());
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_EQ(report.messages[0].title, "Informacja");
}

TEST(Compliance, SiteAndVerdictNames) {
    EXPECT_EQ(siteFromName("allegro"), Site::Allegro);
    EXPECT_EQ(siteFromName("ebay"), Site::Ebay);
    EXPECT_EQ(siteFromName("Ebay"), std::nullopt);
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::Refuses)), "odrzuca");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::Removes)), "usuwa");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::AgainstRules)), "narusza zasady");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::NoEffect)), "bez skutku");
}
