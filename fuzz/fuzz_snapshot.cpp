// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot file: whatever it holds, reading changes only the fields of the lines present,
// keeps every list index inside its list, reports the gallery and scheme lines, and what was read
// survives a save and a restore.

#include "FuzzSupport.h"

#include "model/Enumerations.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"

#include <utility>

using namespace targomat;
using namespace fuzzsupport;

namespace {

struct IndexLine {
    std::size_t line; // from 1
    int AuctionProject::*field;
    int count;
};

// Transition effects sit inside Transition, out of reach of a member pointer of the project.
int& effect(AuctionProject& p, std::size_t line) {
    Transition* const t[] = {&p.pageEnterTransition, &p.pageExitTransition, &p.siteEnterTransition,
                             &p.siteExitTransition};
    return t[line - 31]->effect;
}

// A list index line selects entry n exactly when it reads the decimal form of n.
void checkIndex(std::string_view line, int value, int before, int count) {
    bool exact = false;
    for (int n = 0; n < count; ++n)
        if (line == std::to_string(n)) {
            exact = true;
            FUZZ_CHECK(value == n);
        }
    if (!exact)
        FUZZ_CHECK(value == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = asText(data, size);
    const AuctionProject base = markedProject('a');

    AuctionProject read = base;
    const SnapshotEffects effects = parseSnapshot(content, read);
    const std::size_t lines = countLines(content, 38);
    FUZZ_CHECK(withFields(read, snapshotFields, base, lines) == base);
    FUZZ_CHECK(indexesValid(read));
    FUZZ_CHECK(effects.hasSchemeLine == (lines >= 20));
    FUZZ_CHECK(effects.galleryMarked == (lines >= 15 && lineAt(content, 14) == "TRUE"));
    const std::pair<std::size_t, bool AuctionProject::*> optionLines[] = {
        {4, &AuctionProject::askSellerLink}, {15, &AuctionProject::insertGallery},
        {16, &AuctionProject::gradient},     {17, &AuctionProject::blockRightClick},
        {18, &AuctionProject::useKeywords},
    };
    for (const auto& [line, field] : optionLines)
        if (line <= lines)
            FUZZ_CHECK(read.*field == (lineAt(content, line - 1) == "TRUE"));
    if (lines >= 19) {
        const std::string_view layoutLine = lineAt(content, 18);
        const bool digit = layoutLine.size() == 1 && layoutLine[0] >= '0' && layoutLine[0] <= '3';
        FUZZ_CHECK(read.layout == (digit ? layoutLine[0] - '0' : base.layout));
    }
    AuctionProject before = base; // effect() needs a mutable project
    const IndexLine indexLines[] = {{20, &AuctionProject::scheme, SchemeEntryCount},
                                    {21, &AuctionProject::backgroundImage, BackgroundPictureCount},
                                    {30, &AuctionProject::banner, BannerCount}};
    for (const IndexLine& index : indexLines)
        if (index.line <= lines)
            checkIndex(lineAt(content, index.line - 1), read.*index.field, base.*index.field,
                       index.count);
    for (std::size_t line = 31; line <= 34 && line <= lines; ++line)
        checkIndex(lineAt(content, line - 1), effect(read, line), effect(before, line),
                   TransitionEffectCount);

    // Restoring the file gives what parsing its content gives; without a keyword file the
    // keyword text is rebuilt empty once line 20 is there.
    const std::filesystem::path input = putFile("input.dk", content);
    const std::filesystem::path noKeywords = scratchDirectory() / "no-such-directory";
    AuctionProject restored = base;
    const SnapshotRestore restore = restoreSnapshot(input, noKeywords, restored, false);
    FUZZ_CHECK(restore.status.ok());
    FUZZ_CHECK(restore.effects.galleryMarked == effects.galleryMarked);
    FUZZ_CHECK(restore.effects.hasSchemeLine == effects.hasSchemeLine);
    AuctionProject expected = read;
    if (effects.hasSchemeLine)
        expected.keywords.clear();
    FUZZ_CHECK(restored == expected);

    // With a keyword file the keyword text is rebuilt from its lines, each followed by a blank.
    static const std::filesystem::path withKeywords = [] {
        const std::filesystem::path dir = scratchDirectory() / "with-keywords";
        std::filesystem::create_directories(dir);
        putFile("with-keywords/" + std::string(files::Keywords), "aukcja\r\n\r\ntanio");
        return dir;
    }();
    AuctionProject rebuilt = base;
    FUZZ_CHECK(restoreSnapshot(input, withKeywords, rebuilt, false).status.ok());
    expected.keywords = effects.hasSchemeLine ? "aukcja  tanio " : base.keywords;
    FUZZ_CHECK(rebuilt == expected);

    // Read -> save -> restore keeps all 38 fields, and the save writes the same text again.
    FUZZ_CHECK(saveSnapshot(scratchDirectory(), read).ok());
    AuctionProject again = markedProject('b');
    const SnapshotRestore second =
        restoreSnapshot(scratchDirectory() / files::Snapshot, noKeywords, again, false);
    FUZZ_CHECK(second.status.ok());
    FUZZ_CHECK(second.effects.hasSchemeLine);
    FUZZ_CHECK(second.effects.galleryMarked == read.insertGallery);
    FUZZ_CHECK(withFields(read, snapshotFields, again) == read);
    FUZZ_CHECK(buildSnapshot(again) == buildSnapshot(read));
    return 0;
}
