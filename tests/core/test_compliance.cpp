// SPDX-License-Identifier: GPL-3.0-or-later
// What Allegro and eBay do with the page: for a change of the project, the set of findings per
// site, each naming the box of the form that caused it.
#include "marketplace/AllegroDescription.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "marketplace/Figures.h"
#include "marketplace/HtmlTree.h"
#include "model/Cp1250.h"

#include "test_generator_support.h"
#include "test_storage_support.h"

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
    // Starts from the startup project and switches off whatever would add findings of its own.
    // Each case below then changes one thing, and whatever goes beyond the two frame sets must
    // come from that change.
    AuctionProject p = startupProject();
    p.mainHeader = "Rower";
    p.descriptionHeader = "Opis";
    p.description = "Rower w dobrym stanie.";
    p.askSellerLink = false;
    p.phone.clear();
    p.messengerNumber.clear();
    p.accountNumber.clear();
    p.terms.clear();
    // Assigning an empty value clears all the shipping entries at once; one left filled would
    // count as field content on Allegro.
    p.shippingCosts = {};
    p.keywords.clear();
    p.blockRightClick = false;
    p.gradient = false;
    p.insertGallery = true;
    p.banner = 0;
    p.backgroundImage = 0;
    // The centred layout brings a script with it, as its case below shows, so the plain project
    // uses the left column.
    p.layout = LeftColumnLayout;
    return p;
}

Entries entriesOf(const std::vector<Finding>& findings) {
    Entries entries;
    // Keeps only verdict, box and construct. Site, count and text are dropped, so repeated
    // findings become one entry, and in a report for two sites equal findings of both fall
    // together.
    for (const Finding& f : findings)
        entries.insert({f.verdict, f.field, f.construct});
    return entries;
}

// The first set is taken by value, so the shared frame constants stay as they are.
Entries joined(Entries a, const Entries& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::string describe(const Entries& entries) {
    std::string text;
    // The names are CP1250 and are converted for the test's output. The construct appears as its
    // number in the enumeration, in the order of its declaration.
    for (const auto& [verdict, field, construct] : entries)
        text += "\n  " + cp1250ToUtf8(verdictName(verdict)) + " / " +
                cp1250ToUtf8(fieldCaption(field)) + " / " +
                std::to_string(static_cast<int>(construct));
    return text;
}

// What even the plain project gets on Allegro: free HTML is refused for the page as a whole, and
// the about-seller box counts as content that does not belong in a description.
const Entries allegroFrame = {
    {V::Refuses, F::WholePage, C::FreeHtml},
    {V::AgainstRules, F::SellerId, C::FieldContent},
};
// What the plain project gets on eBay. All of it is AgainstRules and none of it Refuses, which a
// later test uses to show that a plain page is not refused.
const Entries ebayFrame = {
    {V::AgainstRules, F::BackgroundColor, C::PageStyle},
    {V::AgainstRules, F::ActiveLinkColor, C::PageStyle},
    {V::AgainstRules, F::VisitedLinkColor, C::PageStyle},
    {V::AgainstRules, F::MainHeader, C::HiddenText},
    {V::AgainstRules, F::SellerId, C::InsecureLink},
};

// One row of the table: a change made to a fresh plain project, and the findings it must add for
// each site. An empty set claims that the change adds none.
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
             // The character references stand for a tab and a control character. Browsers drop a
             // tab inside an address and control characters in front of it, so both links still
             // run as javascript: and must be recognised as script.
             p.description =
                 "<a href=\"java&#9;script:x()\">a</a> <a href=\"&#1;javascript:y()\">b</a>";
         },
         {{V::Removes, F::Description, C::Script}},
         {{V::Refuses, F::Description, C::Script}}},
        {"picture in the terms",
         [](AuctionProject& p) {
             // One tag breaks several rules at once: an event handler, a picture over plain http
             // and a width of 900. The rules are reported side by side and not just the first one
             // met. Allegro adds that the terms box has content at all.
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
         {{V::Refuses, F::Description, C::ForeignPicture}},
         {}},
        {"picture of a width beyond any figure",
         [](AuctionProject& p) {
             // The width does not fit any integer type. It must count as too wide, not wrap around
             // to a small number or be passed over as unreadable.
             p.description = "<img src=\"https://x.pl/a.jpg\" width=\"99999999999999999999999\">";
         },
         {{V::Refuses, F::Description, C::ForeignPicture}},
         {{V::AgainstRules, F::Description, C::WidePicture}}},
        {"pictures on Allegro's servers, more than Allegro takes",
         [](AuctionProject& p) {
             // Seventeen pictures are one more than the sixteen Allegro takes. They are on
             // Allegro's own host, so the foreign picture rule stays out of it, and the number in
             // each address keeps them distinct.
             for (int i = 0; i < 17; ++i)
                 p.description +=
                     "<img src=\"https://a.allegroimg.com/original/" + std::to_string(i) + "\">";
         },
         {{V::Refuses, F::Description, C::PictureCount}},
         {}},
        {"text hidden in the description by a size of 0",
         [](AuctionProject& p) {
             // Text of size 0 is hidden from the buyer but still read by a search engine. Only
             // eBay's rules produce a finding for it.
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
             // One link leaves the site and one leads to eBay. Allegro removes such a link, while
             // eBay lets it be shown and calls it a breach of its rules.
             p.description = "<a href=\"https://sklep.pl/\">sklep</a> <a "
                             "href=\"https://www.ebay.pl/usr/x\">eBay</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"mail and ftp links, which never stay on eBay",
         [](AuctionProject& p) {
             // The host in both addresses looks like eBay's, but the scheme decides: neither opens
             // a page there. The capitals in FTP check that the scheme is compared without regard
             // to case.
             p.terms = "<a href=\"mailto:jan@ebay.pl\">list</a> <a href=\"FTP://ebay.pl/x\">x</a>";
         },
         {{V::AgainstRules, F::Terms, C::FieldContent}, {V::Removes, F::Terms, C::ExternalLink}},
         {{V::AgainstRules, F::Terms, C::ExternalLink}}},
        {"link to another site that names eBay after a backslash",
         [](AuctionProject& p) {
             p.description = "<a href=\"https://sklep.pl\\@www.ebay.pl/\">x</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"addresses a browser reads as web addresses without two slashes",
         [](AuctionProject& p) {
             // Browsers accept backslashes or a single slash after http: and https:. The first
             // address is thus an insecure link, the second an insecure picture despite its
             // capitals, and the third a link to another site. Together they give the three
             // entries below.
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
             // An address that starts with two slashes takes its scheme from the page around it,
             // but it still names a host and so can leave the site.
             p.description = "<a href=\"//sklep.pl/\">a</a> <a href=\"//www.ebay.pl/\">b</a>";
         },
         {{V::Removes, F::Description, C::ExternalLink}},
         {{V::AgainstRules, F::Description, C::ExternalLink}}},
        {"style for the whole page typed into the description",
         [](AuctionProject& p) {
             // The selectors for body and A:hover reach beyond the description. They have to be
             // found inside an @media block, after a CSS comment and in capitals.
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
             // The same setting gives two outcomes: Allegro removes the tag, while on eBay it
             // stays without doing anything.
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
             // Four boxes of the form are filled and Allegro objects to each under its own name.
             // eBay objects only to the link for asking the seller, because of its insecure
             // address.
             p.askSellerLink = true;
             p.phone = "601 234 567";
             p.accountNumber = "61109010140000071219812874";
             // The byte B3 is the letter ł in CP1250, the encoding of the project's texts, so the
             // entry reads "15 zł".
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
        // A fresh project for each row keeps one change from showing up in the next.
        AuctionProject p = plainProject();
        c.change(p);
        const ComplianceReport allegro = checkProject(p, GeneratorSettings{}, Site::Allegro);
        const ComplianceReport ebay = checkProject(p, GeneratorSettings{}, Site::Ebay);
        // Without a generated page there are no findings to compare, so the test stops here and
        // names the row.
        ASSERT_TRUE(allegro.generated && ebay.generated) << c.name;
        // The sets are compared for equality. A finding too many fails as surely as a missing one,
        // so a new rule that touches the plain page means extending the frame sets.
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

TEST(Compliance, OneFindingPerDistinctConstructWorstFirst) {
    AuctionProject p = plainProject();
    // The script block is refused by eBay and the transition has no effect there, so the list
    // holds verdicts from both ends of the scale for the order check.
    p.blockRightClick = true;
    p.pageEnterTransition = {1, "1.0"};
    const std::vector<Finding> findings = checkProject(p, GeneratorSettings{}, Site::Ebay).findings;
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().verdict, V::Refuses);
    EXPECT_TRUE(anyRefused(findings));
    // Relies on Verdict being declared from worst to mildest: a smaller value is the graver one.
    // Reordering the enumeration would break this check and the order of the list.
    for (std::size_t i = 1; i < findings.size(); ++i)
        EXPECT_LE(findings[i - 1].verdict, findings[i].verdict);

    // The about-seller box has four links to four different addresses: four findings.
    std::set<std::string> links;
    for (const Finding& f : findings)
        if (f.construct == C::InsecureLink && f.field == F::SellerId) {
            EXPECT_TRUE(f.what.starts_with("http://")) << f.what;
            // The addresses differ, so each link is a finding of its own, seen once. Equal
            // addresses would have been merged with a higher count.
            EXPECT_EQ(f.count, 1u) << f.what;
            EXPECT_FALSE(f.reason.empty());
            EXPECT_FALSE(f.source.empty());
            links.insert(f.what);
        }
    // A set, so four entries mean four different addresses and not one reported four times.
    EXPECT_EQ(links.size(), 4u);
    EXPECT_FALSE(anyRefused(checkProject(plainProject(), {}, Site::Ebay).findings));
}

// Each distinct construct of one rule in one box is a line of its own with its own count.
TEST(Compliance, DistinctConstructsOfOneRuleAreNamedEach) {
    // Findings are merged by what they name. For a handler that is the attribute, so onclick on
    // two elements gives one finding with count 2. For a link it is the whole address, so two
    // pages of one host give two findings.
    const struct {
        const char* description;
        Construct construct;
        std::vector<std::pair<std::string, std::size_t>> expected; // what, count
    } cases[] = {
        {"<img src=x onerror=alert(1)><b onclick=alert(2)>x</b>",
         C::EventAttribute,
         {{"onerror", 1}, {"onclick", 1}}},
        {"<b onclick=a()>x</b><i onclick=b()>y</i>", C::EventAttribute, {{"onclick", 2}}},
        {"<a href=\"https://a.example/1\">1</a><a href=\"https://a.example/2\">2</a>",
         C::ExternalLink,
         {{"https://a.example/1", 1}, {"https://a.example/2", 1}}},
        {"<a href=\"https://a.example/1\">1</a><a href=\"https://a.example/1\">again</a>",
         C::ExternalLink,
         {{"https://a.example/1", 2}}},
    };
    for (const auto& c : cases) {
        AuctionProject p = plainProject();
        p.description = c.description;
        // A vector and not a set, so the order of the findings and any repetition count as well.
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const Finding& f : checkProject(p, {}, Site::Ebay).findings)
            if (f.construct == c.construct && f.field == F::Description)
                found.emplace_back(f.what, f.count);
        EXPECT_EQ(found, c.expected) << c.description;
    }
}

TEST(Compliance, SizeFindingsNameTheLimit) {
    AuctionProject p = plainProject();
    // Half a million letters are over both limits, so each site has a size finding to look up.
    p.description = std::string(500000, 'a');
    // Returns the size finding of one site, whichever unit that site counts in: bytes for Allegro,
    // characters for eBay.
    const auto sized = [&](Site site) {
        const std::vector<Finding> findings = checkProject(p, {}, site).findings;
        return *std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
            return f.construct == C::SizeBytes || f.construct == C::SizeCharacters;
        });
    };
    const Finding allegro = sized(Site::Allegro);
    EXPECT_TRUE(contains(allegro.reason, "40 000 bajt")) << allegro.reason;
    // The figure Allegro's finding must show is that of the converted sections, the same one the
    // conversion reports. Taking the size of the page here would give a larger number.
    const std::size_t json = allegro::budgetOf(allegro::convertProject(p, {}).description).bytes;
    EXPECT_TRUE(allegro.what.starts_with(allegro::groupedFigure(json) + " B")) << allegro.what;
    const Finding ebay = sized(Site::Ebay);
    EXPECT_TRUE(contains(ebay.reason, "500 000 znak"));
    // For eBay the figure is the length of the page made for eBay, which differs from the ordinary
    // page.
    EXPECT_TRUE(ebay.what.starts_with(allegro::groupedFigure(generateEbayPage(p, {}).page->size())))
        << ebay.what;
}

// Each site's size is measured on what is pasted there, not on the page.
TEST(Compliance, SizesCountWhatEachSiteTakes) {
    const auto sizes = [](const AuctionProject& p) {
        Entries found;
        // Both sites are checked in one call. The entries can still be told apart, because
        // Allegro's limit gives SizeBytes and eBay's gives SizeCharacters.
        for (const Finding& f : checkProject(p, {}, {Site::Allegro, Site::Ebay}).findings)
            if (f.construct == C::SizeBytes || f.construct == C::SizeCharacters)
                found.insert({f.verdict, f.field, f.construct});
        return found;
    };
    // Every link gains a style on the page for eBay: the page is under eBay's limit, its page for
    // eBay over it.
    AuctionProject links = plainProject();
    // Each link is 15 characters long, so 14,000 of them make 210,000, well under 500,000. Only
    // the style added to each link takes the page for eBay over the limit. Allegro drops the links
    // and keeps some 14,000 letters, too few for its own limit.
    for (int i = 0; i < 14000; ++i)
        links.description += "<a href=/>x</a>";
    ASSERT_LT(generatePage(links, {}).page->size(), 500000u);
    ASSERT_GT(generateEbayPage(links, {}).page->size(), 500000u);
    EXPECT_EQ(sizes(links), (Entries{{V::Refuses, F::WholePage, C::SizeCharacters}}));
    // A quarter leaves about 3,500 links, and with them the page for eBay fits again. The cut may
    // fall inside a tag, which makes no difference to the sizes.
    links.description.resize(links.description.size() / 4);
    EXPECT_EQ(sizes(links), Entries{});

    // Formatting Allegro drops: the page is over 40,000 bytes, its sections are not.
    AuctionProject fonts = plainProject();
    // Each piece is 24 characters, so 3,000 of them make 72,000, of which only 3,000 letters
    // remain once the font tags are dropped.
    for (int i = 0; i < 3000; ++i)
        fonts.description += "<font color=red>a</font>";
    ASSERT_GT(generatePage(fonts, {}).page->size(), 40000u);
    EXPECT_EQ(sizes(fonts), Entries{});
}

// Constructs a browser runs, or that change the page outside the description: each found in the
// box it was typed into, and left out of the page for eBay, which a browser then reads with none
// of them.
TEST(Compliance, HostileConstructsAreFoundAndLeftOutOfThePageForEbay) {
    // The verdict expected from eBay is part of each row, since it differs between them; for
    // Allegro the test expects Removes throughout.
    struct Hostile {
        const char* html;
        Construct construct;
        Verdict ebay;
        bool listed =
            true; // named among what the page for eBay leaves out (a TEMPLATE never shows)
    };
    // Several rows depend on how a browser rereads markup: an element that ends earlier than it
    // seems to, a CSS escape such as e\78pression, or a tab inside javascript. A search for the
    // plain words would miss these.
    const std::vector<Hostile> cases = {
        {"<template shadowrootmode=\"open\"><b>x</b></template>", C::ShadowRoot, V::Refuses},
        {"<template><img src=x onerror=alert(1)></template>", C::EventAttribute, V::Refuses, false},
        {"<meta http-equiv=\"Refresh\" content=\"0;url=https://zly.example/\">", C::Refresh,
         V::Refuses},
        {"<svg></p><style><a id=\"</style><img src=1 onerror=alert(1)>\">", C::ParserTrick,
         V::Refuses},
        {"<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>", C::ParserTrick,
         V::Refuses},
        {"<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
         C::ParserTrick, V::Refuses},
        {"<span style=\"background: url( 'java\tscript:alert(1)')\">x</span>", C::ActiveStyle,
         V::Refuses},
        {"<span style=\"background:URL(data:text/html;base64,PHNjcmlwdD4=)\">x</span>",
         C::ActiveStyle, V::Refuses},
        {"<div style=\"width: e\\78pression(alert(1))\">x</div>", C::ActiveStyle, V::Refuses},
        {"<div style=\"BEHAVIOR: url(x.htc)\">x</div>", C::ActiveStyle, V::Refuses},
        {"<div style=\"-moz-binding: url(x.xml#y)\">x</div>", C::ActiveStyle, V::Refuses},
        {"<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>", C::DataAddress, V::Refuses},
        {"<img src=\"data:text/html,x\">", C::DataAddress, V::Refuses},
        {"<svg><a><animate attributeName=\"href\" values=\"javascript:alert(1)\"/><text>x</text>"
         "</a></svg>",
         C::Script, V::Refuses},
        {"<svg><set attributeName=\"xlink:href\" to=\"https://zly.example/\"/></svg>", C::Script,
         V::Refuses},
        {"<style>@import url(https://zly.example/x.css);</style>", C::OutsideChange,
         V::AgainstRules},
        {"<link rel=\"stylesheet\" href=\"https://zly.example/x.css\">", C::OutsideChange,
         V::AgainstRules},
        {"<base href=\"https://zly.example/\">", C::OutsideChange, V::AgainstRules},
    };
    // What the page for eBay must not contain after the cleaning. It is wider than the constructs
    // in the table, so a cleaning step that turned one kind into another would be noticed too.
    const std::set<Construct> active = {C::Script,      C::EventAttribute, C::Refresh,
                                        C::ShadowRoot,  C::ParserTrick,    C::ActiveStyle,
                                        C::DataAddress, C::PlugIn,         C::Form,
                                        C::Frame,       C::OutsideChange};
    for (const Hostile& c : cases) {
        // Both boxes take HTML, and the finding has to name the one that was filled, not just
        // report the construct somewhere on the page.
        for (const PageField field : {F::Description, F::Terms}) {
            AuctionProject p = plainProject();
            (field == F::Description ? p.description : p.terms) = c.html;
            const std::string name =
                std::string(c.html) + " in " + cp1250ToUtf8(fieldCaption(field));
            const ComplianceReport report =
                checkProject(p, {}, std::vector<Site>{Site::Allegro, Site::Ebay});
            // Looks for one finding that matches site, verdict, box and construct. Other findings
            // are allowed, unlike in the table test, because such markup often breaks more than
            // one rule and filled terms add one of their own on Allegro.
            const auto has = [&](Site site, Verdict verdict) {
                return std::any_of(report.findings.begin(), report.findings.end(),
                                   [&](const Finding& f) {
                                       return f.site == site && f.verdict == verdict &&
                                              f.field == field && f.construct == c.construct;
                                   });
            };
            EXPECT_TRUE(has(Site::Ebay, c.ebay))
                << name << ", found:" << describe(entriesOf(report.findings));
            EXPECT_TRUE(has(Site::Allegro, V::Removes))
                << name << ", found:" << describe(entriesOf(report.findings));

            const EbayPage ebay = generateEbayPage(p, {});
            ASSERT_TRUE(ebay.page) << name;
            // The list of things left out must name the box exactly when the row says so. For the
            // plain template it must stay silent, although the finding itself is still reported
            // above.
            EXPECT_EQ(std::any_of(ebay.leftOut.begin(), ebay.leftOut.end(),
                                  [&](const LeftOut& l) { return l.field == field; }),
                      c.listed)
                << name;
            // The cleaned page goes through the same check again. This ties the two halves
            // together: whatever the check can find of these constructs, the page for eBay must no
            // longer have.
            for (const Finding& f : checkPage(*ebay.page, ebay.sources, Site::Ebay))
                EXPECT_FALSE(active.contains(f.construct))
                    << name << ": " << cp1250ToUtf8(f.what) << "\n"
                    << *ebay.page;
        }
    }
}

// Too large, or nested so that the parser's work would grow with the square of its size: the
// check says so without parsing.
TEST(Compliance, PagesTooLargeOrTooDeepAreReportedUnparsed) {
    // 200,000 opening tags that are not closed nest inside each other and come to a million bytes.
    // The second project has 700,000 tags, 2,100,000 bytes, and is there for its size.
    AuctionProject deep = plainProject();
    for (int i = 0; i < 200000; ++i)
        deep.description += "<div>";
    AuctionProject large = plainProject();
    for (int i = 0; i < 700000; ++i)
        large.description += "<b>";
    for (const AuctionProject* p : {&deep, &large}) {
        const ComplianceReport report =
            checkProject(*p, {}, std::vector<Site>{Site::Allegro, Site::Ebay});
        // The page is still generated; only reading it back is declined. The report must therefore
        // have findings rather than the message of a refused project.
        ASSERT_TRUE(report.generated);
        const Entries found = entriesOf(report.findings);
        // Named after the box where the bound is passed, for both sites.
        EXPECT_TRUE(found.contains({V::Refuses, F::Description, C::Unparsed}) &&
                    found.contains({V::Refuses, F::WholePage, C::SizeCharacters}))
            << describe(found);
        // Unparsed once for each site, the character limit and the free HTML. The two Unparsed
        // entries are equal in `found`, which has no site, so the number is taken from the report.
        // The usual findings of the frame are absent because no tree was built.
        EXPECT_EQ(report.findings.size(), 4u) << describe(found); // the free HTML too
        const EbayPage ebay = generateEbayPage(*p, {});
        EXPECT_FALSE(ebay.page);
        // Must be an ASSERT, since back() on an empty vector is undefined.
        ASSERT_FALSE(ebay.messages.empty());
        EXPECT_TRUE(
            cp1250ToUtf8(ebay.messages.back().text).starts_with("Nie utworzono wersji dla eBay"));
    }
}

// Inside <select> libgumbo leaves out the tags Chromium's customisable select keeps (buttons,
// pictures): their handlers are named from the lexer's view, once, beside what the tree holds.
TEST(Compliance, HandlersHiddenInsideSelectAreNamed) {
    // The rows cover the ways the two views meet. A picture inside the list is seen only by the
    // lexer, the handler on an option by both and yet counted once, and the picture after the
    // closing tag lies outside the list. In the textarea the tag is mere text, so nothing is
    // expected.
    const struct {
        const char* description;
        std::vector<std::pair<std::string, std::size_t>> expected;
    } cases[] = {
        {"<select><img src=x onerror=alert(1)></select>", {{"onerror", 1}}},
        {"<select><option>a<img src=x onerror=alert(1)></option></select>", {{"onerror", 1}}},
        {"<select><button><img src=x ONERROR=a()></button></select>", {{"onerror", 1}}},
        {"<select><option onclick=a()>a</option></select>", {{"onclick", 1}}},
        {"<select></select><img src=x onerror=a()>", {{"onerror", 1}}},
        {"<select><textarea><img src=x onerror=a()></textarea></select>", {}},
    };
    for (const auto& c : cases) {
        AuctionProject p = plainProject();
        p.description = c.description;
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const Finding& f : checkProject(p, {}, Site::Ebay).findings)
            if (f.construct == C::EventAttribute && f.field == F::Description) {
                EXPECT_EQ(f.verdict, V::Refuses);
                // Names are compared in lower case, so ONERROR from the third row has to come back
                // as onerror.
                found.emplace_back(f.what, f.count);
            }
        EXPECT_EQ(found, c.expected) << c.description;
    }
}

// Each site is measured on what it gets: Allegro on the description box the sections are made of,
// eBay on the page (a few levels and some 10 kB more than the box); the check says what the
// conversion and the page for eBay say, with the same words and figure.
TEST(Compliance, EachSiteIsMeasuredOnWhatItGetsAsEveryOutputIs) {
    std::vector<std::pair<std::string, std::string>> cases; // name, description
    // Depths on both sides of the two limits. The page adds a few levels of its own, so there are
    // depths, such as 505, at which Allegro's box can be read and eBay's page cannot.
    for (int depth : {500, 501, 505, 506, 511, 512, 513, 520})
        cases.emplace_back("nested " + std::to_string(depth), repeated("<div>", depth) + "x");
    // The first size leaves room for the roughly 10 kB the page adds, so both sites can read it.
    // The others lie one below, at and one above the limit, where an error by one would show.
    for (std::size_t size :
         {MaxParsedBytes - 20000, MaxParsedBytes - 1, MaxParsedBytes, MaxParsedBytes + 1})
        cases.emplace_back(std::to_string(size) + " B", std::string(size, 'a'));
    for (const auto& [name, description] : cases) {
        SCOPED_TRACE(name);
        AuctionProject p = plainProject();
        p.description = description;
        const ComplianceReport report =
            checkProject(p, {}, std::vector<Site>{Site::Allegro, Site::Ebay});
        // Points into `report`, which has to outlive the pointer. A null pointer means that the
        // site's input was read, which is a valid outcome for many of the cases.
        const auto unparsed = [&](Site site) -> const Finding* {
            for (const Finding& f : report.findings)
                if (f.site == site && f.construct == C::Unparsed)
                    return &f;
            return nullptr;
        };

        const allegro::Conversion conversion = allegro::convertProject(p, {});
        const Finding* allegro = unparsed(Site::Allegro);
        // Checked in both directions: the check must report the site as unread exactly when the
        // conversion did. It is an ASSERT because the lines below use both values.
        ASSERT_EQ(allegro != nullptr, conversion.unread.has_value());
        if (allegro) {
            EXPECT_EQ(allegro->verdict, V::Refuses);
            EXPECT_EQ(allegro->field, conversion.unread->field);
            // The finding's text is CP1250 and the conversion's reason UTF-8, so one is converted
            // before they are compared.
            EXPECT_EQ(cp1250ToUtf8(allegro->what), conversion.unread->reason);
            EXPECT_NE(conversion.refusal.find(conversion.unread->reason), std::string::npos);
        }

        const EbayPage ebay = generateEbayPage(p, {});
        const Finding* refusedByEbay = unparsed(Site::Ebay);
        // For eBay, a page that was not made is the sign that the input could not be read.
        ASSERT_EQ(refusedByEbay != nullptr, !ebay.page);
        if (name == "nested 505") { // the page nests deeper than its description
            EXPECT_FALSE(allegro);
            EXPECT_TRUE(refusedByEbay);
        }
        if (refusedByEbay) {
            EXPECT_EQ(refusedByEbay->verdict, V::Refuses);
            // The message and the finding share one encoding, so the finding's words can be
            // searched for directly. The message may have more text around them.
            EXPECT_NE(ebay.messages.back().text.find(refusedByEbay->what), std::string::npos)
                << cp1250ToUtf8(ebay.messages.back().text);
        }
    }
}

// A hidden text nested in hidden text is one finding; no helper walks the tree by recursion.
TEST(Compliance, TinyFontAroundDeeplyNestedTextIsOneFinding) {
    // 301 open spans in all, each with size 0, around a single word. That is below the depth of
    // 505 at which the page for eBay is no longer read, so the tree is really walked.
    AuctionProject p = plainProject();
    p.description = "<span style=\"font-size:0\">";
    for (int i = 0; i < 300; ++i)
        p.description += "<span style=\"font-size:0\">";
    p.description += "ukryte";
    const std::vector<Finding> findings = checkProject(p, {}, Site::Ebay).findings;
    // The box is part of the condition because the plain page already has a hidden text finding,
    // for the main header.
    const auto hidden = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.field == F::Description && f.construct == C::HiddenText;
    });
    ASSERT_NE(hidden, findings.end());
    // Counted by text and not by span: one hidden word is one finding with count 1, however many
    // elements hide it.
    EXPECT_EQ(hidden->count, 1u);
    EXPECT_EQ(hidden->what, "ukryte");
}

TEST(Compliance, RefusedPageHasNoFindingsButTheMessage) {
    AuctionProject p = plainProject();
    // Without a main header no page is generated. The empty list of findings then means that
    // nothing was checked, not that nothing was wrong, so a caller has to look at `generated`
    // first.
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
    // Site names are matched exactly, capitals included; an unknown name gives an empty result
    // instead of a default site.
    EXPECT_EQ(siteFromName("Ebay"), std::nullopt);
    // The names are kept in CP1250 like the other texts of the program and are converted here for
    // comparison with UTF-8 literals.
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::Refuses)), "odrzuca");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::Removes)), "usuwa");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::AgainstRules)), "narusza zasady");
    EXPECT_EQ(cp1250ToUtf8(verdictName(V::NoEffect)), "bez skutku");
}
