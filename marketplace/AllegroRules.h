// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Allegro's rules for a sections description, in one table. Allegro has changed them without
// notice before (bold outside a paragraph became an error in 2024), so the validator and the
// converter both read them from here and nowhere else.

#include <cstddef>
#include <string_view>

namespace targomat::allegro::rules {

inline constexpr std::size_t MinSections = 1;
inline constexpr std::size_t MaxSections = 100;
inline constexpr std::size_t MaxItemsInSection = 2;
// Text and tags together, counted as the UTF-8 bytes of the compact JSON of "description".
inline constexpr std::size_t MaxBytes = 40000;
// Distinct picture addresses of the offer.
inline constexpr std::size_t MaxImages = 16;
inline constexpr std::string_view PictureAddressStart = "https://";
// Allegro shows the pictures it holds itself, whose addresses the seller copies from the offer's
// gallery; any other address is worth a warning.
inline constexpr std::string_view AllegroPictureHost = ".allegroimg.com/";

// Allegro's foreign sites, on which a Polish seller's offers also show, each with the language of
// a translation the seller may give instead of Allegro's machine translation. The names are
// Polish (UTF-8), for the window and the messages.
struct ForeignSite {
    std::string_view language; // as the API names it
    std::string_view site;
    std::string_view name;
};
inline constexpr ForeignSite ForeignSites[] = {
    {"cs-CZ", "allegro.cz", "czeski"},
    {"sk-SK", "allegro.sk", "słowacki"},
    {"hu-HU", "allegro.hu", "węgierski"},
};
constexpr const ForeignSite* foreignSite(std::string_view language) {
    for (const ForeignSite& site : ForeignSites)
        if (site.language == language)
            return &site;
    return nullptr;
}

// Where an element may stand and what it may hold. The top level of a TEXT item is the entry
// with the empty name. `children` lists the allowed child elements between blanks.
struct ElementRule {
    std::string_view name;
    std::string_view children;
    bool text; // may hold text
};
inline constexpr ElementRule Elements[] = {
    {"", " h1 h2 p ul ol ", false},
    {"h1", "", true},
    {"h2", "", true},
    {"p", " b ", true},
    {"ul", " li ", false},
    {"ol", " li ", false},
    {"li", " b p ", true},
    {"b", "", true},
};

// The pictures Allegro takes: at least 500 px on the longer side, at most 26 Mpx; above 2560 px
// Allegro scales a picture down itself, so a larger one is only bytes to upload. The program
// writes its own JPEGs at quality 90.
inline constexpr unsigned PictureLongestSide = 2560;
inline constexpr unsigned PictureMinimumLongerSide = 500;
inline constexpr unsigned long long PictureMaxPixels = 26'000'000;
inline constexpr unsigned PictureJpegQuality = 90;

// The allowed pairs of items in one section: text; picture; picture and text; text and picture;
// two pictures. Never two texts.
inline constexpr bool TwoTextsInSection = false;

// Named character references Allegro takes; numeric references are always fine. In a text,
// & < > must be written as &amp; &lt; &gt;.
inline constexpr std::string_view NamedEntities[] = {"nbsp", "quot", "amp", "apos", "lt", "gt"};

// The rule of an element, or nullptr when the element is not allowed anywhere.
constexpr const ElementRule* elementRule(std::string_view name) {
    for (const ElementRule& rule : Elements)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

constexpr bool allowsChild(const ElementRule& parent, std::string_view child) {
    const std::string_view list = parent.children;
    for (std::size_t at = list.find(child); at != std::string_view::npos;
         at = list.find(child, at + 1))
        if (at > 0 && list[at - 1] == ' ' && at + child.size() < list.size() &&
            list[at + child.size()] == ' ')
            return true;
    return false;
}

constexpr bool isAllowedEntity(std::string_view name) {
    for (std::string_view allowed : NamedEntities)
        if (allowed == name)
            return true;
    return false;
}

} // namespace targomat::allegro::rules
