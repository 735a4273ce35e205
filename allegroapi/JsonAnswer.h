// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading the members of Allegro's JSON answers, for this folder's sources: a member missing or of
// another type reads as empty, so no answer can make a reader throw.

#include <nlohmann/json.hpp>

#include <string>

namespace targomat::allegroapi {

// The string member `name` of `object`; empty when there is none or it is not a string.
inline std::string stringOf(const nlohmann::json& object, const char* name) {
    if (!object.is_object())
        return {};
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace targomat::allegroapi
