// SPDX-License-Identifier: GPL-3.0-or-later
// blokada.dk: the first line is the alert text as it stands, its line end included; an empty
// file gives "zablokowane" and an empty dialog text. Confirming the dialog with the text it
// started with writes a file that reads back the same.

#include "FuzzSupport.h"

#include "storage/AppFiles.h"

using namespace targomat;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);

    const RightClickText read = parseRightClickText(content);
    if (content.empty()) {
        FUZZ_CHECK(read.message == defaultRightClickMessage());
        FUZZ_CHECK(read.dialogText.empty());
    } else {
        const std::size_t lf = content.find('\n');
        FUZZ_CHECK(read.dialogText == content.substr(0, lf == content.npos ? lf : lf + 1));
        FUZZ_CHECK(read.message == read.dialogText);
    }

    const std::filesystem::path input = putFile("blokada.dk", content);
    RightClickText fromFile;
    FUZZ_CHECK(readRightClickText(input, fromFile).ok());
    FUZZ_CHECK(fromFile.message == read.message && fromFile.dialogText == read.dialogText);

    const std::filesystem::path saved = scratchDirectory() / "saved.dk";
    FUZZ_CHECK(writeRightClickText(saved, read.dialogText).ok());
    RightClickText again;
    FUZZ_CHECK(readRightClickText(saved, again).ok());
    FUZZ_CHECK(again.message == read.message && again.dialogText == read.dialogText);
    return 0;
}
