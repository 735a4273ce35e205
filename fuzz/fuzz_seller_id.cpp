// SPDX-License-Identifier: GPL-3.0-or-later
// sprzedawca.dk: a first line of decimal digits within the range of the id is the seller id;
// anything else gives 0. The id survives a write and a read.

#include "FuzzSupport.h"

#include "storage/AppFiles.h"

#include <charconv>

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);

    const std::int32_t id = parseSellerIdFile(content);
    FUZZ_CHECK(id >= 0);
    const std::string_view first = lineAt(content, 0);
    const bool digitsOnly = !first.empty() && first.find_first_not_of("0123456789") == first.npos;
    std::int32_t expected = 0;
    if (digitsOnly) {
        const auto result = std::from_chars(first.data(), first.data() + first.size(), expected);
        if (result.ec != std::errc())
            expected = 0;
    }
    // Past ten digits (leading zeros, never written by the program) the reader may refuse.
    FUZZ_CHECK(id == expected || (first.size() > 10 && id == 0));

    const std::filesystem::path input = putFile("sprzedawca.dk", content);
    std::int32_t fromFile = -1;
    FUZZ_CHECK(readSellerId(input, fromFile).ok());
    FUZZ_CHECK(fromFile == id);

    const std::filesystem::path saved = scratchDirectory() / "saved.dk";
    FUZZ_CHECK(writeSellerId(saved, id).ok());
    std::int32_t again = -1;
    FUZZ_CHECK(readSellerId(saved, again).ok());
    FUZZ_CHECK(again == id);
    return 0;
}
