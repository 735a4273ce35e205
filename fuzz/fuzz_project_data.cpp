// SPDX-License-Identifier: GPL-3.0-or-later
// The project data file: whatever the file holds, reading changes only the nine fields of the
// lines present, "TRUE" alone sets the option, and what was read survives a write and a read.

#include "FuzzSupport.h"

#include "storage/ProjectFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);
    const AuctionProject base = markedProject('a');

    AuctionProject read = base;
    parseProjectDataFile(content, read);
    const std::size_t lines = countLines(content, 9);
    // Nothing but the fields of the lines present changes.
    FUZZ_CHECK(withFields(read, projectDataFields, base, lines) == base);
    if (lines > 0)
        FUZZ_CHECK(read.askSellerLink == (lineAt(content, 0) == "TRUE"));
    if (lines > 1)
        FUZZ_CHECK(read.phone == lineAt(content, 1) ||
                   lineAt(content, 1).find('\r') != std::string_view::npos);

    // Reading the file gives what parsing its content gives.
    const std::filesystem::path input = putFile("input.txt", content);
    AuctionProject fromFile = base;
    FUZZ_CHECK(readProjectDataFile(input, fromFile).ok());
    FUZZ_CHECK(fromFile == read);

    // Read -> write -> read keeps the nine fields.
    const std::filesystem::path saved = scratchDirectory() / "saved.txt";
    FUZZ_CHECK(writeProjectDataFile(saved, read).ok());
    AuctionProject again = markedProject('b');
    FUZZ_CHECK(readProjectDataFile(saved, again).ok());
    FUZZ_CHECK(withFields(read, projectDataFields, again) == read);
    FUZZ_CHECK(buildProjectDataFile(again) == buildProjectDataFile(read));
    return 0;
}
