// SPDX-License-Identifier: GPL-3.0-or-later
// Where each part of the page comes from: the narrowest recorded range at a text names the box
// or option of the form that put it there.
#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "model/Cp1250.h"

#include "test_generator_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

// Generates a page in each of four layouts and asks which form field the recognisable pieces of
// text belong to. A case pairs a text with the field expected where it first occurs, and
// expectFields looks that offset up in the recorded ranges. The same run is then used to compare
// FieldLookup with fieldAt at every offset and to check how the ranges lie to each other. Further
// tests hold the captions against the form's own file and look at a project that yields no ranges.
struct Expected {
    std::string text; // the first occurrence is looked up
    PageField field;
};

// Needs a run whose page is set; the caller asserts that first. Only the offset where a text
// begins is looked up, so a case picks an outer or inner range by where its text starts. A text
// that is not found ends this function but not the calling test, which goes on with its other
// checks.
void expectFields(const GeneratedPage& run, const std::vector<Expected>& cases, int layout) {
    const std::string& page = *run.page;
    for (const Expected& c : cases) {
        const std::size_t at = page.find(c.text);
        // Page text is Windows-1250, so it is turned into UTF-8 for the failure message.
        ASSERT_NE(at, std::string::npos) << cp1250ToUtf8(c.text) << " layout " << layout;
        EXPECT_EQ(fieldAt(run.sources, at), c.field)
            << cp1250ToUtf8(c.text) << " layout " << layout;
    }
}

} // namespace

TEST(PageSources, EveryBoxAndOptionNamesItsPieces) {
    for (int layout = 0; layout < 4; ++layout) {
        AuctionProject p = realisticProject(layout);
        p.blockRightClick = true;
        p.gradient = true;
        p.backgroundImage = 3;
        p.banner = 2;
        p.pageEnterTransition = {1, "1.0"};
        p.siteExitTransition = {5, "1.0"};
        // Switched off, unlike the options above: the case for this field looks for the GALERIA
        // text with the option unset.
        p.insertGallery = false;
        // The space at the end is kept in the page, and both klucz cases count on it.
        p.keywords = "klucz ";
        const GeneratedPage run = generatePage(p, exampleSettings());
        ASSERT_TRUE(run.page);
        // Some texts overlap on purpose. The description header with its opening bold tag starts
        // in Description; without the tag it starts in the narrower DescriptionHeader. In the same
        // way the bracket before klucz belongs to Description and the word itself to UseKeywords.
        expectFields(run,
                     {
                         {"Page-Enter", PageField::PageEnterTransition},
                         {"Site-Exit", PageField::SiteExitTransition},
                         {"NAME=\"Keywords\"", PageField::UseKeywords},
                         {"document.onmousedown", PageField::BlockRightClick},
                         {"<body background", PageField::BackgroundImage},
                         {"<STYLE>", PageField::Colors},
                         {"DXImageTransform", PageField::Gradient},
                         {"A:LINK {color: " + p.activeLinkColor, PageField::Colors},
                         {p.activeLinkColor + ";} .footer", PageField::ActiveLinkColor},
                         {p.visitedLinkColor + ";} .header-td-img", PageField::VisitedLinkColor},
                         {"<EMBED", PageField::Banner},
                         {p.mainHeader, PageField::MainHeader},
                         {"Quillbee", PageField::MainHeader},
                         {"my_page.php", PageField::SellerId},
                         {"email_to_user.php", PageField::AskSellerLink},
                         {"gg:" + p.messengerNumber, PageField::MessengerNumber},
                         {"Tel. " + p.phone, PageField::Phone},
                         {"<b>Numer konta</b>", PageField::AccountNumber},
                         {p.terms, PageField::Terms},
                         {"<b>Regulamin</b>", PageField::Terms},
                         {p.shippingCosts[2], PageField::ShippingCosts},
                         {"<b>" + p.descriptionHeader + "</b>", PageField::Description},
                         {p.descriptionHeader + "</b>", PageField::DescriptionHeader},
                         {p.description, PageField::Description},
                         {"<tt> <GALERIA> </tt>", PageField::InsertGallery},
                         {">klucz </font>", PageField::Description},
                         {"klucz </font>", PageField::UseKeywords},
                         {"<b>Kontakt</b>", PageField::Layout},
                     },
                     layout);
        EXPECT_EQ(fieldAt(run.sources, 0), PageField::WholePage); // the transitions' blank
        EXPECT_EQ(fieldAt(run.sources, run.page->size()), PageField::WholePage);
        // The lookup by pieces names every byte (and the end) as fieldAt does.
        const FieldLookup fields(run.sources);
        // ASSERT stops at the first difference instead of reporting one for each byte of the page.
        for (std::size_t at = 0; at <= run.page->size(); ++at)
            ASSERT_EQ(fields.at(at), fieldAt(run.sources, at)) << at << " layout " << layout;

        // Ranges lie in the page and never cross: two ranges are apart or one holds the other.
        for (const PageSource& a : run.sources) {
            // Ranges are half-open: an empty one would name no byte, and an end equal to the page
            // size is allowed.
            EXPECT_LT(a.begin, a.end);
            EXPECT_LE(a.end, run.page->size());
            for (const PageSource& b : run.sources) {
                // Ranges that touch are apart: 10-20 and 20-30 share no byte, while 10-20 and
                // 15-25 would fail both tests. A range compared with itself passes as nested.
                // Because of this rule the ranges around one byte lie inside one another, so the
                // narrowest is the innermost.
                const bool apart = a.end <= b.begin || b.end <= a.begin;
                const bool nested = (a.begin <= b.begin && b.end <= a.end) ||
                                    (b.begin <= a.begin && a.end <= b.end);
                EXPECT_TRUE(apart || nested)
                    << a.begin << '-' << a.end << " / " << b.begin << '-' << b.end;
            }
        }
    }
}

// A finding names its box with the caption the seller reads on the form ("Link odwiedzony:", not
// a misspelling of it).
TEST(PageSources, EveryBoxCaptionStandsOnTheForm) {
    std::ifstream file(TARGOMAT_TEST_DATA_DIR "/../../resources/forms/designerdialog.ui");
    ASSERT_TRUE(file);
    // Braces are needed here: with parentheses the line would declare a function.
    std::string form{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The form is XML and stores a quote as a six-character entity, while the captions hold the
    // plain sign.
    for (std::size_t at = 0; (at = form.find("&quot;", at)) != std::string::npos;)
        form.replace(at, 6, "\"");
    // WholePage is no single box, so the form need not carry its caption.
    for (const PageFieldName& name : PageFieldNames)
        if (name.field != PageField::WholePage) {
            EXPECT_NE(form.find(name.caption), std::string::npos) << name.caption;
        }
}

TEST(PageSources, RefusedPageHasNone) {
    AuctionProject p = realisticProject(0);
    // The empty main header is the one change to an otherwise filled project, and it is enough to
    // leave no ranges.
    p.mainHeader.clear();
    EXPECT_TRUE(generatePage(p, exampleSettings()).sources.empty());
}
