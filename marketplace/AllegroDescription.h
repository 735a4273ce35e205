// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Allegro's structured ("sections") offer description: the converter from a project, the
// validator of Allegro's rules, and the JSON form Allegro takes. Every text here is UTF-8, as the
// JSON is; the project's Windows-1250 texts are converted on the way in.

#include "generator/PageSource.h"
#include "model/AuctionProject.h"
#include "model/ProjectField.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {
class HtmlTree;
}

namespace targomat::allegro {

enum class ItemType { Text, Image };

struct Item {
    ItemType type = ItemType::Text;
    std::string content; // TEXT: HTML of the allowed subset
    std::string url;     // IMAGE: the picture's address

    bool operator==(const Item&) const = default;
};

struct Section {
    std::vector<Item> items;

    bool operator==(const Section&) const = default;
};

struct Description {
    std::vector<Section> sections;
    std::vector<std::string> images; // every picture address once, in order of first use

    bool operator==(const Description&) const = default;
};

// Something the converter changed or left out.
struct Finding {
    PageField field = PageField::WholePage; // the box it came from; fieldCaptionUtf8 names it
    std::string text;                       // Polish, one line

    bool operator==(const Finding&) const = default;
};

// A part of the form that belongs in another tab of the offer than the description.
struct OtherTab {
    std::string title; // "O sprzedającym", "Dostawa i płatność", "Zwroty / Reklamacje / Gwarancja"
    std::string text; // plain text

    bool operator==(const OtherTab&) const = default;
};

// How an operation of marketplace/ ends. Every one reports the same way: its result holds the
// outcome and, unless it is Converted, a Polish `refusal`. Only running out of memory is thrown
// (std::bad_alloc), and ends the command with its message as everywhere in the program.
enum class Outcome {
    Converted,
    EmptyMainHeader, // the generator's rule: no main header, no description
    OverLimits,      // over Allegro's limits, or past what the program parses
    NotADescription, // JSON that is not a description of Allegro's shape
};

// A box of the form the conversion does not read (too large, nested too deep...; see
// marketplace/HtmlTree's pre-scan), and why, in Polish.
struct UnreadBox {
    PageField field = PageField::WholePage;
    std::string reason;

    bool operator==(const UnreadBox&) const = default;
};

struct Budget {
    std::size_t sections = 0;
    std::size_t bytes = 0; // of descriptionJson
    std::size_t images = 0;

    bool operator==(const Budget&) const = default;
};

struct Conversion {
    Outcome outcome = Outcome::Converted;
    std::optional<UnreadBox> unread; // then the outcome is OverLimits
    Description description;         // also filled when over the limits, so that it can be shown
    Budget budget;                   // budgetOf(description), once it is converted
    std::vector<Finding> findings;
    std::vector<OtherTab> otherTabs; // only the tabs that have something
    std::string refusal;             // Polish message when the outcome is not Converted
};

// Never changes the project. The settings are read for nothing today but keep the signature of
// generatePage.
Conversion convertProject(const AuctionProject& project, const GeneratorSettings& settings);

// For sending the description to an offer: with `pictureAddress` set, every picture that has an
// address stays in its place (http:// and local ones too, which the export leaves out), written
// under the address the function returns for the seller's one (trimmed, as written); no finding
// is made about its address. `boxes`, when set, receives the caption of the form's box each item
// came from, section by section.
// `pageTree`, when set, is the generated page of the project parsed, `pageSources` its ranges:
// the description is read from it instead of being parsed again (the check has parsed the page)
// where the page reads it as the description alone is read, so the result is the same.
struct ConversionOptions {
    std::function<std::string(const std::string& address)> pictureAddress;
    std::vector<std::vector<std::string>>* boxes = nullptr;
    const HtmlTree* pageTree = nullptr;
    const PageSources* pageSources = nullptr;
};
Conversion convertProject(const AuctionProject& project, const GeneratorSettings& settings,
                          const ConversionOptions& options);

// {"description":{"sections":[...]},"images":[...]}, compact.
std::string toJson(const Description& description);
// The compact JSON of "description" alone: what Allegro's size limit counts.
std::string descriptionJson(const Description& description);

Budget budgetOf(const Description& description);
// "sekcje 3/100 · 2 104/40 000 B · zdjęcia 2/16"
std::string budgetLine(const Budget& budget);

// The "Pozostałe zakładki" sheet: each tab's title, its text, a blank line between tabs.
std::string otherTabsSheet(const std::vector<OtherTab>& tabs);

struct ValidationFinding {
    std::string where; // "sekcja 3, element 2", or "opis" / "zdjęcia" for the whole
    std::string path;  // the same in Allegro's own terms: "description.sections[2].items[1]"
    std::string text;  // Polish
    // Allegro takes the description all the same (blanks it drops, keys it ignores).
    bool warning = false;

    bool operator==(const ValidationFinding&) const = default;
};
// Every breach of Allegro's rules, and warnings; no breach when Allegro takes the description.
std::vector<ValidationFinding> validate(const Description& description);
// "sekcja 3, element 2 (description.sections[2].items[1]): text"
std::string findingLine(const ValidationFinding& finding);
// True when some finding is a breach, not only a warning.
bool anyBreach(const std::vector<ValidationFinding>& findings);

// A description made elsewhere, as JSON of the shape toJson writes: Converted, or
// NotADescription with the reason when it is not JSON or not of that shape. Keys Allegro does not
// know are warnings.
struct ReadDescription {
    Outcome outcome = Outcome::Converted;
    Description description;
    std::string refusal;
    std::vector<ValidationFinding> warnings;
};
ReadDescription parseJson(std::string_view json);

} // namespace targomat::allegro
