// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme file: only a first line of exactly 70 characters (its line end counted) is taken,
// cut into the ten colours in scheme order; anything else leaves the project as it was. What was
// taken survives a write and a read.

#include "FuzzSupport.h"

#include "model/ColorScheme.h"
#include "storage/ProjectFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);
    const AuctionProject base = markedProject('a');

    AuctionProject read = base;
    const SchemeImport outcome = parseSchemeFile(content, read);
    const std::size_t firstLine = std::min(content.find('\n'), content.size() - 1) + 1;
    if (content.empty()) {
        FUZZ_CHECK(outcome == SchemeImport::EmptyFile);
    } else if (firstLine != 70) {
        FUZZ_CHECK(outcome == SchemeImport::Invalid);
    } else {
        FUZZ_CHECK(outcome == SchemeImport::Applied);
    }
    if (outcome == SchemeImport::Applied) {
        FUZZ_CHECK(read.scheme == CustomScheme);
        FUZZ_CHECK(buildSchemeFile(read) == content.substr(0, 70));
        AuctionProject colours = read;
        for (ColorField field : schemeOrderFields())
            colours.*field = base.*field;
        colours.scheme = base.scheme;
        FUZZ_CHECK(colours == base);
    } else {
        FUZZ_CHECK(read == base);
    }

    // Reading the file gives what parsing its whole content gives.
    const std::filesystem::path input = putFile("input.txt", content);
    AuctionProject fromFile = base;
    SchemeImport fileOutcome = SchemeImport::EmptyFile;
    FUZZ_CHECK(readSchemeFile(input, fromFile, fileOutcome).ok());
    FUZZ_CHECK(fileOutcome == outcome);
    FUZZ_CHECK(fromFile == read);

    // Read -> write -> read keeps the ten colours.
    if (outcome == SchemeImport::Applied) {
        const std::filesystem::path saved = scratchDirectory() / "saved.txt";
        FUZZ_CHECK(writeSchemeFile(saved, read).ok());
        AuctionProject again = markedProject('b');
        SchemeImport againOutcome = SchemeImport::EmptyFile;
        FUZZ_CHECK(readSchemeFile(saved, again, againOutcome).ok());
        FUZZ_CHECK(againOutcome == SchemeImport::Applied);
        for (ColorField field : schemeOrderFields())
            FUZZ_CHECK(again.*field == read.*field);
    }
    return 0;
}
