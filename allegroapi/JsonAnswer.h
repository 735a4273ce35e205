// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading the members of Allegro's JSON answers, for this folder's sources: a member missing or of
// another type reads as empty, so no answer can make a reader throw.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace targomat::allegroapi {

// The string member `name` of `object`; empty when there is none or it is not a string.
inline std::string stringOf(const nlohmann::json& object, const char* name) {
    if (!object.is_object())
        return {};
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Far deeper than any answer of Allegro's nests; a deeper one is not read, since writing a JSON
// value out again recurses once per level.
inline constexpr std::size_t MaxAnswerDepth = 64;

// Whether the JSON text nests its arrays and objects at most `limit` deep (outside strings).
inline bool nestsAtMost(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// An answer's JSON; discarded (is_discarded()) when it is not JSON or nests deeper than
// MaxAnswerDepth. Never throws.
inline nlohmann::json parseAnswer(std::string_view text) {
    if (!nestsAtMost(text, MaxAnswerDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

} // namespace targomat::allegroapi
