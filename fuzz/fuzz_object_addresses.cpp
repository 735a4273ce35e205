// SPDX-License-Identifier: GPL-3.0-or-later
// dane.dk: the first three lines, without their line ends, are the three object addresses; later
// lines are ignored, missing ones leave the address as it was. What was read survives a write and
// a read.

#include "FuzzSupport.h"

#include "storage/AppFiles.h"

using namespace targomat;
using namespace fuzzsupport;

namespace {

GeneratorSettings marked(const char* tag) {
    return {std::string(tag) + "/base/", std::string(tag) + "/banner.swf",
            std::string(tag) + "/back.gif"};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);
    const GeneratorSettings base = marked("a");

    GeneratorSettings read = base;
    parseObjectAddresses(content, read);
    const std::size_t lines = countLines(content, 3);
    const std::string* const got[] = {&read.objectsBaseAddress, &read.customBannerAddress,
                                      &read.customBackgroundAddress};
    const std::string* const old[] = {&base.objectsBaseAddress, &base.customBannerAddress,
                                      &base.customBackgroundAddress};
    for (std::size_t i = 0; i < 3; ++i)
        FUZZ_CHECK(*got[i] == (i < lines ? std::string(lineAt(content, i)) : *old[i]));

    const std::filesystem::path input = putFile("dane.dk", content);
    GeneratorSettings fromFile = base;
    FUZZ_CHECK(readObjectAddresses(input, fromFile).ok());
    FUZZ_CHECK(fromFile == read);

    const std::filesystem::path saved = scratchDirectory() / "saved.dk";
    FUZZ_CHECK(writeObjectAddresses(saved, read).ok());
    GeneratorSettings again = marked("b");
    FUZZ_CHECK(readObjectAddresses(saved, again).ok());
    FUZZ_CHECK(again == read);
    return 0;
}
