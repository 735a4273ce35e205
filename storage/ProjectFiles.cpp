// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ProjectFiles.h"

#include "model/ColorScheme.h"
#include "model/Enumerations.h"
#include "model/ProjectField.h"
#include "storage/AtomicFile.h"
#include "storage/TextLines.h"

#include <array>

namespace targomat {
namespace {

// Converts an AuctionProject to and from three text formats: the project data file, the longer
// snapshot, and the scheme file, which is a single run of colours. The first two are described by
// tables of FieldLine entries that buildLines() and parseLines() walk in order, so a value is
// known only by the position of its line. Parsing changes the project in place, and fields whose
// lines are absent keep their values. The write and read functions add file access around the
// build and parse ones, and a failed read leaves the project alone.
constexpr std::string_view True = "TRUE";
constexpr std::string_view False = "FALSE";

void appendOption(std::string& out, bool value) {
    out.append(value ? True : False);
    out.append("\r\n");
}

// Only the exact upper-case word sets an option; anything else clears it.
bool readOption(std::string_view line) {
    return line == True;
}

// One line of a file and the field it holds. The same table serves reading and writing, so the
// order of the lines is written down once.
struct FieldLine {
    // Decides which accessor of the entry is filled in: `text` for Text, `option` for Option, and
    // `index` for both Layout and ListIndex. The other accessors are left empty, so code must look
    // at the kind before it uses one.
    enum class Kind { Text, Option, Layout, ListIndex };
    Kind kind;
    ProjectField<std::string> text;
    ProjectField<bool> option;
    ProjectField<int> index;
    int entryCount = 0; // ListIndex: entries of the list
};

constexpr FieldLine text(ProjectField<std::string> field) {
    return {FieldLine::Kind::Text, field, {}, {}, 0};
}
constexpr FieldLine option(ProjectField<bool> field) {
    return {FieldLine::Kind::Option, {}, field, {}, 0};
}
// Layout has a kind of its own because its line holds one digit from 0 to 3 or nothing at all,
// unlike the list indexes.
constexpr FieldLine layout() {
    return {FieldLine::Kind::Layout,
            {},
            {},
            projectField([](auto& p) -> auto& { return p.layout; }),
            0};
}
// `entryCount` is an exclusive bound: with 5 entries parseLines() accepts 0 to 4.
constexpr FieldLine listIndex(ProjectField<int> field, int entryCount) {
    return {FieldLine::Kind::ListIndex, {}, {}, field, entryCount};
}

// Macros, because a pointer to member cannot name an array element or a nested member such as
// shippingCosts[0] or pageEnterTransition.effect. The generic lambda takes the project by `auto&`,
// so the same accessor reads from a const project in buildLines() and gives an assignable
// reference in parseLines().
#define TARGOMAT_TEXT(member) text(projectField([](auto& p) -> auto& { return p.member; }))
#define TARGOMAT_OPTION(member) option(projectField([](auto& p) -> auto& { return p.member; }))
#define TARGOMAT_INDEX(member, count)                                                              \
    listIndex(projectField([](auto& p) -> auto& { return p.member; }), count)

const std::array<FieldLine, 9> ProjectDataLines = {
    TARGOMAT_OPTION(askSellerLink),
    TARGOMAT_TEXT(phone),
    TARGOMAT_TEXT(messengerNumber),
    TARGOMAT_TEXT(accountNumber),
    TARGOMAT_TEXT(terms),
    TARGOMAT_TEXT(shippingCosts[0]),
    TARGOMAT_TEXT(shippingCosts[1]),
    TARGOMAT_TEXT(shippingCosts[2]),
    TARGOMAT_TEXT(shippingCosts[3]),
};

// Counted from 1, like the numbers beside the table below, and compared with a count of lines. It
// must follow the scheme entry if that ever moves.
constexpr std::size_t SnapshotSchemeLine = 20;

// A new field can only go at the end: a shorter file then still loads and leaves the field as it
// was, while an insertion would shift every later line. The gallery entry is also tied to its
// position, 15, by parseSnapshot().
const std::array<FieldLine, 38> SnapshotLines = {
    TARGOMAT_TEXT(mainHeaderTextColor),                                // 1
    TARGOMAT_TEXT(mainHeader),                                         // 2
    TARGOMAT_TEXT(descriptionHeader),                                  // 3
    TARGOMAT_OPTION(askSellerLink),                                    // 4
    TARGOMAT_TEXT(phone),                                              // 5
    TARGOMAT_TEXT(messengerNumber),                                    // 6
    TARGOMAT_TEXT(accountNumber),                                      // 7
    TARGOMAT_TEXT(terms),                                              // 8
    TARGOMAT_TEXT(shippingCosts[0]),                                   // 9
    TARGOMAT_TEXT(shippingCosts[1]),                                   // 10
    TARGOMAT_TEXT(shippingCosts[2]),                                   // 11
    TARGOMAT_TEXT(shippingCosts[3]),                                   // 12
    TARGOMAT_TEXT(descriptionTextColor),                               // 13
    TARGOMAT_TEXT(description),                                        // 14
    TARGOMAT_OPTION(insertGallery),                                    // 15
    TARGOMAT_OPTION(gradient),                                         // 16
    TARGOMAT_OPTION(blockRightClick),                                  // 17
    TARGOMAT_OPTION(useKeywords),                                      // 18
    layout(),                                                          // 19
    TARGOMAT_INDEX(scheme, SchemeEntryCount),                          // 20
    TARGOMAT_INDEX(backgroundImage, BackgroundPictureCount),           // 21
    TARGOMAT_TEXT(backgroundColor),                                    // 22
    TARGOMAT_TEXT(activeLinkColor),                                    // 23
    TARGOMAT_TEXT(visitedLinkColor),                                   // 24
    TARGOMAT_TEXT(mainHeaderBackgroundColor),                          // 25
    TARGOMAT_TEXT(tableTextColor),                                     // 26
    TARGOMAT_TEXT(headerTextColor),                                    // 27
    TARGOMAT_TEXT(tableBorderColor),                                   // 28
    TARGOMAT_TEXT(tableFillColor),                                     // 29
    TARGOMAT_INDEX(banner, BannerCount),                               // 30
    TARGOMAT_INDEX(pageEnterTransition.effect, TransitionEffectCount), // 31
    TARGOMAT_INDEX(pageExitTransition.effect, TransitionEffectCount),  // 32
    TARGOMAT_INDEX(siteEnterTransition.effect, TransitionEffectCount), // 33
    TARGOMAT_INDEX(siteExitTransition.effect, TransitionEffectCount),  // 34
    TARGOMAT_TEXT(pageEnterTransition.duration),                       // 35
    TARGOMAT_TEXT(pageExitTransition.duration),                        // 36
    TARGOMAT_TEXT(siteEnterTransition.duration),                       // 37
    TARGOMAT_TEXT(siteExitTransition.duration),                        // 38
};

#undef TARGOMAT_TEXT
#undef TARGOMAT_OPTION
#undef TARGOMAT_INDEX

// "0" to "100" written exactly (no sign, blank or leading zero); -1 for anything else.
int exactListIndex(std::string_view line) {
    // "0" passes but "07" does not. The limit of three characters also keeps the sum below from
    // overflowing, since it cannot exceed 999.
    if (line.empty() || line.size() > 3 || (line.size() > 1 && line[0] == '0'))
        return -1;
    int value = 0;
    for (char c : line) {
        if (c < '0' || c > '9')
            return -1;
        // "42" gives 4, then 4 * 10 + 2 = 42; "101" gets through the loop as 101 and is refused by
        // the final range check.
        value = value * 10 + (c - '0');
    }
    return value <= 100 ? value : -1;
}

template <std::size_t N>
std::string buildLines(const std::array<FieldLine, N>& lines, const AuctionProject& project) {
    std::size_t size = 0;
    // A first pass adds up the length so the text is built with few reallocations. Lines other
    // than text count as 5 characters, the length of "FALSE", and each line adds 2 for its CR LF.
    // It is only an estimate: the string still grows if more is appended.
    for (const FieldLine& line : lines)
        size += (line.kind == FieldLine::Kind::Text ? line.text(project).size() : 5) + 2;
    std::string out;
    out.reserve(size);
    for (const FieldLine& line : lines) {
        switch (line.kind) {
        case FieldLine::Kind::Text:
            appendValueLine(out, line.text(project));
            break;
        case FieldLine::Kind::Option:
            appendOption(out, line.option(project));
            break;
        case FieldLine::Kind::Layout: {
            const int value = line.index(project);
            // A layout outside 0 to 3 writes no digit, but the line end still follows, or every
            // later field would move up one line. Reading such an empty line leaves the layout
            // unchanged.
            if (value >= 0 && value <= 3)
                out.push_back(static_cast<char>('0' + value));
            out.append("\r\n");
            break;
        }
        case FieldLine::Kind::ListIndex:
            // The number is written without a range check; the check is made on reading, where a
            // value such as -1 is ignored.
            out.append(std::to_string(line.index(project)));
            out.append("\r\n");
            break;
        }
    }
    return out;
}

// Returns how many lines were found, so that a caller can tell a field that was read from one that
// kept its old value.
template <std::size_t N>
std::size_t parseLines(const std::array<FieldLine, N>& lines, std::string_view content,
                       AuctionProject& project) {
    // The limit N matters for more than speed: the loop uses the position of a line as an index
    // into the table. The pieces are views, so `content` must stay alive until the loop ends.
    const std::vector<std::string_view> read = splitLines(content, N);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const FieldLine& line = lines[i];
        switch (line.kind) {
        case FieldLine::Kind::Text:
            line.text(project) = decodeValueLine(read[i]);
            break;
        case FieldLine::Kind::Option:
            line.option(project) = readOption(read[i]);
            break;
        case FieldLine::Kind::Layout:
            if (read[i].size() == 1 && read[i][0] >= '0' && read[i][0] <= '3')
                line.index(project) = read[i][0] - '0';
            break;
        case FieldLine::Kind::ListIndex: {
            // A number the list has no entry for is ignored, so every index stays valid.
            const int value = exactListIndex(read[i]);
            // exactListIndex() stops at 100, so a list of more than 101 entries would have some
            // that can be written but not read back.
            if (value >= 0 && value < line.entryCount)
                line.index(project) = value;
            break;
        }
        }
    }
    return read.size();
}

} // namespace

std::string buildProjectDataFile(const AuctionProject& project) {
    return buildLines(ProjectDataLines, project);
}

// The line count is dropped: a short file is accepted here and simply sets fewer fields.
void parseProjectDataFile(std::string_view content, AuctionProject& project) {
    parseLines(ProjectDataLines, content, project);
}

FileStatus writeProjectDataFile(const std::filesystem::path& path, const AuctionProject& project) {
    // The kind is given because the overload without one treats the name as one of the program's
    // own files and refuses a link to a missing file, whereas here such a link of the user's own
    // creates the file.
    return writeFileAtomically(path, buildProjectDataFile(project), FileKind::RegularOnly);
}

FileStatus readProjectDataFile(const std::filesystem::path& path, AuctionProject& project) {
    std::string content;
    FileStatus status = readWholeFile(path, content);
    // Parsing waits for a successful read, so an error cannot leave the project half changed.
    if (status)
        parseProjectDataFile(content, project);
    return status;
}

// The text is plain ASCII and therefore the same in Windows-1250 and UTF-8, so it needs no
// conversion.
const std::string& invalidSchemeFileMessage() {
    static const std::string message = "Niepoprawny plik schematu!";
    return message;
}

// The colours follow each other with no separator and no line end. parseSchemeFile() finds them by
// width alone and counts a line end in the length, so adding one here would make the file
// unreadable to it.
std::string buildSchemeFile(const AuctionProject& project) {
    std::string out;
    for (ColorField field : schemeOrderFields())
        out.append(project.*field);
    return out;
}

// Both refusals return before the first assignment, so the project changes only when the outcome
// is Applied. The line must be exactly 70 characters, ten colours of 7.
SchemeImport parseSchemeFile(std::string_view content, AuctionProject& project) {
    static constexpr std::size_t ColorWidth = 7;
    static constexpr std::size_t LineLength = ColorWidth * SchemeColorCount;
    // The line end counts in the length, so a line followed by one is refused.
    const std::vector<std::string_view> lines = splitLines(content, 1, LineEnd::Keep);
    if (lines.empty())
        return SchemeImport::EmptyFile;
    if (lines[0].size() != LineLength)
        return SchemeImport::Invalid;
    // Colour i starts at i * 7, so the third one (i = 2) takes characters 14 to 20. The order is
    // that of schemeOrderFields(), the same one buildSchemeFile() writes in.
    for (std::size_t i = 0; i < SchemeColorCount; ++i)
        project.*schemeOrderFields()[i] = std::string(lines[0].substr(i * ColorWidth, ColorWidth));
    // The colours now come from a file and not from a listed scheme, so the selected index has to
    // say so.
    project.scheme = CustomScheme;
    return SchemeImport::Applied;
}

FileStatus writeSchemeFile(const std::filesystem::path& path, const AuctionProject& project) {
    return writeFileAtomically(path, buildSchemeFile(project), FileKind::RegularOnly);
}

FileStatus readSchemeFile(const std::filesystem::path& path, AuctionProject& project,
                          SchemeImport& outcome) {
    // Enough to tell a 70-character first line from a longer one.
    std::string content;
    // One byte more than a valid line is enough: 70 colour characters followed by a line end or
    // anything else already give a first line of 71, which is refused. `outcome` is set only when
    // the read succeeds, so the caller must look at the status first.
    FileStatus status = readFileStart(path, 71, content);
    if (status)
        outcome = parseSchemeFile(content, project);
    return status;
}

std::string buildSnapshot(const AuctionProject& project) {
    return buildLines(SnapshotLines, project);
}

SnapshotEffects parseSnapshot(std::string_view content, AuctionProject& project) {
    // Must come first, because the effects below depend on the project as the snapshot leaves it.
    const std::size_t lineCount = parseLines(SnapshotLines, content, project);
    SnapshotEffects effects;
    // Line 15 marks the gallery only when set; a cleared line leaves the box as it was.
    effects.galleryMarked = lineCount >= 15 && project.insertGallery;
    // Tells only that the line was there. Its number may have been ignored as out of range, in
    // which case project.scheme still holds the earlier index.
    effects.hasSchemeLine = lineCount >= SnapshotSchemeLine;
    return effects;
}

} // namespace targomat
