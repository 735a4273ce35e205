// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace targomat {

// The one converter between Unicode and Windows-1250 bytes. Every byte 0x00..0xFF maps to one
// code point; the five bytes Windows-1250 leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98) map to
// U+0081, U+0083, U+0088, U+0090, U+0098, so any byte string survives a round trip unchanged.

char16_t cp1250ToUnicode(unsigned char byte);

// Windows-1250 bytes to UTF-8 / UTF-16.
std::string cp1250ToUtf8(std::string_view bytes);
std::u16string cp1250ToUtf16(std::string_view bytes);

// UTF-8 / UTF-16 to Windows-1250. A character Windows-1250 cannot hold becomes an HTML character
// reference "&#NNNN;" (decimal), so the page still shows it. Malformed UTF-8 sequences and lone
// surrogates become U+FFFD, written as "&#65533;".
std::string utf8ToCp1250(std::string_view utf8);
// The same, appended to `out` (a text written piece by piece converts as it would whole, since
// pieces end at characters the caller chose).
void appendUtf8AsCp1250(std::string& out, std::string_view utf8);

// The one UTF-8 decoder: the length of the well-formed sequence at `at` (its code point in
// `codePoint`), or 0 for a malformed one (overlong, a surrogate, past U+10FFFF, cut short).
std::size_t decodeUtf8(std::string_view utf8, std::size_t at, char32_t& codePoint);
std::string utf16ToCp1250(std::u16string_view utf16);

} // namespace targomat
