// SPDX-License-Identifier: GPL-3.0-or-later
// The validator of Allegro's sections description: every rule rejects what it must, with a finding
// that says where and what, and the example of Allegro's documentation passes.

#include "marketplace/AllegroDescription.h"
#include "marketplace/AllegroRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace targomat::allegro;

namespace {

Item text(std::string content) {
    return {ItemType::Text, std::move(content), {}};
}
Item image(std::string url) {
    return {ItemType::Image, {}, std::move(url)};
}
Description oneText(std::string content) {
    return {{{{text(std::move(content))}}}, {}};
}

std::string picture(int n) {
    return "https://a.allegroimg.com/original/11aa" + std::to_string(n) + "/p.jpg";
}

// The example of Allegro's documentation.
Description documentedExample() {
    Description d;
    d.images = {picture(1), picture(2)};
    d.sections.push_back({{text("<h1>Rower miejski</h1><p>Stan: <b>nowy</b>.</p>")}});
    d.sections.push_back(
        {{image(picture(1)), text("<h2>W zestawie</h2><ul><li>Błotniki</li></ul>")}});
    return d;
}

std::string findingsText(const std::vector<ValidationFinding>& findings) {
    std::string all;
    for (const ValidationFinding& f : findings)
        all += f.where + ": " + f.text + "\n";
    return all;
}

struct Reject {
    const char* name;
    std::function<Description()> make;
    const char* where;
    const char* finding; // a part of the finding's text
};

class ValidatorRejects : public ::testing::TestWithParam<Reject> {};

TEST_P(ValidatorRejects, WithAFindingThatSaysWhereAndWhat) {
    const Reject& row = GetParam();
    const std::vector<ValidationFinding> findings = validate(row.make());
    ASSERT_FALSE(findings.empty());
    bool found = false;
    for (const ValidationFinding& f : findings)
        found = found || (f.where == row.where && f.text.find(row.finding) != std::string::npos);
    EXPECT_TRUE(found) << "expected \"" << row.where << ": " << row.finding << "\" in\n"
                       << findingsText(findings);
}

const Reject rejects[] = {
    {"NestedList", [] { return oneText("<ul><li>a<ul><li>b</li></ul></li></ul>"); },
     "sekcja 1, element 1", "Znacznik <ul> w <li>; dozwolone są tam tylko: b, p."},
    {"Strong", [] { return oneText("<p><strong>x</strong></p>"); }, "sekcja 1, element 1",
     "Znacznik <strong> jest niedozwolony"},
    {"BoldAtTopLevel", [] { return oneText("<b>x</b>"); }, "sekcja 1, element 1",
     "Znacznik <b> na najwyższym poziomie tekstu; dozwolone są tam tylko: h1, h2, p, ul, ol."},
    {"ParagraphInParagraph", [] { return oneText("<p>a<p>b</p></p>"); }, "sekcja 1, element 1",
     "Znacznik <p> w <p>; dozwolone są tam tylko: b."},
    {"NamedEntity", [] { return oneText("<p>&trade;</p>"); }, "sekcja 1, element 1",
     "Encja &trade; jest niedozwolona"},
    {"Attribute", [] { return oneText("<p style=\"x\">a</p>"); }, "sekcja 1, element 1",
     "Znacznik <p> ma atrybuty"},
    {"BareAmpersand", [] { return oneText("<p>a & b</p>"); }, "sekcja 1, element 1",
     "Znak & poza encją"},
    {"BareLess", [] { return oneText("<p>a < b</p>"); }, "sekcja 1, element 1",
     "Znak < poza znacznikiem"},
    {"BareGreater", [] { return oneText("<p>a > b</p>"); }, "sekcja 1, element 1",
     "Znak > poza znacznikiem"},
    {"LineBreak", [] { return oneText("<p>a<br>b</p>"); }, "sekcja 1, element 1",
     "Znacznik <br> jest niedozwolony"},
    {"Heading3", [] { return oneText("<h3>a</h3>"); }, "sekcja 1, element 1",
     "Znacznik <h3> jest niedozwolony"},
    {"Table", [] { return oneText("<table><tr><td>a</td></tr></table>"); }, "sekcja 1, element 1",
     "Znacznik <table> jest niedozwolony"},
    {"EmptyParagraph", [] { return oneText("<p></p>"); }, "sekcja 1, element 1",
     "Pusty znacznik <p>."},
    {"BlankBold", [] { return oneText("<p>a<b> </b></p>"); }, "sekcja 1, element 1",
     "Pusty znacznik <b>."},
    {"TextAtTopLevel", [] { return oneText("<p>a</p>luźny"); }, "sekcja 1, element 1",
     "Tekst \"luźny\" na najwyższym poziomie tekstu"},
    {"BoldHoldsBold", [] { return oneText("<p><b>a<b>b</b></b></p>"); }, "sekcja 1, element 1",
     "Znacznik <b> w <b>; tam dozwolony jest tylko tekst."},
    {"Unclosed", [] { return oneText("<p>a"); }, "sekcja 1, element 1",
     "Niezamknięty znacznik <p>."},
    {"Misnested", [] { return oneText("<p><b>a</p></b>"); }, "sekcja 1, element 1",
     "Zamknięcie </p> przed zamknięciem <b>."},
    {"Comment", [] { return oneText("<p>a</p><!-- x -->"); }, "sekcja 1, element 1", "Komentarze"},
    {"UpperCaseTag", [] { return oneText("<P>a</P>"); }, "sekcja 1, element 1",
     "Znacznik <P> jest niedozwolony"},
    {"EmptyText", [] { return oneText(""); }, "sekcja 1, element 1", "Tekst jest pusty."},
    {"BadUtf8", [] { return oneText("<p>\xC5</p>"); }, "sekcja 1, element 1", "UTF-8"},
    {"TwoTexts",
     [] {
         Description d = oneText("<p>a</p>");
         d.sections[0].items.push_back(text("<p>b</p>"));
         return d;
     },
     "sekcja 1", "Sekcja ma dwa teksty"},
    {"ThreeItems",
     [] {
         Description d;
         d.images = {picture(1)};
         d.sections.push_back({{image(picture(1)), image(picture(1)), text("<p>a</p>")}});
         return d;
     },
     "sekcja 1", "Liczba elementów sekcji: 3"},
    {"NoSections", [] { return Description{}; }, "opis", "Opis nie ma żadnej sekcji"},
    {"HundredAndOneSections",
     [] {
         Description d;
         for (int i = 0; i < 101; ++i)
             d.sections.push_back({{text("<p>a</p>")}});
         return d;
     },
     "opis", "Liczba sekcji: 101; Allegro przyjmuje najwyżej 100."},
    {"FortyThousandAndOneBytes",
     [] {
         // {"sections":[{"items":[{"type":"TEXT","content":"<p>...</p>"}]}]} is 62 bytes.
         Description d = oneText("<p>" + std::string(40001 - 62, 'a') + "</p>");
         EXPECT_EQ(descriptionJson(d).size(), 40001u);
         return d;
     },
     "opis", "Rozmiar opisu: 40 001 B; Allegro przyjmuje najwyżej 40 000 B."},
    {"SeventeenPictures",
     [] {
         Description d;
         for (int i = 0; i < 17; ++i) {
             d.images.push_back(picture(i));
             d.sections.push_back({{image(picture(i))}});
         }
         return d;
     },
     "zdjęcia", "Liczba zdjęć: 17; Allegro przyjmuje najwyżej 16."},
    {"PictureMissingFromImages",
     [] {
         Description d = documentedExample();
         d.images.pop_back();
         d.images.erase(d.images.begin());
         return d;
     },
     "sekcja 2, element 1", "nie ma na liście zdjęć oferty"},
    {"PictureNotHttps",
     [] {
         Description d;
         d.images = {"http://example.invalid/a.jpg"};
         d.sections.push_back({{image(d.images[0])}});
         return d;
     },
     "zdjęcia", "nie zaczyna się od https://"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ValidatorRejects, ::testing::ValuesIn(rejects),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Validator, AcceptsTheDocumentedExampleAndEveryAllowedConstruct) {
    EXPECT_EQ(findingsText(validate(documentedExample())), "");

    Description d = oneText("<h1>A</h1><h2>B</h2><p>x <b>y</b> &amp; &lt; &gt; &nbsp; &quot; "
                            "&apos; &#322; &#x142; \" ' ł</p><ol><li><b>a</b> b</li>"
                            "<li><p>c</p><p>d</p></li></ol>\n<ul><li>e</li></ul>");
    d.images = {picture(1), picture(2)};
    d.sections.push_back({{image(picture(1)), image(picture(2))}});
    d.sections.push_back({{text("<p>t</p>"), image(picture(2))}});
    d.sections.push_back({{image(picture(2))}});
    EXPECT_EQ(findingsText(validate(d)), "");

    // The limits themselves are allowed.
    Description full;
    for (std::size_t i = 0; i < targomat::allegro::rules::MaxSections; ++i)
        full.sections.push_back({{text("<p>a</p>")}});
    EXPECT_EQ(findingsText(validate(full)), "");
    Description big = oneText("<p>" + std::string(40000 - 62, 'a') + "</p>");
    EXPECT_EQ(findingsText(validate(big)), "");
}

TEST(Validator, ReportsEveryBreachOfATextOnceAndNamesItsPlace) {
    Description d = documentedExample();
    d.sections[1].items[1].content = "<h3>a</h3><h3>b</h3><p style=x>c</p>";
    const std::vector<ValidationFinding> findings = validate(d);
    EXPECT_EQ(findingsText(findings),
              "sekcja 2, element 2: Znacznik <h3> jest niedozwolony; Allegro przyjmuje tylko: "
              "h1, h2, p, ul, ol, li, b.\n"
              "sekcja 2, element 2: Znacznik <p> ma atrybuty; Allegro nie przyjmuje żadnych "
              "atrybutów.\n");
}

TEST(Json, WritesCompactJsonInAllegrosShapeAndReadsItBack) {
    const Description d = documentedExample();
    const std::string json = toJson(d);
    EXPECT_EQ(
        json,
        R"({"description":{"sections":[{"items":[{"type":"TEXT","content":"<h1>Rower miejski</h1><p>Stan: <b>nowy</b>.</p>"}]},)"
        R"({"items":[{"type":"IMAGE","url":")" +
            picture(1) +
            R"("},{"type":"TEXT","content":"<h2>W zestawie</h2><ul><li>Błotniki</li></ul>"}]}]},)"
            R"("images":[")" +
            picture(1) + R"(",")" + picture(2) + R"("]})");
    EXPECT_EQ(descriptionJson(d), json.substr(15, json.find(R"(,"images")") - 15));
    const ReadDescription read = parseJson(json);
    EXPECT_EQ(read.outcome, Outcome::Converted);
    EXPECT_EQ(read.description, d);
    EXPECT_EQ(read.refusal, "");
    // Allegro's offer records list pictures as objects; "images" may be missing.
    const ReadDescription objects =
        parseJson(R"({"images":[{"url":"https://x/1"}],"name":"n","description":{"sections":[]}})");
    ASSERT_EQ(objects.outcome, Outcome::Converted);
    EXPECT_EQ(objects.description.images, std::vector<std::string>{"https://x/1"});
    EXPECT_EQ(parseJson(R"({"description":{"sections":[]}})").outcome, Outcome::Converted);
}

TEST(Json, RefusesWhatIsNotADescriptionWithAPolishMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "To nie jest poprawny JSON (UTF-8)."},
        {"[]", "Oczekiwano obiektu JSON z polem \"description\"."},
        {"{}", "Brak obiektu \"description\"."},
        {R"({"description":{"sections":{}}})", "Pole \"description.sections\" musi być tablicą."},
        {R"({"description":{"sections":[{"items":[{"type":"VIDEO"}]}]}})",
         "Pole \"description.sections[0].items[0].type\" musi mieć wartość \"TEXT\" albo "
         "\"IMAGE\"."},
        {R"({"description":{"sections":[{"items":[{"type":"TEXT","content":1}]}]}})",
         "Pole \"description.sections[0].items[0].content\" musi być tekstem."},
        {R"({"description":{"sections":[]},"images":[1]})",
         "Pole \"images[0]\" musi być adresem zdjęcia."},
    };
    for (const auto& [json, message] : cases) {
        const ReadDescription read = parseJson(json);
        EXPECT_EQ(read.outcome, Outcome::NotADescription) << json;
        EXPECT_EQ(read.refusal, message) << json;
    }
}

TEST(Budget, CountsSectionsBytesAndPicturesAndGroupsTheFigures) {
    const Description d = documentedExample();
    const Budget budget = budgetOf(d);
    EXPECT_EQ(budget, (Budget{2, descriptionJson(d).size(), 2}));
    EXPECT_EQ(budgetLine({3, 2104, 2}), "sekcje 3/100 · 2 104/40 000 B · zdjęcia 2/16");
    EXPECT_EQ(budgetLine({100, 999, 16}), "sekcje 100/100 · 999/40 000 B · zdjęcia 16/16");
    EXPECT_EQ(budgetLine({0, 1234567, 0}), "sekcje 0/100 · 1 234 567/40 000 B · zdjęcia 0/16");
}

} // namespace
