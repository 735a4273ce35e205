// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON form of a sections description, its size budget and the other tabs' sheet.

#include "marketplace/AllegroDescription.h"
#include "marketplace/AllegroRules.h"
#include "marketplace/Figures.h"

#include <nlohmann/json.hpp>

namespace targomat::allegro {
namespace {

using Json = nlohmann::ordered_json;

// Builds the object that both toJson and descriptionJson write, so the size counted is that of the
// text actually sent. The ordered JSON type keeps keys as inserted, so "type" comes before
// "content" or "url". Only the field that matches the item's type is written; the other is
// dropped.
Json sectionsJson(const Description& description) {
    Json sections = Json::array();
    for (const Section& section : description.sections) {
        Json items = Json::array();
        for (const Item& item : section.items) {
            if (item.type == ItemType::Text)
                items.push_back({{"type", "TEXT"}, {"content", item.content}});
            else
                items.push_back({{"type", "IMAGE"}, {"url", item.url}});
        }
        // The double braces make an object with one key, {"items":[...]}; with single braces the
        // library would build the array ["items",[...]].
        sections.push_back({{"items", std::move(items)}});
    }
    return {{"sections", std::move(sections)}};
}

// Compact, UTF-8 as it is; a malformed byte (only in a description made elsewhere) becomes
// U+FFFD rather than an exception.
std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// "images" is written even when the list is empty, as [].
std::string toJson(const Description& description) {
    Json images = Json::array();
    for (const std::string& image : description.images)
        images.push_back(image);
    return dump(Json{{"description", sectionsJson(description)}, {"images", std::move(images)}});
}

std::string descriptionJson(const Description& description) {
    return dump(sectionsJson(description));
}

// Bytes are measured by serializing the whole description, so markup and escapes count: a quote
// inside a text takes 2 bytes, and a description without sections already takes 15,
// {"sections":[]}. Pictures are counted from the images list, not from the items, so that list
// must be filled beforehand.
Budget budgetOf(const Description& description) {
    return {description.sections.size(), descriptionJson(description).size(),
            description.images.size()};
}

std::string budgetLine(const Budget& budget) {
    return "sekcje " + groupedFigure(budget.sections) + "/" + groupedFigure(rules::MaxSections) +
           " · " + groupedFigure(budget.bytes) + "/" + groupedFigure(rules::MaxBytes) +
           " B · zdjęcia " + groupedFigure(budget.images) + "/" + groupedFigure(rules::MaxImages);
}

std::string otherTabsSheet(const std::vector<OtherTab>& tabs) {
    std::string sheet;
    for (const OtherTab& tab : tabs) {
        // Tabs A with "x" and B with "y" give "A\nx\n\nB\ny\n": each text ends its own line, and
        // this newline adds the blank one between.
        if (!sheet.empty())
            sheet += '\n';
        sheet += tab.title + "\n" + tab.text;
        // The emptiness test must come first, as back() on an empty string is undefined; the
        // title's newline has then already ended the line.
        if (!tab.text.empty() && tab.text.back() != '\n')
            sheet += '\n';
    }
    return sheet;
}

// Checks shape only and stops at the first mismatch, returning an empty description with the
// reason; limits and HTML are left to validate. Unknown keys are ignored.
ReadDescription parseJson(std::string_view text) {
    const auto shape = [](const std::string& message) {
        return ReadDescription{Outcome::NotADescription, {}, message};
    };
    // The false turns off parse exceptions, so bad syntax or invalid UTF-8 yields a discarded
    // value, tested next.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return shape("To nie jest poprawny JSON (UTF-8).");
    if (!json.is_object())
        return shape("Oczekiwano obiektu JSON z polem \"description\".");
    const auto descriptionAt = json.find("description");
    // The end test must precede the dereference; the checks below keep the same order.
    if (descriptionAt == json.end() || !descriptionAt->is_object())
        return shape("Brak obiektu \"description\".");
    const auto sectionsAt = descriptionAt->find("sections");
    if (sectionsAt == descriptionAt->end() || !sectionsAt->is_array())
        return shape("Pole \"description.sections\" musi być tablicą.");

    Description description;
    for (std::size_t i = 0; i < sectionsAt->size(); ++i) {
        const Json& section = (*sectionsAt)[i];
        // Indexes in messages count from zero, as in "description.sections[0].items[2].type".
        const std::string path = "description.sections[" + std::to_string(i) + "]";
        const auto itemsAt = section.is_object() ? section.find("items") : section.end();
        if (!section.is_object() || itemsAt == section.end() || !itemsAt->is_array())
            return shape("Pole \"" + path + ".items\" musi być tablicą.");
        // This reference stays valid because sections grows again only in the next round.
        Section& out = description.sections.emplace_back();
        for (std::size_t j = 0; j < itemsAt->size(); ++j) {
            const Json& item = (*itemsAt)[j];
            const std::string itemPath = path + ".items[" + std::to_string(j) + "]";
            const auto typeAt = item.is_object() ? item.find("type") : item.end();
            if (typeAt == item.end() || !typeAt->is_string() ||
                (*typeAt != "TEXT" && *typeAt != "IMAGE"))
                return shape("Pole \"" + itemPath + ".type\" musi mieć wartość \"TEXT\" albo " +
                             "\"IMAGE\".");
            const bool isText = *typeAt == "TEXT";
            const char* key = isText ? "content" : "url";
            const auto valueAt = item.find(key);
            if (valueAt == item.end() || !valueAt->is_string())
                return shape("Pole \"" + itemPath + "." + key + "\" musi być tekstem.");
            Item& parsed = out.items.emplace_back();
            // The field not used by this type stays empty, even if the JSON carries both keys.
            parsed.type = isText ? ItemType::Text : ItemType::Image;
            (isText ? parsed.content : parsed.url) = valueAt->get<std::string>();
        }
    }
    // Allegro's offer lists pictures as addresses; its offer records also as {"url": ...}.
    if (const auto imagesAt = json.find("images"); imagesAt != json.end()) {
        // A missing "images" is accepted and leaves the list empty, but a null one is refused.
        if (!imagesAt->is_array())
            return shape("Pole \"images\" musi być tablicą.");
        for (std::size_t i = 0; i < imagesAt->size(); ++i) {
            const Json& image = (*imagesAt)[i];
            const Json* address = &image;
            if (image.is_object()) {
                const auto urlAt = image.find("url");
                // Points into the parsed JSON without copying; null marks an object without "url",
                // so the check below tests for it first.
                address = urlAt == image.end() ? nullptr : &*urlAt;
            }
            if (address == nullptr || !address->is_string())
                return shape("Pole \"images[" + std::to_string(i) + "]\" musi być adresem " +
                             "zdjęcia.");
            description.images.push_back(address->get<std::string>());
        }
    }
    return {Outcome::Converted, std::move(description), {}};
}

} // namespace targomat::allegro
