#pragma once

// Helpers shared by the page generator's tests.
#include "generator/PageGenerator.h"

#include <string>
#include <utility>
#include <vector>

namespace targomat::testing {

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Occurrences of `part`, overlapping ones included.
inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace targomat::testing
