// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The small text helpers every folder uses: ASCII case and blanks (names, addresses, headers of
// HTML, CSS and HTTP, which are ASCII whatever the page's code page) and file names as UTF-8.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace targomat {

// The blanks of HTML, CSS and HTTP: space, tab, line feed, carriage return, form feed.
constexpr bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

constexpr char lowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII lower case, for comparing names and addresses; other bytes stay as they are.
inline std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = lowerAsciiChar(c);
    return lower;
}

// The text without the blanks around it.
constexpr std::string_view trimAscii(std::string_view text) {
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Exact; for a std::string, a literal or a view alike.
constexpr bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

// Equal, or beginning with `prefix`, ignoring ASCII case.
constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAsciiChar(x) == lowerAsciiChar(y);
           });
}
constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}
// Where `part` first stands in `text` at or after `from`, ignoring ASCII case (as
// lowerAscii(text).find(lowerAscii(part), from), without the copies); npos when nowhere.
constexpr std::size_t findNoCase(std::string_view text, std::string_view part,
                                 std::size_t from = 0) {
    for (std::size_t at = from; at <= text.size() && part.size() <= text.size() - at; ++at)
        if (equalsNoCase(text.substr(at, part.size()), part))
            return at;
    return std::string_view::npos;
}

// A file name from UTF-8 text (the command line's and the files' own encoding of names) and back,
// the same on every platform (a plain std::string is the local code page on Windows).
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace targomat
