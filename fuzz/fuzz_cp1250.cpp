// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1250 converter: every byte string survives a round trip through UTF-8 and UTF-16;
// any UTF-8 input gives Windows-1250 whose characters outside the code page are character
// references, and converting that back and forth changes nothing more.

#include "FuzzSupport.h"

#include "model/Cp1250.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = asText(data, size);

    // As Windows-1250 bytes: one character per byte, back unchanged.
    const std::u16string utf16 = cp1250ToUtf16(bytes);
    FUZZ_CHECK(utf16.size() == bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(utf16[i] == cp1250ToUnicode(static_cast<unsigned char>(bytes[i])));
    const std::string utf8 = cp1250ToUtf8(bytes);
    FUZZ_CHECK(utf8ToCp1250(utf8) == bytes);
    FUZZ_CHECK(utf16ToCp1250(utf16) == bytes);

    // As UTF-8 (possibly malformed): the result is stable, and UTF-8 and UTF-16 agree.
    const std::string fromUtf8 = utf8ToCp1250(bytes);
    FUZZ_CHECK(utf8ToCp1250(cp1250ToUtf8(fromUtf8)) == fromUtf8);
    if (bytes.size() % 2 == 0) {
        std::u16string units(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        const std::string fromUtf16 = utf16ToCp1250(units);
        FUZZ_CHECK(utf16ToCp1250(cp1250ToUtf16(fromUtf16)) == fromUtf16);
    }
    return 0;
}
