// SPDX-License-Identifier: GPL-3.0-or-later
// The page for eBay: the design of the generated page without what eBay refuses or hides.
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "marketplace/HtmlTree.h"
#include "marketplace/PageScan.h"
#include "model/Cp1250.h"
#include "model/Text.h"

#include "test_generator_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

// Blanks joined into one, so that texts compare whatever the layout's spacing.
std::string collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The byte A0 is the no-break space in Windows-1250, so &nbsp; counts as a blank too. This
        // holds only for text already converted: in UTF-8 the same byte can be the second half of
        // a letter.
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
        // A blank is written only after something that is not a blank, so leading blanks vanish
        // and a run gives one: " a \t b" becomes "a b".
        if (!blank || (!out.empty() && out.back() != ' '))
            out.push_back(blank ? ' ' : c);
    }
    // At most one blank can be left at the end, and the trim takes it off.
    return std::string(trimAscii(out));
}

// The texts a reader sees, one per text node, in Windows-1250.
void visibleTexts(const GumboNode* node, std::vector<std::string>& texts) {
    if (node->type == GUMBO_NODE_TEXT) {
        // Gumbo has already decodedcharacter references, so &lt; arrives here as "<" and texts
        // compare as the reader sees them. A text of blanks alone collapses to nothing and is
        // skipped.
        if (std::string text = collapsed(utf8ToCp1250(node->v.text.text)); !text.empty())
            texts.push_back(std::move(text));
        return;
    }
    // Comments and whitespace nodes end here. Only an element may be read through v.element below,
    // as v is a union.
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const std::string name = tagName(node);
    // The whole subtree is passed over, so text inside such an element is not demanded of the page
    // for eBay.
    if (name == "script" || name == "style" || name == "head" || activeElement(name))
        return;
    // Text in a tiny font counts as hidden, together with all the element's children. Otherwise
    // the keywords hidden in the normal page would be demanded of the page for eBay, which leaves
    // them out.
    if (const GumboAttribute* style = findAttribute(node, "style");
        style != nullptr && setsTinyFont(style->value))
        return;
    const GumboVector& children = node->v.element.children;
    // Going through the children in order keeps the texts in document order.
    for (unsigned i = 0; i < children.length; ++i)
        visibleTexts(static_cast<const GumboNode*>(children.data[i]), texts);
}

// The nodes belong to the tree, which therefore has to live until the walk ends; the collected
// texts are copies.
std::vector<std::string> visibleTexts(const std::string& page) {
    const HtmlTree tree(page);
    std::vector<std::string> texts;
    visibleTexts(tree.root(), texts);
    return texts;
}

// A project of random boxes, options and description HTML, some of it refused by eBay.
AuctionProject randomProject(std::mt19937& random) {
    // The pieces are Windows-1250, like the project's fields, hence the conversion and the \x
    // escapes. Several are broken on purpose, such as a lone "<", a stray "</td></tr>" and a font
    // that is never closed, so that the rewrite also meets markup the parser has to repair.
    static const std::vector<std::string> pieces = {
        "Rower",
        utf8ToCp1250("żółć"),
        "<b>gruby</b>",
        "<br>",
        "&nbsp;",
        "&amp; &quot;",
        "<script>alert('x')</script>",
        "<img src=\"http://x.pl/a.jpg\">",
        "<img src=\"https://x.pl/b.jpg\" width=\"1200\" height=\"900\">",
        "<a href=\"http://x.pl/\">tu</a>",
        "<a href=\"https://sklep.pl/\">sklep</a>",
        "<a href=\"javascript:void(0)\">skrypt</a>",
        "<p onclick=\"x()\">akapit</p>",
        "<form><input name=q></form>",
        "<iframe src=\"https://x.pl\"></iframe>",
        "<table><tr><td>kom\xF3rka</td></tr></table>",
        "</td></tr>",
        "<font color=red>",
        "<",
        "<embed src=\"a.swf\">",
        "<marquee>ruch</marquee>",
        "<GALERIA>",
        "\r\n",
        "100% & 5 > 3"};
    // Pieces are drawn with repetition and joined without a separator, so neighbours can merge
    // into new markup: "<" followed by "Rower" gives the start of a tag, "<Rower".
    const auto text = [&](int count) {
        std::string t;
        for (int i = 0; i < count; ++i)
            t += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        return t;
    };
    // The generator is taken by reference, so each call moves it on. Adding, removing or
    // reordering calls below changes every project that follows.
    const auto chance = [&] {
        return std::bernoulli_distribution(0.5)(random);
    };
    AuctionProject p = startupProject();
    p.layout = std::uniform_int_distribution<int>(0, 3)(random);
    // The fixed word keeps the header from ever being empty. A project with an empty main header
    // gets no page, and the random test asserts that there is one.
    p.mainHeader = "Nag\xB3\xF3wek " + text(1);
    p.descriptionHeader = text(1);
    p.description = text(6);
    p.terms = chance() ? text(2) : "";
    p.phone = chance() ? "601 234 567" : "";
    p.messengerNumber = chance() ? "1234" : "";
    p.accountNumber = chance() ? "61109010140000071219812874" : "";
    p.shippingCosts = {chance() ? "Kurier 15" : "", "", chance() ? "Poczta 8" : "", ""};
    p.askSellerLink = chance();
    p.blockRightClick = chance();
    p.gradient = chance();
    p.insertGallery = chance();
    p.keywords = chance() ? "rower miejski " : "";
    // Both ends of the range are included, so this gives 18 values, 0 to 17. The ranges below work
    // the same way and have to follow the choices the program offers.
    p.banner = std::uniform_int_distribution<int>(0, 17)(random);
    p.backgroundImage = std::uniform_int_distribution<int>(0, 21)(random);
    p.pageEnterTransition.effect = std::uniform_int_distribution<int>(0, 25)(random);
    p.sellerId = 77;
    return p;
}

} // namespace

// Two properties are checked on each of 150 projects: the check finds nothing eBay refuses, and
// each text a reader sees on the normal page is also on the page for eBay.
TEST(EbayPage, RandomProjectsKeepTheirTextsAndNothingIsRefused) {
    // A fixed seed makes a failing run repeatable by its number. The distributions are not fixed
    // by the standard, so another standard library may draw other projects.
    std::mt19937 random(20260522);
    const GeneratorSettings settings{"https://obiekty.example.pl/", "http://x.pl/b.swf",
                                     "https://x.pl/tlo.gif"};
    for (int run = 0; run < 150; ++run) {
        const AuctionProject p = randomProject(random);
        const EbayPage ebay = generateEbayPage(p, settings);
        // Stops the whole test when there is no page, because the lines below dereference it.
        ASSERT_TRUE(ebay.page);
        const std::vector<Finding> findings = checkPage(*ebay.page, ebay.sources, Site::Ebay);
        for (const Finding& f : findings)
            EXPECT_NE(f.verdict, Verdict::Refuses) << "run " << run << ": " << cp1250ToUtf8(f.what)
                                                   << " in " << cp1250ToUtf8(fieldCaption(f.field));
        // These four must be gone whatever verdict the check gives them, so they are looked for by
        // construct and not by verdict.
        EXPECT_FALSE(std::any_of(findings.begin(), findings.end(),
                                 [](const Finding& f) {
                                     return f.construct == Construct::PageStyle ||
                                            f.construct == Construct::InsecureLink ||
                                            f.construct == Construct::InsecurePicture ||
                                            f.construct == Construct::HiddenText;
                                 }))
            << "run " << run;

        const std::string normal = *generatePage(p, settings).page;
        // The texts are joined because the rewrite may cut them into nodes differently: "a" and
        // "b" on the normal page are still found in one node "a b". The search goes one way only,
        // so extra text, order and number of repeats are not compared.
        std::string seen;
        for (const std::string& t : visibleTexts(*ebay.page))
            seen += t + " ";
        for (const std::string& t : visibleTexts(normal))
            EXPECT_NE(seen.find(t), std::string::npos) << "run " << run << ": " << cp1250ToUtf8(t);
        EXPECT_EQ(ebay.messages, generatePage(p, settings).messages);
    }
}

TEST(EbayPage, ColoursMoveOntoThePageAndWhatIsLeftOutIsReported) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    // Three pieces with three outcomes: the https link stays and gets its colour, the picture 800
    // wide becomes relative, and the http link loses its address but keeps its text.
    p.description = "<a href=\"https://sklep.pl/\">sklep</a> <img src=\"https://x.pl/a.jpg\" "
                    "width=\"800\" height=\"600\"> <a href=\"http://x.pl/\">stary</a>";
    const GeneratorSettings settings{"https://obiekty.example.pl/", "", ""};
    const EbayPage ebay = generateEbayPage(p, settings);
    ASSERT_TRUE(ebay.page);
    const std::string& page = *ebay.page;
    // The page is a single div that carries the background in its own style. The picture's address
    // is the first address of the settings followed by the file name.
    EXPECT_TRUE(
        page.starts_with("<div style=\"background-color: " + p.backgroundColor +
                         "; background-image: url('https://obiekty.example.pl/t5.gif');\">"))
        << page.substr(0, 120);
    EXPECT_TRUE(page.ends_with("</div>"));
    // Style elements are not allowed to stay, so the link colour has to be written into the link
    // itself.
    EXPECT_TRUE(contains(page, "<a href=\"https://sklep.pl/\" style=\"color: " + p.activeLinkColor +
                                   "; \">sklep</a>"));
    // Relative, and never wider than eBay allows (a 100 % picture would grow past 700 px).
    EXPECT_TRUE(contains(page, "<img src=\"https://x.pl/a.jpg\" style=\"width: 100%; max-width: "
                               "700px; height: auto\">"));
    EXPECT_TRUE(contains(page, " stary")); // the text of a left-out link stays
    for (const char* gone : {"<script", "<SCRIPT", "<meta", "<META", "<style", "<STYLE", "<object",
                             "<embed", "http://", "gg:", "Quillbee", "onmousedown"})
        EXPECT_FALSE(contains(page, gone)) << gone;

    // Field and construct must match in the same entry; a script reported under another field does
    // not count. The result is an iterator into ebay.leftOut, with its end meaning not found.
    const auto left = [&](PageField field, Construct construct) {
        return std::find_if(ebay.leftOut.begin(), ebay.leftOut.end(), [&](const LeftOut& l) {
            return l.field == field && l.construct == construct;
        });
    };
    EXPECT_NE(left(PageField::BlockRightClick, Construct::Script), ebay.leftOut.end());
    EXPECT_NE(left(PageField::Banner, Construct::PlugIn), ebay.leftOut.end());
    EXPECT_NE(left(PageField::PageEnterTransition, Construct::TransitionMeta), ebay.leftOut.end());
    EXPECT_NE(left(PageField::Description, Construct::InsecureLink), ebay.leftOut.end());
    EXPECT_NE(left(PageField::MessengerNumber, Construct::MessengerLink), ebay.leftOut.end());
    EXPECT_NE(left(PageField::UseKeywords, Construct::HiddenText), ebay.leftOut.end());
    // The seller's four links, each address once with its own count.
    std::size_t sellerLinks = 0;
    for (const LeftOut& l : ebay.leftOut)
        if (l.field == PageField::SellerId && l.construct == Construct::InsecureLink) {
            // Counts are added up, not entries, because a repeated address makes one entry: an
            // address used twice and two used once give three entries but a sum of 4.
            sellerLinks += l.count;
            EXPECT_TRUE(l.what.starts_with("http://")) << l.what;
        }
    EXPECT_EQ(sellerLinks, 4u);

    // The page for eBay knows where its pieces come from, like the generated page.
    EXPECT_EQ(fieldAt(ebay.sources, page.find("Tel. ")), PageField::Phone);
    // In the description the first "sklep" stands inside the href, so positions within attributes
    // must be traced to their field as well.
    EXPECT_EQ(fieldAt(ebay.sources, page.find("sklep")), PageField::Description);
    // Position 0 is the opening div, which begins with the background colour.
    EXPECT_EQ(fieldAt(ebay.sources, 0), PageField::BackgroundColor);
}

// Browsers decode character references, skip control characters and blanks before an address, and
// drop tabs and line breaks inside it. The rewrite has to judge the address after the same steps.
TEST(EbayPage, ScriptAddressesAreReadAsABrowserReadsThem) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    p.description = "<a href=\"java&#9;script:a()\">1</a> <a href=\"java\nscript:b()\">2</a> "
                    "<a href=\"&#1;JavaScript:c()\">3</a> <a href=\" ht&#10;tp://x.pl/\">4</a>";
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    std::string read; // tabs and line breaks left out, as a browser does in an address
    // Without this step a "java\nscript:" left on the page would slip past the plain search below.
    std::copy_if(ebay.page->begin(), ebay.page->end(), std::back_inserter(read),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    EXPECT_FALSE(contains(lowerAscii(read), "javascript:"));
    EXPECT_FALSE(contains(read, "x.pl"));
    const auto scripts =
        std::count_if(ebay.leftOut.begin(), ebay.leftOut.end(), [](const LeftOut& l) {
            return l.field == PageField::Description && l.construct == Construct::Script;
        });
    EXPECT_EQ(scripts, 3); // three different addresses, three entries
}

// The form's colours go into the page's styles; one that is not a colour goes nowhere.
TEST(EbayPage, ColoursThatAreNotColoursAreLeftOut) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    // Both values begin with a proper colour and go on after it, so a test of the beginning alone
    // would let them in. The value has to be a colour as a whole.
    p.backgroundColor = "#FFF; background: url(javascript:a())";
    p.activeLinkColor = "red;behavior:url(x.htc)";
    p.description = "<a href=\"https://sklep.pl/\">sklep</a>";
    p.backgroundImage = 0;
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    EXPECT_FALSE(contains(lowerAscii(*ebay.page), "javascript:")) << ebay.page->substr(0, 200);
    EXPECT_FALSE(contains(lowerAscii(*ebay.page), "behavior")) << ebay.page->substr(0, 200);
    for (const Finding& f : checkPage(*ebay.page, ebay.sources, Site::Ebay))
        EXPECT_NE(f.construct, Construct::ActiveStyle) << cp1250ToUtf8(f.what);
}

TEST(EbayPage, RepeatedPicturesAreCountedDifferentOnesListedApart) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    p.description = "<img src=\"http://x.pl/a.jpg\"><img src=\"http://x.pl/a.jpg\">"
                    "<img src=\"http://x.pl/b.jpg\">";
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    std::vector<std::pair<std::string, std::size_t>> pictures;
    // Other fields of the realistic project report entries of their own, so only those of the
    // description are compared.
    for (const LeftOut& l : ebay.leftOut)
        if (l.field == PageField::Description)
            pictures.emplace_back(l.what, l.count);
    // Comparing vectors also fixes the order: addresses are listed as they are first met.
    const std::vector<std::pair<std::string, std::size_t>> expected = {{"http://x.pl/a.jpg", 2},
                                                                       {"http://x.pl/b.jpg", 1}};
    EXPECT_EQ(pictures, expected);
}

TEST(EbayPage, PictureWideByItsStyleBecomesRelative) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    // The width is set only in the style and in capitals, so the rewrite has to read declarations
    // regardless of case. 900px is over 700, so width and height are replaced, while the border
    // stays in front.
    p.description =
        "<img src=\"https://x.pl/a.jpg\" style=\"border: 0; WIDTH: 900px; height:600px\">";
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    EXPECT_TRUE(contains(*ebay.page,
                         "<img src=\"https://x.pl/a.jpg\" style=\"border: 0; width: 100%; "
                         "max-width: 700px; height: auto\">"));
    for (const Finding& f : checkPage(*ebay.page, ebay.sources, Site::Ebay))
        EXPECT_NE(f.construct, Construct::WidePicture) << cp1250ToUtf8(f.what);
}

// The rewrite keeps a declaration only when it reads it whole and finds it safe: a piece it could
// not read (the fuzzer's "height: n><...;javascript:b()") moved to the front of the style, where
// the check reads the attribute as a script address.
TEST(EbayPage, RewrittenStyleKeepsOnlyDeclarationsItRead) {
    // In the second case the width is replaced, "vbscript:x" is dropped and only "color: red; "
    // remains. In the last one the comment and the backslash escape each cost their declaration,
    // but the padding after them is kept.
    const struct {
        const char* style;
        const char* kept; // before "width: 100%..."
    } cases[] = {
        {"width: 900px; height: n><x#1;javascript:b()", ""},
        {"width: 900px; vbscript:x; color: red", "color: red; "},
        {"width:900px;border:1px solid #000", "border:1px solid #000; "},
        {"width: 900px; background: url(javascript:a()); margin: 0", ""}, // dropped whole
        {"width: 900px; font-family: \"x\"; 9x: 1; a b: 1; :1; color:", ""},
        {"width: 900px; x: a/*b*/c; x: a\\62 c; padding: 2px", "padding: 2px; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        AuctionProject p = realisticProject(LeftColumnLayout);
        std::string style = c.style;
        // The style goes into a double-quoted attribute, which a bare quote would end early. The
        // step of 6 is the length of "&quot;".
        for (std::size_t at = 0; (at = style.find('"', at)) != std::string::npos; at += 6)
            style.replace(at, 1, "&quot;");
        p.description = "<img src=\"https://x.pl/a.jpg\" style=\"" + style + "\">";
        const EbayPage ebay = generateEbayPage(p, {});
        ASSERT_TRUE(ebay.page);
        // The match runs from the opening quote to the closing one, so anything kept beyond the
        // expected declarations makes it fail.
        EXPECT_TRUE(contains(*ebay.page, "<img src=\"https://x.pl/a.jpg\" style=\"" +
                                             std::string(c.kept) +
                                             "width: 100%; max-width: 700px; height: auto\">"))
            << ebay.page->substr(ebay.page->find("<img src=\"https://x.pl/a.jpg"), 160);
        for (const Finding& f : checkPage(*ebay.page, ebay.sources, Site::Ebay))
            EXPECT_NE(f.verdict, Verdict::Refuses) << cp1250ToUtf8(f.what);
    }
}

// SVG resources and media from addresses of their own: named by the check ("narusza zasady" on
// eBay), left out of the page for eBay; a reference inside the page ("#id") stays.
TEST(EbayPage, ExternalSvgResourcesAndMediaAreLeftOut) {
    // The external cases vary the spelling: capitals, quotes and blanks inside url(), an address
    // without a scheme, a style instead of an attribute. The last case shows that an https
    // background picture is not counted as an external resource.
    const struct {
        const char* description;
        bool external;
    } cases[] = {
        {"<svg><rect clip-path=\"url(https://evil.example/a.svg#c)\"/></svg>", true},
        {"<svg><rect fill=\"URL( 'https://evil.example/p.svg#p' )\"/></svg>", true},
        {"<svg><path marker-end=\"url(//evil.example/m.svg#m)\"/></svg>", true},
        {"<svg><path style=\"stroke: red; filter: url(https://evil.example/#f)\"/></svg>", true},
        {"<video src=\"https://evil.example/a.mp4\">film</video>", true},
        {"<audio><source src=\"https://evil.example/a.mp3\"></audio>", true},
        {"<svg><rect fill=\"url(#gradient)\" filter=\"url( #blur )\"/></svg>", false},
        {"<svg><rect fill=\"red\" style=\"background: url(https://x.pl/a.jpg)\"/></svg>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        AuctionProject p = realisticProject(LeftColumnLayout);
        p.description = c.description;
        // Counts the findings and also checks each one's field and verdict. The verdict depends on
        // the site: against the rules on eBay, removed on Allegro.
        const auto resources = [](const std::vector<Finding>& findings) {
            std::size_t count = 0;
            for (const Finding& f : findings)
                if (f.construct == Construct::ExternalResource) {
                    EXPECT_EQ(f.field, PageField::Description);
                    EXPECT_EQ(f.verdict,
                              f.site == Site::Ebay ? Verdict::AgainstRules : Verdict::Removes);
                    ++count;
                }
            return count;
        };
        // One resource gives one finding for each of the two sites, hence 2.
        EXPECT_EQ(resources(checkProject(p, {}, {Site::Allegro, Site::Ebay}).findings),
                  c.external ? 2u : 0u);
        const EbayPage ebay = generateEbayPage(p, {});
        ASSERT_TRUE(ebay.page);
        // Equality works both ways: a reference inside the page that is wrongly left out fails
        // just as an external one that stays.
        EXPECT_EQ(std::any_of(
                      ebay.leftOut.begin(), ebay.leftOut.end(),
                      [](const LeftOut& l) { return l.construct == Construct::ExternalResource; }),
                  c.external);
        EXPECT_EQ(resources(checkPage(*ebay.page, ebay.sources, Site::Ebay)), 0u);
        EXPECT_FALSE(contains(*ebay.page, "evil.example"));
    }
}

TEST(EbayPage, NestingUpToTheBoundIsWrittenDeeperIsRefused) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    std::string nested;
    for (int i = 0; i < 400; ++i)
        nested += "<span>";
    // The script sits inside the innermost span, which shows that the rewrite still filters at
    // that depth.
    p.description = nested + "<script>x()</script>";
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    EXPECT_TRUE(contains(*ebay.page, nested));
    EXPECT_FALSE(contains(*ebay.page, "<script>"));

    // The first 400 spans were never closed, so these nest inside them and the depth passes
    // 100000. The answer has to be a message and no page, not an exhausted stack.
    for (int i = 0; i < 100000; ++i)
        p.description += "<span>";
    const EbayPage refused = generateEbayPage(p, {});
    EXPECT_FALSE(refused.page);
    // Calling back() on an empty vector is undefined, so the test stops here if there is no
    // message.
    ASSERT_FALSE(refused.messages.empty());
    EXPECT_EQ(refused.messages.back().title, "Informacja");
    EXPECT_TRUE(contains(cp1250ToUtf8(refused.messages.back().text), "głębiej niż na 512 poziomów"))
        << cp1250ToUtf8(refused.messages.back().text);
}

// Text that shows as written, tags included, still shows so; what never shows is left out.
TEST(EbayPage, LiteralTextElementsShowTheirTextAsWritten) {
    AuctionProject p = realisticProject(LeftColumnLayout);
    // Browsers show xmp and plaintext with their tags as text, and show nothing of noembed and
    // noframes. HTML has no end tag for plaintext, so whatever follows may join its text; that is
    // why the check for "koniec" does not expect a </pre> right after it.
    p.description = "<xmp><b>gruby</b> & </xmp><noembed><i>x</i></noembed>"
                    "<noframes><u>y</u></noframes><plaintext><i>koniec</i>";
    const EbayPage ebay = generateEbayPage(p, {});
    ASSERT_TRUE(ebay.page);
    // Unlike xmp, pre has its content parsed, so the tags must be escaped to show as written.
    EXPECT_TRUE(contains(*ebay.page, "<pre>&lt;b&gt;gruby&lt;/b&gt; &amp; </pre>")) << *ebay.page;
    EXPECT_TRUE(contains(*ebay.page, "<pre>&lt;i&gt;koniec&lt;/i&gt;")) << *ebay.page;
    // The unclosed plaintext must not swallow the end of the page's own div.
    EXPECT_TRUE(ebay.page->ends_with("</div>"));
    std::string seen;
    for (const std::string& t : visibleTexts(*ebay.page))
        seen += t + " ";
    EXPECT_TRUE(contains(seen, "<b>gruby</b> &")) << seen;
    // A visible "&lt;" would mean that the text was escaped twice.
    EXPECT_FALSE(contains(seen, "&lt;")) << seen;
    EXPECT_FALSE(contains(seen, "<i>x</i>")) << seen;
}

TEST(EbayPage, RefusedProjectGivesNoPage) {
    AuctionProject p = realisticProject(RowLayout);
    // An empty main header is enough to refuse the project; the caller then gets one message and
    // no page.
    p.mainHeader.clear();
    const EbayPage ebay = generateEbayPage(p, {});
    EXPECT_FALSE(ebay.page);
    ASSERT_EQ(ebay.messages.size(), 1u);
    EXPECT_EQ(ebay.messages[0].title, "Informacja");
}
