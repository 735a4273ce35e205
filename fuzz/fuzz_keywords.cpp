// SPDX-License-Identifier: GPL-3.0-or-later
// slowa_kluczowe.txt: every line, an empty one too, is one entry without its line end. The list
// survives a write and a read, and the keyword text holds every entry followed by one blank.

#include "FuzzSupport.h"

#include "storage/AppFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);

    const std::vector<std::string> entries = parseKeywordList(content);
    // One walk through the content, line by line, next to the entries: the check stays linear.
    std::size_t next = 0;
    std::size_t start = 0;
    std::string joined;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const std::size_t following = end == content.npos ? content.size() : end + 1;
        if (end == content.npos)
            end = content.size();
        else if (end > start && content[end - 1] == '\r')
            --end;
        FUZZ_CHECK(next < entries.size());
        FUZZ_CHECK(entries[next] == content.substr(start, end - start));
        joined.append(entries[next]).push_back(' ');
        ++next;
        start = following;
    }
    FUZZ_CHECK(next == entries.size());
    FUZZ_CHECK(joinKeywords(entries) == joined);
    FUZZ_CHECK(keywordText(content) == joined);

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
