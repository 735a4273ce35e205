// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Cp1250.h"

#include <array>
#include <cstdint>

namespace targomat {
namespace {

// Code points of the bytes 0x80..0xFF; the unassigned bytes map to the C1 control of the same
// value so that they survive a round trip. Eight code points a row, as code page tables show them.
// clang-format off
constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

constexpr std::int16_t Unencodable = -1;

// The inverse of HighHalf as a flat array indexed by code point, built on the first call and
// shared by later ones. Entries are 16-bit signed so that they can hold the bytes 0 to 255 as well
// as the marker -1.
const std::array<std::int16_t, 0x10000>& encodeTable() {
    static const std::array<std::int16_t, 0x10000> table = [] {
        std::array<std::int16_t, 0x10000> t{};
        t.fill(Unencodable);
        for (int b = 0; b < 0x80; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(b);
        // The code points in HighHalf are all different, so no entry overwrites another. For
        // example, 0x0141 stands at index 0x23 and gets byte 0xA3.
        for (std::size_t i = 0; i < HighHalf.size(); ++i)
            t[HighHalf[i]] = static_cast<std::int16_t>(0x80 + i);
        return t;
    }();
    return table;
}

// Writes one byte when the table has one, otherwise a decimal reference: U+03B1 becomes "&#945;".
// The range test must come before the lookup, since the table ends at 0xFFFF.
void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x10000) {
        const std::int16_t b = encodeTable()[cp];
        if (b != Unencodable) {
            out.push_back(static_cast<char>(static_cast<unsigned char>(b)));
            return;
        }
    }
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(cp));
    out += ';';
}

// Has no four-byte form, so `cp` must stay below 0x10000. Its one caller passes values of
// cp1250ToUnicode, which keep to that. For example, 0x0142 gives 0xC5 0x82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr char32_t Replacement = 0xFFFD;

} // namespace

char16_t cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : HighHalf[byte - 0x80u];
}

std::string cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test
        // below without this cast.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, cp1250ToUnicode(b));
    }
    return out;
}

std::u16string cp1250ToUtf16(std::string_view bytes) {
    // Each byte becomes exactly one UTF-16 unit, because no code point in the table needs a
    // surrogate pair.
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = cp1250ToUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

// `at` must be less than the size, as the first byte is read unchecked. `codePoint` is written
// only on success.
std::size_t decodeUtf8(std::string_view utf8, std::size_t at, char32_t& codePoint) {
    const std::size_t n = utf8.size();
    const auto b0 = static_cast<unsigned char>(utf8[at]);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs a sequence of this length. The bytes 0xC0 0x80 decode to
    // 0, below 0x80, and are refused as overlong.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    }
    // The length stays 0 for a continuation byte (0x80..0xBF) or a lead byte from 0xF8 up. The
    // second test keeps the loop below inside the text.
    if (length == 0 || at + length > n)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto bk = static_cast<unsigned char>(utf8[at + k]);
        if ((bk & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six low bits: 0xC5 0x82 starts with 5, and 5 * 64 + 2 is
        // 0x142.
        cp = (cp << 6) | (bk & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return length;
}

std::string utf8ToCp1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendUtf8AsCp1250(out, utf8);
    return out;
}

void appendUtf8AsCp1250(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // ASCII, most of any text, copied a run at a time.
        std::size_t ascii = i;
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
            ++ascii;
        out.append(utf8, i, ascii - i);
        i = ascii;
        if (i >= utf8.size())
            break;
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(utf8, i, cp);
        if (length == 0) {
            appendCodePoint(out, Replacement);
            // Only one byte is skipped, so decoding can resume at the very next one. A text ending
            // in the cut-short 0xE2 0x82 therefore yields two replacements.
            ++i;
            continue;
        }
        appendCodePoint(out, cp);
        i += length;
    }
}

std::string utf16ToCp1250(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const auto& table = encodeTable();
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0xD800 || u > 0xDFFF) {
            const std::int16_t b = table[u];
            if (b != Unencodable)
                out.push_back(static_cast<char>(static_cast<unsigned char>(b)));
            else
                appendCodePoint(out, u);
        } else if (u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                   utf16[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
            // written as "&#128512;".
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            appendCodePoint(out, cp);
            // Steps over the low half, which would otherwise be read again as a lone surrogate.
            ++i;
        } else {
            // Reached by a low half without a high one before it, or a high half not followed by a
            // low one. The next unit is then handled on its own.
            appendCodePoint(out, Replacement);
        }
    }
    return out;
}

} // namespace targomat
