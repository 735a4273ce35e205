// SPDX-License-Identifier: GPL-3.0-or-later
// The converter from the form to Allegro's sections description: one fixture per rule, a
// realistic project, and the properties that hold for any input.

#include "generator/PageGenerator.h"
#include "marketplace/AllegroDescription.h"
#include "marketplace/HtmlTree.h"

#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "tools/InsertCommands.h"
#include "tools/Snippet.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <random>

using namespace targomat;
using namespace targomat::allegro;

namespace {

// The block that projectWith()'s main header "T" turns into. shape() cuts exactly these ten
// characters out of its result, so a change to that header must be made here as well, or each
// expected string in the table below stops matching.
const std::string Header = "<h1>T</h1>";

// Takes UTF-8 so that expected strings and input can be written alike in this source, and stores
// Windows-1250, the encoding in which the project holds its texts. The main header must not be
// blank, because a blank one is refused before any section is made.
AuctionProject projectWith(std::string_view descriptionUtf8) {
    AuctionProject p;
    p.mainHeader = "T";
    p.description = utf8ToCp1250(descriptionUtf8);
    // Each of these settings brings a finding of its own when it is on, as the list of captions in
    // EverythingElseGoesToTheOtherTabsOrIsReportedUnused shows. Off, they leave a test with what
    // its description causes.
    p.askSellerLink = p.gradient = p.blockRightClick = false;
    return p;
}

// Sections as "TEXT:<html>" and "IMAGE:url" items, " + " between items of a section, " | "
// between sections; the main header's block is left out of the first text.
std::string shape(const Description& d) {
    std::string out;
    for (const Section& section : d.sections) {
        // A non-empty result means that an earlier section has been written, so the separator
        // never stands at the start.
        if (!out.empty())
            out += " | ";
        for (std::size_t i = 0; i < section.items.size(); ++i) {
            const Item& item = section.items[i];
            out += i > 0 ? " + " : "";
            out += item.type == ItemType::Text ? "TEXT:" + item.content : "IMAGE:" + item.url;
        }
    }
    const std::string first = "TEXT:" + Header;
    // Only the header's characters go; the five of "TEXT:" stay. A project whose description
    // yields nothing therefore reads "TEXT:", and one that starts with a picture reads "TEXT: |
    // IMAGE:...", because the header still holds a text item in front of the picture.
    if (out.starts_with(first))
        out.erase(5, Header.size());
    return out;
}

// Gives the description's findings in the order the converter reports them, a line break after
// each, so that one string comparison checks wording, order and number together. Findings about
// other fields are passed over and need no mention in the expected notes.
std::string descriptionFindings(const Conversion& c) {
    std::string out;
    for (const Finding& f : c.findings)
        if (f.field == PageField::Description)
            out += f.text + "\n";
    return out;
}

// One row of the table: a description and what must come out of it. Null notes mean that the
// findings are not compared, not that there are none; a row that must produce no finding would
// need an empty string instead.
struct Rule {
    const char* name;
    const char* description;     // UTF-8
    const char* sections;        // shape()
    const char* notes = nullptr; // descriptionFindings(), when the row is about them
};

// The fixture carries no state; it exists to hand one Rule to each test instance, so that a broken
// rule fails under its own name and the other rows still run.
class ConverterRule : public ::testing::TestWithParam<Rule> {};

// Converts one row's description with default options, thus without a page tree, and compares the
// compact form of the sections. The result must also pass validate(), which holds the expected
// strings themselves to the rules for a description.
TEST_P(ConverterRule, GivesTheExpectedSections) {
    const Rule& rule = GetParam();
    const Conversion c = convertProject(projectWith(rule.description), {});
    // An assertion that ends the test: after a refusal the comparisons below would only add noise
    // to the refusal text printed here.
    ASSERT_EQ(c.outcome, Outcome::Converted) << c.refusal;
    EXPECT_EQ(shape(c.description), rule.sections);
    EXPECT_TRUE(validate(c.description).empty()) << toJson(c.description);
    if (rule.notes != nullptr) {
        EXPECT_EQ(descriptionFindings(c), rule.notes);
    }
}

// Pictures on Allegro's own server, which are kept without a note. An https address elsewhere is
// kept too but earns a finding, as ReportsWhatWasLeftOutOfTheDescription shows.
const std::string A1 = "https://a.allegroimg.com/original/1.jpg";
const std::string A2 = "https://a.allegroimg.com/original/2.jpg";

// Input, expected sections and, where given, notes. In PictureBetweenTexts, text a stands alone,
// picture 1 opens a section and takes text b beside it, picture 2 takes the next picture as its
// partner, and text c is left alone: four sections, none with more than two items. In the control
// character row the literal is split after \x01 because a hex escape swallows all hex digits that
// follow, so an adjoining b would become part of the number.
const Rule rules[] = {
    {"Paragraphs", "a<p>b</p>c", "TEXT:<p>a</p><p>b</p><p>c</p>"},
    {"Bold", "x <b>y</b> <strong>z</strong>", "TEXT:<p>x <b>y z</b></p>"},
    {"AdjacentBoldRunsJoin", "<b>a</b><strong>b</strong> c", "TEXT:<p><b>ab</b> c</p>"},
    {"LineBreakEndsTheParagraph", "a<br>b<br><br>c<br>", "TEXT:<p>a</p><p>b</p><p>c</p>"},
    {"HeadingsOneAndTwoKeptAsText", "<h1>A <b>b</b></h1><h2>B</h2>", "TEXT:<h1>A b</h1><h2>B</h2>"},
    {"LowerHeadingsBecomeBoldParagraphs", "<h3>x</h3><h6>y <i>z</i></h6>",
     "TEXT:<p><b>x</b></p><p><b>y z</b></p>"},
    {"InlineElementsGiveTheirText",
     "<font color=red>a</font> <span style=\"x\">b</span> <i>c</i> <u>d</u> <a "
     "href=\"http://x\">e</a> <marquee>f</marquee> <tt>g</tt>",
     "TEXT:<p>a b c d e f g</p>"},
    {"AlignmentIsABlock", "<p align=center>a</p><div align=right>b</div><center>c</center>",
     "TEXT:<p>a</p><p>b</p><p>c</p>"},
    {"TableRowBecomesOneParagraph",
     "<table><tr><td>Marka</td><td> Kross <br></td><td>b <b>c</b></td></tr>"
     "<tr><td></td><td>d</td></tr></table>",
     "TEXT:<p>Marka – Kross – b <b>c</b></p><p>d</p>",
     "Tabele zamienione na akapity, wiersz komórek z tekstem w jednym akapicie (\"Marka – "
     "Kross\"): tabela 1 (\"Marka – Kross – b c\").\n"},
    {"HeaderCellLabelsTheRow",
     "<table><tr><th>Marka </th><td>Kross</td><td>2024</td></tr><tr><th>A</th><th>B</th></tr>"
     "<tr><th><b>Waga</b></th><td><b>12 kg</b></td></tr></table>",
     "TEXT:<p><b>Marka:</b> Kross – 2024</p><p><b>A – B</b></p><p><b>Waga: 12 kg</b></p>"},
    // A layout table (one cell a row, or cells holding blocks) keeps the blocks of its cells.
    {"LayoutTablesKeepTheirBlocks",
     "<table><tr><td><p>a</p><p>b</p></td></tr><tr><td><ul><li>c</li></ul></td><td>d</td></tr>"
     "</table><table><tr><td>e</td><td><img src=https://a.allegroimg.com/original/1.jpg></td>"
     "</tr></table><table><tr><td> </td></tr></table>f",
     "TEXT:<p>a</p><p>b</p><ul><li>c</li></ul><p>d</p><p>e</p> | "
     "IMAGE:https://a.allegroimg.com/original/1.jpg + TEXT:<p>f</p>",
     "Tabele zamienione na akapity, wiersz komórek z tekstem w jednym akapicie (\"Marka – "
     "Kross\"): tabela 1 (\"a\"), tabela 2 (\"e\"), tabela 3 (bez tekstu).\n"},
    {"ContactTextNamedAndKept",
     "<p>Stan bardzo dobry.</p><p>Pisz: jan.kowalski@example.invalid lub dzwoń +48 600-100-200"
     "</p>Konto 61 1090 1014 0000 0712 1981 2874<ul><li>WYSYŁKA w 24 h, zwroty 14 dni</li>"
     "<li>Gwarancją objęte</li><li>Bezzwrotny 123 456 78</li></ul>",
     "TEXT:<p>Stan bardzo dobry.</p><p>Pisz: jan.kowalski@example.invalid lub dzwoń +48 "
     "600-100-200</p><p>Konto 61 1090 1014 0000 0712 1981 2874</p><ul><li>WYSYŁKA w 24 h, "
     "zwroty 14 dni</li><li>Gwarancją objęte</li><li>Bezzwrotny 123 456 78</li></ul>",
     "Akapit 2 (\"Pisz: jan.kowalski@example.invalid lub d…\") zawiera: adres e-mail, numer "
     "telefonu. Regulamin Allegro każe to podać w zakładce \"O sprzedającym\", nie w opisie; "
     "tekst pozostał w opisie.\n"
     "Akapit 3 (\"Konto 61 1090 1014 0000 0712 1981 2874\") zawiera: numer konta. Regulamin "
     "Allegro każe to podać w zakładce \"Dostawa i płatność\", nie w opisie; tekst pozostał w "
     "opisie.\n"
     "Akapit 4 (\"WYSYŁKA w 24 h, zwroty 14 dni\") zawiera: wysyłka, zwrot. Regulamin Allegro "
     "każe to podać w zakładce \"Dostawa i płatność\", \"Zwroty / Reklamacje / Gwarancja\", "
     "nie w opisie; tekst pozostał w opisie.\n"
     "Akapit 5 (\"Gwarancją objęte\") zawiera: gwarancja. Regulamin Allegro każe to podać w "
     "zakładce \"Zwroty / Reklamacje / Gwarancja\", nie w opisie; tekst pozostał w opisie.\n"},
    {"HiddenTextLeftOut",
     "a<span style=\"DISPLAY : none\">b</span><div hidden>c</div><p style=\"visibility:hidden\">"
     "d</p>e",
     "TEXT:<p>ae</p>",
     "Ukryty tekst (display:none, hidden) pominięty: Allegro nie przyjmuje ukrytego tekstu.\n"},
    {"ControlCharactersDropped",
     "a\x01"
     "b\x7F"
     "\u0081c\u0098\uFFFDd&#0;e",
     "TEXT:<p>abcde</p>",
     "Pominięto niewidoczne znaki sterujące i bajty, których Windows-1250 nie używa (na "
     "Allegro byłyby znakiem \"\uFFFD\").\n"},
    {"PictureSplittingANumberedListRestartsIt",
     "<ol><li>a</li><li>b<img src=https://a.allegroimg.com/original/1.jpg></li><li>c</li></ol>",
     "TEXT:<ol><li>a</li><li>b</li></ol> | IMAGE:https://a.allegroimg.com/original/1.jpg + "
     "TEXT:<ol><li>c</li></ol>",
     "Lista numerowana przedzielona zdjęciem: na Allegro numeracja po zdjęciu zaczyna się znowu "
     "od 1.\n"},
    {"RefusedPictureNotedOnce",
     "a<img src=http://x.invalid/a.jpg>b<img src=http://x.invalid/a.jpg>", "TEXT:<p>ab</p>",
     "Zdjęcie \"http://x.invalid/a.jpg\" pominięte: Allegro przyjmuje tylko adresy https://.\n"},
    {"NestedListsFlattened", "<ul><li>a<ul><li>b</li></ul>c</li><li>d</li></ul>",
     "TEXT:<ul><li>a</li><li>b</li><li>c</li><li>d</li></ul>"},
    {"ListItemParagraphs", "<ol><li>a</li><li><p>b</p>c<br>d</li></ol>",
     "TEXT:<ol><li>a</li><li><p>b</p><p>c</p><p>d</p></li></ol>"},
    {"BoldAndHeadingsInAListItem", "<ul><li><b>a</b> b</li><li><h2>c</h2></li></ul>",
     "TEXT:<ul><li><b>a</b> b</li><li><b>c</b></li></ul>"},
    {"ScriptsStylesCommentsDropped", "a<script>x()</script><style>p{}</style><!-- c -->b",
     "TEXT:<p>ab</p>"},
    {"UnclosedTagsAsABrowserShowsThem", "<b>a<p>b", "TEXT:<p><b>a</b></p><p><b>b</b></p>"},
    {"StrayEndTags", "a</b></li>b</p>c", "TEXT:<p>ab</p><p>c</p>"},
    {"BoldByStyle",
     "<font style=\"font-size: 12pt; font-weight: 700\">a</font> <span "
     "style=\"FONT-WEIGHT:bold\">b</span> <i style=\"font-weight: normal\">c</i>",
     "TEXT:<p><b>a b</b> c</p>"},
    {"MisnestedTags", "<b>a<i>b</b>c</i>", "TEXT:<p><b>ab</b>c</p>"},
    {"TableTextOutsideCellsComesFirst", "<table>x<tr><td>y</td><td>z</td></tr></table>",
     "TEXT:<p>x</p><p>y – z</p>"},
    {"CharactersEscapedAndEntitiesResolved", "&trade; &#322; &amp; &lt;x&gt; \"q\" & <",
     "TEXT:<p>™ ł &amp; &lt;x&gt; \"q\" &amp; &lt;</p>"},
    {"NoBreakSpaceKept", "a&nbsp;&nbsp;b", "TEXT:<p>a\u00A0\u00A0b</p>"},
    {"BlanksCollapse", "  a \r\n\t b  <b> c </b> ", "TEXT:<p>a b <b>c</b></p>"},
    {"EmptyBlocksNeverWritten", "<p></p><b> </b><ul><li></li></ul>&nbsp;<br><br><h2> </h2>",
     "TEXT:"},
    {"GalleryMarkerLeftOut", "a<br> <br> <tt> <GALERIA> </tt>b", "TEXT:<p>a</p><p>b</p>"},
    {"PictureBetweenTexts",
     "a<img src=\"https://a.allegroimg.com/original/1.jpg\">b<img "
     "src=\"https://a.allegroimg.com/original/2.jpg\"><img "
     "src=\"https://a.allegroimg.com/original/1.jpg\">c",
     "TEXT:<p>a</p> | IMAGE:https://a.allegroimg.com/original/1.jpg + TEXT:<p>b</p> | "
     "IMAGE:https://a.allegroimg.com/original/2.jpg + "
     "IMAGE:https://a.allegroimg.com/original/1.jpg | TEXT:<p>c</p>"},
    {"PictureInAListSplitsIt",
     "<ul><li>a<img src=https://a.allegroimg.com/original/1.jpg>b</li><li>c</li></ul>",
     "TEXT:<ul><li>a</li></ul> | IMAGE:https://a.allegroimg.com/original/1.jpg + "
     "TEXT:<ul><li>b</li><li>c</li></ul>"},
    {"PictureSchemeInLowerCase", "<img src=\" HTTPS://a.allegroimg.com/original/X.jpg \">",
     "TEXT: | IMAGE:https://a.allegroimg.com/original/X.jpg"},
    {"PictureNotHttpsLeftOut", "a<img src=\"http://x.invalid/a.jpg\">b<img>", "TEXT:<p>ab</p>"},
};

// The row's name becomes the test's name. GoogleTest accepts only letters, digits and underscores
// there and wants each name once, so a new row needs a unique name without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Rules, ConverterRule, ::testing::ValuesIn(rules),
                         [](const auto& row) { return std::string(row.param.name); });

// Separates the list of pictures from their places in the sections: the second use of A2 adds no
// entry to the list but still gets an item of its own. The three pictures pair up from the front,
// so the last one fills a section alone.
TEST(Converter, PicturesGoIntoTheListOnceInOrderOfFirstUse) {
    const Conversion c = convertProject(
        projectWith("<img src=" + A2 + "><img src=" + A1 + "><img src=" + A2 + ">"), {});
    EXPECT_EQ(c.description.images, (std::vector<std::string>{A2, A1}));
    EXPECT_EQ(shape(c.description), "TEXT: | IMAGE:" + A2 + " + IMAGE:" + A1 + " | IMAGE:" + A2);
}

// Fixes the order of the notes, which is not that of the input: the gallery marker comes last in
// the description and first in the report, then come the pictures one by one, then one line for
// each kind of change. The attribute line names align before color although color is met first,
// and it does not list the href and src of the link and the pictures.
TEST(Converter, ReportsWhatWasLeftOutOfTheDescription) {
    const Conversion c = convertProject(
        projectWith("<font color=red>a</font><a href=\"http://x\">b</a><script>s</script>"
                    "<h4>h</h4><i>i</i><p align=left>p</p>"
                    "<img src=\"http://x.invalid/a.jpg\"><img src=\"https://x.invalid/b.jpg\">"
                    "<GALERIA>"),
        {});
    EXPECT_EQ(descriptionFindings(c),
              "Znacznik <GALERIA> pominięty: Allegro pokazuje galerię zdjęć oferty samo.\n"
              "Zdjęcie \"http://x.invalid/a.jpg\" pominięte: Allegro przyjmuje tylko adresy "
              "https://.\n"
              "Zdjęcie \"https://x.invalid/b.jpg\" nie leży na serwerze Allegro: zostaje w "
              "JSON, ale Allegro odrzuci opis, dopóki zdjęcie nie trafi na Allegro; dodaj je do "
              "galerii oferty i wstaw adres skopiowany z galerii.\n"
              "Odnośniki zastąpione ich tekstem: Allegro nie przyjmuje linków w opisie.\n"
              "Skrypty i style pominięte.\n"
              "Nagłówki h3–h6 zamienione na pogrubione akapity: Allegro przyjmuje tylko "
              "nagłówki h1 i h2.\n"
              "Czcionki, kolory, wyrównanie i inne formatowanie zastąpione samym tekstem: "
              "Allegro ich nie przyjmuje.\n"
              "Atrybuty pominięte (align, color): Allegro nie przyjmuje atrybutów.\n");
    // Markup that passes through unchanged must give no note at all, or the seller would be told
    // of losses that did not happen.
    EXPECT_EQ(descriptionFindings(
                  convertProject(projectWith("<p>a <b>b</b></p><ul><li>c</li></ul>"), {})),
              "");
}

// Follows both headers through the converter, changing one project step by step; later steps rely
// on the header values set before them.
TEST(Converter, HeadersBecomeTextHeadingsAndABlankMainHeaderIsRefused) {
    AuctionProject p = projectWith("x");
    // Exercises several steps at once: outer blanks are trimmed, the double blank shrinks to one,
    // the bold tags give way to their text, the ampersand is resolved and escaped again, and the
    // numeric entity becomes a euro sign.
    p.mainHeader = utf8ToCp1250("  Rower <b>górski</b> &amp;  &#8364; ");
    p.descriptionHeader = utf8ToCp1250("Opis <i>roweru</i>");
    Conversion c = convertProject(p, {});
    ASSERT_EQ(c.outcome, Outcome::Converted);
    EXPECT_EQ(c.description.sections[0].items[0].content,
              "<h1>Rower górski &amp; €</h1><h2>Opis roweru</h2><p>x</p>");

    // A description header with nothing visible in it leaves no empty heading behind, and unlike a
    // blank main header it does not stop the conversion.
    p.descriptionHeader = " <b> </b> ";
    EXPECT_EQ(convertProject(p, {}).description.sections[0].items[0].content,
              "<h1>Rower górski &amp; €</h1><p>x</p>");

    // A picture in a header is left out, and said so.
    p.descriptionHeader = "<img src=\"https://a.allegroimg.com/original/1.jpg\">Opis";
    c = convertProject(p, {});
    EXPECT_EQ(c.description.sections[0].items[0].content,
              "<h1>Rower górski &amp; €</h1><h2>Opis</h2><p>x</p>");
    // The picture must be missing from the list too, since a header cannot show it and it would
    // otherwise count among the description's pictures.
    EXPECT_TRUE(c.description.images.empty());
    const auto headerFinding =
        std::find_if(c.findings.begin(), c.findings.end(),
                     [](const Finding& f) { return f.field == PageField::DescriptionHeader; });
    // Must end the test when nothing was found, because the next check dereferences the iterator.
    ASSERT_NE(headerFinding, c.findings.end());
    EXPECT_EQ(headerFinding->text,
              "Zdjęcie pominięte: nagłówek jest samym tekstem; wstaw zdjęcie w opisie przedmiotu.");

    // Blankness is judged by what is visible, so bold tags around a blank and a lone no-break
    // space count as empty, although a no-break space between letters is kept.
    for (const char* blank : {"", "   ", " \t", "<b> </b>", "&nbsp;"}) {
        p.mainHeader = blank;
        c = convertProject(p, {});
        EXPECT_EQ(c.outcome, Outcome::EmptyMainHeader) << blank;
        EXPECT_EQ(c.refusal, "Pole \"Nagłówek główny\" nie może być puste!");
        // This refusal leaves no sections, even though the project has a description that could be
        // converted. A refusal for exceeding a limit differs:
        // LimitsRefuseTheResultNamingTheLimitAndTheFigure still finds the sections filled in.
        EXPECT_TRUE(c.description.sections.empty());
    }
}

// The description is read from the page's own tree when the page reads it as the description
// alone is read, and parsed on its own otherwise: either way the result is the same, also where
// the page's markup around the box (a cell, a font, no doctype) would read it otherwise.
TEST(Converter, ReadFromThePageAsFromTheDescriptionAlone) {
    // Chosen for how they could act on markup around them: unclosed tags, comments and attributes
    // that would run on into the page, and stray end tags for a cell, a table or a font that would
    // close the page's own. A table row without its table is read differently inside a table than
    // alone. A few harmless ones stand between them.
    const char* descriptions[] = {
        "<p>Rower <b>miejski</b></p>\r\n<ul><li>rama<li>koła</ul>",
        "<p>akapit bez końca",
        "<b>pogrubione bez końca",
        "<div>blok bez końca",
        "<p>a<table><tr><td>b</td></tr></table>c",
        "<p><b>a<p>b",
        "x</font>y<b>z",
        "x</td></tr></table>y",
        "<tr><td>komórka</td></tr>",
        "<table><tr><td>a<td>b</table>po tabeli",
        "tekst <!-- komentarz bez końca",
        "<img src=\"https://a.allegroimg.com/a.jpg",
        "<font color=red>kolor</font> <i>i</i> <GALERIA>",
        "<style>p{}</style><script>x()</script>zwykły \xB9\xEA",
        "<select><option>a</select><textarea>b",
    };
    // The options keep bare pointers to the tree and to the page's sources. Both must outlive the
    // convertProject() call that uses them, which is why the callers hold page and tree in local
    // variables.
    const auto withPage = [](const GeneratedPage& page, const HtmlTree& tree) {
        ConversionOptions options;
        options.pageTree = &tree;
        options.pageSources = &page.sources;
        return options;
    };
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        const AuctionProject p = projectWith(description);
        const GeneratedPage page = generatePage(p, {});
        // The page may be missing from the result, and it is dereferenced on the next line.
        ASSERT_TRUE(page.page);
        const HtmlTree tree(*page.page);
        const Conversion fromPage = convertProject(p, {}, withPage(page, tree));
        const Conversion onItsOwn = convertProject(p, {});
        // Findings are compared as well as the description, since a different reading of the
        // markup could give the same text and yet report other losses.
        EXPECT_EQ(fromPage.outcome, onItsOwn.outcome);
        EXPECT_EQ(fromPage.description, onItsOwn.description) << toJson(fromPage.description);
        EXPECT_EQ(fromPage.findings, onItsOwn.findings);
    }

    // A plain description is taken from the page's tree, not parsed again: given the tree of a
    // page whose description differs (in the same bytes), the conversion shows the tree's.
    const AuctionProject typed = projectWith("<p>aaaa</p>");
    // Equal length matters here: both descriptions take eleven bytes, so the position recorded for
    // the description in the other page fits the typed one too. Had the converter parsed the typed
    // text after all, the left side would show aaaa and the comparison would fail.
    const GeneratedPage other = generatePage(projectWith("<p>bbbb</p>"), {});
    const HtmlTree otherTree(*other.page);
    EXPECT_EQ(shape(convertProject(typed, {}, withPage(other, otherTree)).description),
              shape(convertProject(projectWith("<p>bbbb</p>"), {}).description));
}

// Tries both sides of the bound of 512 levels with the same string: 500 nested spans convert to
// their text, then the string grows further and is refused.
TEST(Converter, NestingPastTheBoundIsRefusedWithoutParsing) {
    std::string html;
    for (int i = 0; i < 500; ++i)
        html += "<span>";
    Conversion c = convertProject(projectWith(html + "x"), {});
    ASSERT_EQ(c.outcome, Outcome::Converted);
    EXPECT_EQ(shape(c.description), "TEXT:<p>x</p>");

    // Adds to the 500 spans already there, so the second input is 100,500 levels deep, a depth at
    // which code that calls itself once a level could run out of stack.
    for (int i = 0; i < 100000; ++i)
        html += "<span>";
    c = convertProject(projectWith(html + "x"), {});
    ASSERT_EQ(c.outcome, Outcome::OverLimits);
    // Only the start of the message is fixed: the name of the field and the bound. Whatever advice
    // follows may change without touching this test.
    EXPECT_TRUE(c.refusal.starts_with("Opis dla Allegro nie został utworzony: pole \"Opis "
                                      "sprzedawanego przedmiotu\": znaczniki są zagnieżdżone "
                                      "głębiej niż na 512 poziomów"))
        << c.refusal;
    // back() on an empty vector is undefined, so the test has to stop here if no finding came. The
    // refusal is expected as the last finding and under the field that caused it, so that it can
    // be shown beside that field.
    ASSERT_FALSE(c.findings.empty());
    EXPECT_EQ(c.findings.back().field, PageField::Description);
}

TEST(Converter, WindowsTextsBecomeUtf8) {
    AuctionProject p = projectWith("");
    // Assigned as raw bytes, past utf8ToCp1250(), so that the converter's own decoding is tested
    // and not a round trip through the helper. One byte each for the Polish letters and the euro
    // sign must grow into two and three bytes of UTF-8.
    p.mainHeader = "\xAF\xF3\xB3w \x80"; // "Żółw €" in Windows-1250
    const Conversion c = convertProject(p, {});
    EXPECT_EQ(c.description.sections[0].items[0].content, "<h1>Żółw €</h1>");
}

// Goes past one limit at a time, so that the refusal names that limit with the figure reached and
// the figure allowed.
TEST(Converter, LimitsRefuseTheResultNamingTheLimitAndTheFigure) {
    std::string pictures;
    // Seventeen different addresses, one more than the sixteen allowed. They have to differ,
    // because repeated pictures are counted once.
    for (int i = 0; i < 17; ++i)
        pictures += "<img src=https://a.allegroimg.com/original/" + std::to_string(i) + ".jpg>";
    Conversion c = convertProject(projectWith(pictures), {});
    EXPECT_EQ(c.outcome, Outcome::OverLimits);
    EXPECT_EQ(c.refusal, "Opis przekracza ograniczenia Allegro: zdjęcia: 17 (najwyżej 16). "
                         "Skróć opis albo usuń część zdjęć.");
    // The same picture sixteen times over is one picture.
    std::string same;
    // Forty uses of one address make twenty sections of two pictures and one for the header, far
    // below the limit of 100, so the number of pictures alone decides here.
    for (int i = 0; i < 40; ++i)
        same += "<img src=" + A1 + ">";
    EXPECT_EQ(convertProject(projectWith(same), {}).outcome, Outcome::Converted);

    // Picture and text alternating: every pair one section.
    std::string sections;
    for (int i = 0; i < 100; ++i)
        sections += "<img src=" + A1 + ">t";
    c = convertProject(projectWith(sections), {});
    EXPECT_EQ(c.outcome, Outcome::OverLimits);
    // The header's text fills the first section and each of the 100 pairs one more, hence 101. It
    // also shows that the sections are still there after this kind of refusal.
    EXPECT_EQ(c.description.sections.size(), 101u);
    EXPECT_NE(c.refusal.find("sekcje: 101 (najwyżej 100)"), std::string::npos) << c.refusal;

    // The letters alone just reach the 40,000 bytes allowed; the 72 bytes on top are what is
    // written around them. Seventeen of those are the heading with its T and the paragraph tags,
    // so the size covers more than the text of the item.
    c = convertProject(projectWith(std::string(40000, 'x')), {});
    EXPECT_EQ(c.outcome, Outcome::OverLimits);
    EXPECT_NE(c.refusal.find("rozmiar: 40 072 B (najwyżej 40 000 B)"), std::string::npos)
        << c.refusal;
    // Long texts share one item: a large description does not use up the sections.
    EXPECT_EQ(c.description.sections.size(), 1u);
}

// Starts from startupProject() and not from projectWith(), so the settings which that helper turns
// off are reported here along with the ones set below.
TEST(Converter, EverythingElseGoesToTheOtherTabsOrIsReportedUnused) {
    AuctionProject p = startupProject();
    p.mainHeader = "T";
    p.phone = "600 100 200";
    p.messengerNumber = "12345";
    p.accountNumber = "12 3456 7890 1234 5678 9012 3456";
    // Blank entries between the filled ones must not leave empty lines in the sheet, and entities
    // are resolved because the sheet is plain text.
    p.shippingCosts = {utf8ToCp1250("Poczta - 10 zł"), "", "Kurier &amp; co", ""};
    // Line ends in the terms count, unlike those in the description, which collapse to a blank.
    // The br and the line end after "Gwarancja" each start a new line, the empty line stays,
    // numbered items get "1." and "2.", bulleted ones a hyphen, and the line end at the close adds
    // nothing.
    p.terms = utf8ToCp1250("Zwrot w ciągu <b>14 dni</b>.<br>Gwarancja\r\nroczna.\r\n\r\n"
                           "<ol><li>raz</li><li>dwa</li></ol><ul><li>trzy</li></ul>\r\n");
    p.banner = 3;
    p.backgroundImage = 2;
    p.useKeywords = true;
    p.pageExitTransition.effect = 4;
    const Conversion c = convertProject(p, {});
    // Compares the whole sheet, so the order of the tabs, the empty line between them and the
    // single line end at the close are all fixed.
    EXPECT_EQ(otherTabsSheet(c.otherTabs), "O sprzedającym\n"
                                           "Telefon: 600 100 200\n"
                                           "Gadu-Gadu: 12345\n"
                                           "\n"
                                           "Dostawa i płatność\n"
                                           "Numer konta: 12 3456 7890 1234 5678 9012 3456\n"
                                           "Koszt wysyłki:\n"
                                           "Poczta - 10 zł\n"
                                           "Kurier & co\n"
                                           "\n"
                                           "Zwroty / Reklamacje / Gwarancja\n"
                                           "Zwrot w ciągu 14 dni.\n"
                                           "Gwarancja\n"
                                           "roczna.\n"
                                           "\n"
                                           "1. raz\n"
                                           "2. dwa\n"
                                           "- trzy\n");
    // Checks which fields are reported and in what order, by caption and not by wording: first the
    // fields that move to another tab, then the settings that have no place in an offer.
    std::string fields;
    for (const Finding& f : c.findings)
        fields += std::string(fieldCaptionUtf8(f.field)) + "\n";
    EXPECT_EQ(fields, "Telefon\n"
                      "Gadu-Gadu\n"
                      "\"Zadaj pytanie sprzedającemu\"\n"
                      "Numer konta\n"
                      "Koszt wysyłki\n"
                      "Regulamin aukcji\n"
                      "Kolory\n"
                      "Obraz tła\n"
                      "Banner\n"
                      "Wejście na stronę\n"
                      "Układ strony\n"
                      "dodaj gradient\n"
                      "zablokuj prawy klawisz myszki\n"
                      "slowa kluczowe\n");
    // Nothing of the other tabs is in the description.
    const std::string json = toJson(c.description);
    // Pieces in plain ASCII, so a match cannot be missed through a difference in encoding. The
    // middle of the account number stands for the whole.
    for (const char* part : {"600 100 200", "12345", "3456", "Poczta", "Zwrot"})
        EXPECT_EQ(json.find(part), std::string::npos) << part;

    AuctionProject bare = projectWith("x");
    // Emptied explicitly so that no shipping cost can fill a tab; with nothing to move there must
    // be no tabs at all, not tabs without lines.
    bare.shippingCosts = {};
    EXPECT_TRUE(convertProject(bare, {}).otherTabs.empty());
    EXPECT_EQ(otherTabsSheet({}), "");
}

// A project as a seller builds it with the form's commands, the same in every layout.
TEST(Converter, RealisticProjectGivesTheExpectedJsonInEveryLayout) {
    AuctionProject p = startupProject();
    p.mainHeader = utf8ToCp1250("Rower miejski – damka, 28\"");
    p.description = utf8ToCp1250("Sprzedaję rower miejski w bardzo dobrym stanie.");
    appendLineBreak(p);
    appendAlignment(p, TextAlignment::Center);
    SnippetSettings bold;
    bold.text = utf8ToCp1250("Przebieg tylko 300 km!");
    bold.bold = true;
    bold.textColor = "#FF0000";
    bold.fontName = defaultEditorFont();
    appendEditorText(p, buildSnippet(bold).value(), false);
    appendImage(p, "https://a.allegroimg.com/original/11aa01/rower.jpg");
    p.description += utf8ToCp1250("W zestawie: <ul><li>błotniki</li><li>bagażnik <b>i "
                                  "koszyk</b></li></ul>");
    // The link must shrink to its text, and the picture after it must vanish because its address
    // is not https.
    appendLink(p, "http://example.invalid/", "Moje aukcje");
    appendImage(p, "http://example.invalid/stare.jpg");
    p.insertGallery = appendGalleryMarker(p);
    p.phone = "600100200";
    const std::string expected = targomat::testing::readBytes(
        std::filesystem::path(TARGOMAT_TEST_DATA_DIR) / "marketplace" / "realistic.json");
    // One project is converted four times with only the layout changed. The page is arranged
    // differently each time, but the description must not depend on it.
    for (int layout : {LeftColumnLayout, RowLayout, RightColumnLayout, CentredLayout}) {
        p.layout = layout;
        const Conversion c = convertProject(p, {});
        ASSERT_EQ(c.outcome, Outcome::Converted);
        // The stored file ends with a line end that toJson() does not write, so one is added
        // before the exact comparison.
        EXPECT_EQ(toJson(c.description) + "\n", expected) << "layout " << layout << "\n"
                                                          << toJson(c.description);
        EXPECT_TRUE(validate(c.description).empty());
    }
}

// ---- Properties over random inputs ----

// The text a browser shows for a fragment, without blanks, as an independent reading of the tree.
void visibleText(const GumboNode* node, std::string& out) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
        for (const char* c = node->v.text.text; *c != '\0'; ++c)
            out += *c;
        return;
    }
    // Drops comments and also nodes made of blanks only, which costs nothing because blanks are
    // removed from both sides before they are compared.
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE)
        return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        visibleText(static_cast<const GumboNode*>(children.data[i]), out);
}

// Blanks cannot be compared, since the converter collapses them and turns line breaks and blocks
// into paragraphs. Both sides go through this function, which leaves the characters and their
// order to be checked.
std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A no-break space takes two bytes in UTF-8. The extra increment skips the second one,
        // which would otherwise stay behind as half a character.
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r' &&
            text[i] != '\f')
            out += text[i];
    }
    return out;
}

std::string browserText(const std::string& cp1250) {
    GumboOptions options = kGumboDefaultOptions;
    // Parses the text as the content of a div, so it is read as part of a body and not as a
    // document of its own.
    options.fragment_context = GUMBO_TAG_DIV;
    const std::string html = cp1250ToUtf8(cp1250);
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    std::string text;
    visibleText(output->root, text);
    // Gumbo's nodes belong to this output and refer back to the parsed string, so the text is
    // copied out before the output is freed, and html stays alive until then.
    gumbo_destroy_output(&options, output);
    // A replacement mark (a malformed character) is dropped with a note.
    for (std::size_t at = text.find("\uFFFD"); at != std::string::npos; at = text.find("\uFFFD"))
        text.erase(at, 3);
    return withoutBlanks(text);
}

// The text of the description's items, tags removed and the six entities resolved.
std::string itemsText(const Description& d) {
    std::string text;
    for (const Section& section : d.sections)
        for (const Item& item : section.items) {
            const std::string& html = item.content;
            for (std::size_t i = 0; i < html.size(); ++i) {
                if (html[i] == '<') {
                    // Lands on the closing bracket, and the loop's own increment steps past it.
                    // The same is done with the semicolon of an entity below.
                    i = html.find('>', i);
                } else if (html[i] == '&') {
                    const std::size_t end = html.find(';', i);
                    const std::string name = html.substr(i + 1, end - i - 1);
                    // Only amp, lt and gt are resolved. Another name gives a question mark, a
                    // character none of the random pieces holds, so an unexpected entity makes the
                    // comparison fail and does not slip through.
                    text += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : "?";
                    i = end;
                } else {
                    text += html[i];
                }
            }
        }
    return withoutBlanks(text);
}

// The separators a table row gains ("a – b", "<b>a:</b> b"), which the random pieces never hold.
std::string withoutRowSeparators(std::string text) {
    // The search resumes at the place of the erasure and not after it, because the text behind has
    // moved up and may start with another dash.
    for (std::size_t at = text.find("–"); at != std::string::npos; at = text.find("–", at))
        text.erase(at, std::string_view("–").size());
    std::erase(text, ':');
    return text;
}

// Strings together pieces drawn with repetition and without regard to nesting, so tags end up
// unclosed, crossed or closed without having been opened. The result is in the project's encoding.
std::string randomHtml(std::mt19937& random, std::size_t pieces) {
    static const std::vector<std::string> parts = {
        "słowo",
        "Żółw",
        " ",
        "  \r\n",
        "&amp;",
        "&lt;",
        "&gt;",
        "&trade;",
        "&#322;",
        "&#8364;",
        "&nbsp;",
        "&",
        "<",
        ">",
        "\"",
        "'",
        "<b>",
        "</b>",
        "<strong>",
        "</strong>",
        "<i>",
        "</i>",
        "<p>",
        "</p>",
        "<p align=center>",
        "<br>",
        "<br/>",
        "<h1>",
        "</h1>",
        "<h2>",
        "</h2>",
        "<h3>",
        "</h3>",
        "<h5>",
        "</h5>",
        "<ul>",
        "</ul>",
        "<ol>",
        "</ol>",
        "<li>",
        "</li>",
        "<table>",
        "</table>",
        "<tr>",
        "</tr>",
        "<td>",
        "</td>",
        "<th>",
        "<div>",
        "</div>",
        "<font color=red>",
        "</font>",
        "<a href=\"http://x\">",
        "</a>",
        "<marquee>",
        "</marquee>",
        "<center>",
        "</center>",
        "<span>",
        "</span>",
        "<pre>",
        "</pre>",
        "<script>x<y</script>",
        "<style>p{}</style>",
        "<!-- c -->",
        "<GALERIA>",
        "<img src=\"https://a.allegroimg.com/original/1.jpg\">",
        "<img src=\"https://a.allegroimg.com/original/2.jpg\">",
        "<img src=\"HTTPS://a.allegroimg.com/original/4.jpg\">",
        "<img src=\"http://x/3.jpg\">",
        "<img>",
        "\xE9",
        "\x80",
        "x",
        "y",
        "1",
        "<tt>",
        "</tt>",
        "<u>",
        "<sup>"};
    // Both bounds of the distribution are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
    std::string html;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string& part = parts[pick(random)];
        // Pieces that start with a tag, an entity or a blank are plain ASCII and are the same in
        // both encodings. A new piece of that kind with Polish letters would be left in UTF-8 by
        // this test. front() also requires that no piece is empty.
        html += part.front() == '<' || part.front() == '&' || part.front() == ' '
                    ? part
                    : utf8ToCp1250(part);
    }
    return html;
}

// Compares two independent readings of the same input: the converter's items stripped back to
// text, and the text Gumbo's tree shows. Equality means that no visible character was lost,
// doubled or moved; validate() then checks the form of the result.
TEST(ConverterProperty, EveryVisibleCharacterArrivesInOrderAndTheResultIsValid) {
    // The fixed seed makes a failure repeatable with the same standard library; the distribution
    // may draw differently in another one. A change to the list of pieces changes the inputs as
    // well.
    std::mt19937 random(20240815);
    for (int round = 0; round < 2000; ++round) {
        AuctionProject p;
        // The leading H keeps the header visible whatever the pieces are; without it some rounds
        // would be refused for an empty main header.
        p.mainHeader = "H" + randomHtml(random, 3);
        p.descriptionHeader = randomHtml(random, 3);
        // Lengths run from 2 pieces in round 0 to 61 in round 59 and then start again, so short
        // inputs, which are easier to read when they fail, come up throughout.
        p.description = randomHtml(random, 2 + static_cast<std::size_t>(round % 60));
        const Conversion c = convertProject(p, {});
        // Refusals cannot be expected here: 61 pieces stay far below the bound on nesting, and the
        // pieces offer only three different https pictures against the sixteen allowed. Longer
        // inputs or more addresses would put that in question.
        ASSERT_EQ(c.outcome, Outcome::Converted) << p.description;
        // The fields are parsed apart, so a tag left open in one cannot reach into the next, and
        // joined in the order in which the converter writes them.
        const std::string expected = browserText(p.mainHeader) + browserText(p.descriptionHeader) +
                                     browserText(p.description);
        ASSERT_EQ(withoutRowSeparators(itemsText(c.description)), expected) << p.description;
        const std::vector<ValidationFinding> findings = validate(c.description);
        ASSERT_TRUE(findings.empty())
            << p.description << "\n"
            << findings.front().where << ": " << findings.front().text << "\n"
            << toJson(c.description);
    }
}

} // namespace
