// slowa_kluczowe.txt: every line, an empty one too, is one entry without its line end. The list
// survives a write and a read, and the keyword text holds every entry followed by one blank.

#include "FuzzSupport.h"

#include "storage/AppFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);

    const std::vector<std::string> entries = parseKeywordList(content);
    const std::size_t lines = countLines(content, SIZE_MAX);
    FUZZ_CHECK(entries.size() == lines);
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i] == lineAt(content, i));
        joined += entries[i] + " ";
    }
    FUZZ_CHECK(joinKeywords(entries) == joined);

    const std::filesystem::path input = putFile("slowa_kluczowe.txt", content);
    std::vector<std::string> fromFile;
    FUZZ_CHECK(readKeywordList(input, fromFile).ok());
    FUZZ_CHECK(fromFile == entries);

    const std::filesystem::path saved = scratchDirectory() / "saved.txt";
    FUZZ_CHECK(writeKeywordList(saved, entries).ok());
    std::vector<std::string> again{"left over"};
    FUZZ_CHECK(readKeywordList(saved, again).ok());
    FUZZ_CHECK(again == entries);
    return 0;
}
