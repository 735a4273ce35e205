// SPDX-License-Identifier: GPL-3.0-or-later
// The formats of the project data file, the scheme file and the snapshot, and the line reader
// they share.

#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "model/Enumerations.h"
#include "storage/ProjectFiles.h"
#include "storage/TextLines.h"

#include "support/ChangedProject.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace targomat;
using namespace targomat::testing;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// matched again: replacing "\r" by "\r\n" ends after one pass. The pattern must not be empty,
// because an empty one is found at each position and the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What a value with line breaks reads back as: every break (CR LF, lone LF, lone CR) is CR LF.
std::string normalisedBreaks(std::string text) {
    // The order matters. CR LF must shrink to one CR first, so that the pair counts as a single
    // break; with the lone LF replaced first, "a\r\nb" would become "a\r\rb" and end up with two
    // breaks. After the second step CR is the one break character left, and the last step widens
    // each of them: "\n\r" goes to "\r\r" and then to "\r\n\r\n".
    text = replaceAll(std::move(text), "\r\n", "\r");
    text = replaceAll(std::move(text), "\n", "\r");
    return replaceAll(std::move(text), "\r", "\r\n");
}

// The fields the snapshot holds; the installation values are not part of it.
AuctionProject withoutInstallationValues(AuctionProject p) {
    // parseSnapshot leaves these three fields of its target as they were, so a restored project
    // can differ from the saved one in them. Clearing them on both sides lets the whole structs be
    // compared. The parameter is a copy, so the caller's project keeps its values.
    p.rightClickMessage.clear();
    p.keywords.clear();
    p.sellerId = 0;
    return p;
}

} // namespace

TEST(LineReader, SplitsAtLineFeedsAndRemovesOneCarriageReturn) {
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    };
    // A line feed ends a line and does not separate two lines, which is why "a\n" gives one line,
    // "\n\n" gives two empty ones and the empty content gives none. The case with the NUL byte
    // passes explicit lengths, since a string built from the bare literal would stop at the NUL.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        {"a\r\r\n", {"a\r"}},   // only the CR right before the LF belongs to the line end
        {"a\rb\r", {"a\rb\r"}}, // CR alone ends no line; a last line is taken whole
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        // The views point into c.content, which has to outlive them. They are copied into strings
        // for the comparison because the expected lines are strings.
        const std::vector<std::string_view> lines = splitLines(c.content);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.content;
    }
}

TEST(LineReader, KeepsLineEndsOnRequestAndStopsAtTheLimit) {
    // The limit counts lines, not bytes: with 2 the rest, "e", is left out although it would be a
    // line of its own. With LineEnd::Keep the CR LF and the LF remain part of the view, so joining
    // the kept lines gives back the text read so far.
    const std::vector<std::string_view> kept = splitLines("abc\r\nd\ne", 2, LineEnd::Keep);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], "abc\r\n");
    EXPECT_EQ(kept[1], "d\n");
    EXPECT_EQ(splitLines("1\n2\n3\n4\n", 3).size(), 3u);
}

TEST(LineReader, LongLinesAreNotSplit) {
    const std::string line(3'000'000, 'x');
    const std::string content = line + "\r\nnext";
    const std::vector<std::string_view> lines = splitLines(content);
    ASSERT_EQ(lines.size(), 2u);
    // Comparing the sizes keeps a failure readable; comparing the texts would print three million
    // characters.
    EXPECT_EQ(lines[0].size(), line.size());
    EXPECT_EQ(lines[1], "next");
}

TEST(LineBreakMend, BreaksInsideAValueStayOnItsLine) {
    struct Case {
        std::string value;
        std::string written;
        std::string readBack;
    };
    // Inside a value each break is written as a lone CR, which splitLines does not take for a line
    // end, and the line itself is closed by CR LF. Traced for "a\r\n\r\n": it is written as
    // "a\r\r\r\n", the splitter removes the LF and the one CR before it, "a\r\r" remains, and
    // decoding turns each CR into CR LF.
    const Case cases[] = {
        {"plain", "plain\r\n", "plain"},  {"", "\r\n", ""},
        {"a\r\nb", "a\rb\r\n", "a\r\nb"}, {"a\nb", "a\rb\r\n", "a\r\nb"},
        {"a\rb", "a\rb\r\n", "a\r\nb"},   {"a\r\n\r\n", "a\r\r\r\n", "a\r\n\r\n"},
        {"\n\r", "\r\r\r\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendValueLine(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
        const std::vector<std::string_view> lines = splitLines(out);
        // One value must stay one line whatever it contains. A second line here would shift all
        // the following fields of a file, as they are found by their line number.
        ASSERT_EQ(lines.size(), 1u) << c.value;
        EXPECT_EQ(decodeValueLine(lines[0]), c.readBack) << c.value;
    }
}

TEST(LineBreakMend, AnyMixOfBreaksReadsBackAsCrLf) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const char alphabet[] = {'a', '\r', '\n'};
    for (int round = 0; round < 2000; ++round) {
        std::string value;
        // The first number drawn is the length, 0 to 11, so empty values occur too. Two of the
        // three letters are break characters, which makes runs such as CR CR LF and breaks at
        // either end of the value frequent.
        for (int i = static_cast<int>(random() % 12); i > 0; --i)
            value.push_back(alphabet[random() % 3]);
        std::string out;
        appendValueLine(out, value);
        const std::vector<std::string_view> lines = splitLines(out);
        ASSERT_EQ(lines.size(), 1u) << value;
        EXPECT_EQ(decodeValueLine(lines[0]), normalisedBreaks(value));
    }
}

// ---- project data file ----

TEST(ProjectDataFile, WritesTheNineLines) {
    // The order is the flag, the phone, the messenger number, the account number, the terms and
    // the four shipping costs. The messenger number, the account number and the last cost are
    // empty in the start project and still take a line each, or the values behind them would move
    // up. The break inside the terms shows up as a lone CR.
    AuctionProject p = startupProject();
    p.phone = "600";
    p.terms = "one\r\ntwo";
    EXPECT_EQ(buildProjectDataFile(p), "TRUE\r\n600\r\n\r\n\r\none\rtwo\r\n" + p.shippingCosts[0] +
                                           "\r\n" + p.shippingCosts[1] + "\r\n" +
                                           p.shippingCosts[2] + "\r\n\r\n");
    p.askSellerLink = false;
    EXPECT_TRUE(buildProjectDataFile(p).starts_with("FALSE\r\n"));
}

TEST(ProjectDataFile, AwkwardValuesSurviveSaveAndRead) {
    AuctionProject saved = startupProject();
    saved.askSellerLink = false;
    saved.phone = allBytes();
    saved.messengerNumber = "";
    saved.accountNumber = " 12 34 ";
    // The breaks in the terms are CR LF already, so this value must come back identical and is
    // compared with saved.terms directly. The value of allBytes() goes through normalisedBreaks
    // instead. The last shipping cost is a bare break: it is written as "\r\r\n" and must not be
    // mistaken for an empty line.
    saved.terms = std::string(1'000'000, 't') + "\r\nend\r\n";
    saved.shippingCosts = {"", allBytes(), "%s %d %%", "\r\n"};

    AuctionProject read = changedProject();
    parseProjectDataFile(buildProjectDataFile(saved), read);
    EXPECT_FALSE(read.askSellerLink);
    EXPECT_EQ(read.phone, normalisedBreaks(allBytes()));
    EXPECT_EQ(read.messengerNumber, "");
    EXPECT_EQ(read.accountNumber, " 12 34 ");
    EXPECT_EQ(read.terms, saved.terms);
    EXPECT_EQ(read.shippingCosts[0], "");
    EXPECT_EQ(read.shippingCosts[1], normalisedBreaks(allBytes()));
    EXPECT_EQ(read.shippingCosts[2], "%s %d %%");
    EXPECT_EQ(read.shippingCosts[3], "\r\n");
    // Nothing else is touched.
    EXPECT_EQ(read.description, changedProject().description);
    EXPECT_EQ(read.mainHeader, changedProject().mainHeader);
}

TEST(ProjectDataFile, OldFilesReadAsBefore) {
    const std::string crlf = fixture("old_project_data.txt");
    // The same file is read once with CR LF and once with lone LF line ends; both must give the
    // same fields.
    for (const std::string& content : {crlf, replaceAll(crlf, "\r\n", "\n")}) {
        AuctionProject p = changedProject();
        // Cleared beforehand, so that the check for true proves that the first line was read.
        p.askSellerLink = false;
        parseProjectDataFile(content, p);
        EXPECT_TRUE(p.askSellerLink);
        EXPECT_EQ(p.phone, "600 123 456");
        EXPECT_EQ(p.messengerNumber, "1234567");
        EXPECT_EQ(p.accountNumber, "12 3456 7890 1234 5678 9012 3456");
        // The literals in this source are UTF-8 while the fields hold Windows-1250 bytes, so an
        // expected text with Polish letters has to be converted before it is compared.
        EXPECT_EQ(p.terms, utf8ToCp1250("Wpłata w ciągu 7 dni, wysyłka w 24 godziny."));
        // The start texts of an earlier version, misspelling included, stay as the file has them.
        const std::array<std::string, 4> oldStartTexts = {utf8ToCp1250("Za pobraniem - 13zł"),
                                                          utf8ToCp1250("Wpłata na konto - 8zł"),
                                                          utf8ToCp1250("Piotrytet - 1zł"), ""};
        EXPECT_EQ(p.shippingCosts, oldStartTexts);
    }
}

TEST(ProjectDataFile, ShortLongAndDamagedFiles) {
    const AuctionProject before = changedProject(); // askSellerLink false, account empty
    struct Case {
        const char* name;
        std::string content;
        // A plain function pointer is enough because the lambdas capture nothing; the state before
        // the read is therefore handed in as the second argument.
        void (*expect)(const AuctionProject& p, const AuctionProject& before);
    };
    const Case cases[] = {
        {"empty file changes nothing", "",
         [](const AuctionProject& p, const AuctionProject& b) {
             // With no lines at all even the flag stays. It differs from a first line that is
             // present but is not exactly TRUE, which clears the flag, as the cases below show.
             EXPECT_EQ(p, b);
         }},
        {"three lines", "TRUE\r\n1\r\n2\r\n",
         [](const AuctionProject& p, const AuctionProject& b) {
             EXPECT_TRUE(p.askSellerLink);
             EXPECT_EQ(p.phone, "1");
             EXPECT_EQ(p.messengerNumber, "2");
             EXPECT_EQ(p.accountNumber, b.accountNumber);
             EXPECT_EQ(p.terms, b.terms);
             EXPECT_EQ(p.shippingCosts, b.shippingCosts);
         }},
        {"lower-case true clears", "true\r\n",
         [](const AuctionProject& p, const AuctionProject&) {
             EXPECT_FALSE(p.askSellerLink);
         }},
        {"TRUE with a blank clears", "TRUE \r\n",
         [](const AuctionProject& p, const AuctionProject&) {
             EXPECT_FALSE(p.askSellerLink);
         }},
        {"twenty lines",
         [] {
             std::string s = "TRUE\r\n";
             for (int i = 2; i <= 20; ++i)
                 s += "L" + std::to_string(i) + "\r\n";
             return s;
         }(),
         [](const AuctionProject& p, const AuctionProject&) {
             EXPECT_EQ(p.phone, "L2");
             EXPECT_EQ(p.shippingCosts[3], "L9");
         }},
        {"last line without line end", "TRUE\n1\n2\n3\n4\n5\n6\n7\nlast  ",
         [](const AuctionProject& p, const AuctionProject&) {
             EXPECT_EQ(p.shippingCosts[3], "last  ");
         }},
        {"CR-only line ends make one line", "TRUE\r1\r2\r",
         [](const AuctionProject& p, const AuctionProject& b) {
             EXPECT_FALSE(p.askSellerLink);
             EXPECT_EQ(p.phone, b.phone);
         }},
        {"binary garbage is taken literally", std::string("\0\xff\x01\n\x80\0\n", 7),
         [](const AuctionProject& p, const AuctionProject&) {
             EXPECT_FALSE(p.askSellerLink);
             // The seven bytes form two lines. The first holds three bytes and is not TRUE; the
             // second is 0x80 and a NUL, and the NUL must reach the field, hence the explicit
             // length.
             EXPECT_EQ(p.phone, std::string("\x80\0", 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuctionProject p = before;
        parseProjectDataFile(c.content, p);
        c.expect(p, before);
    }
}

// ---- scheme file ----

TEST(SchemeFile, SchemeZeroGivesTheSeventyCharacters) {
    // The file is ten colours of seven characters each, written one after the other without
    // separators and without a line end.
    EXPECT_EQ(buildSchemeFile(startupProject()), fixture("scheme0.txt"));
}

TEST(SchemeFile, ImportSetsTheColoursAndSelectsOwnScheme) {
    AuctionProject p = startupProject();
    ASSERT_EQ(parseSchemeFile(buildSchemeFile(changedProject()), p), SchemeImport::Applied);
    for (ColorField field : schemeOrderFields())
        EXPECT_EQ(p.*field, changedProject().*field);
    EXPECT_EQ(p.scheme, CustomScheme);

    // The length is the one thing checked. Seventy characters are cut into ten pieces of seven and
    // stored as they are, even if they are no colours.
    ASSERT_EQ(parseSchemeFile(std::string(70, 'x'), p), SchemeImport::Applied);
    for (ColorField field : schemeOrderFields())
        EXPECT_EQ(p.*field, "xxxxxxx");
}

TEST(SchemeFile, WrongLengthIsRefusedAndEmptyIgnored) {
    const std::string line = fixture("scheme0.txt");
    struct Case {
        std::string content;
        SchemeImport outcome;
    };
    // The length is that of the whole content, line ends included: the 70 characters plus a LF
    // make 71 and are refused. Empty content has an outcome of its own, so a caller can tell it
    // from a damaged file.
    const Case cases[] = {
        {line + "\n", SchemeImport::Invalid},
        {line + "\r\n", SchemeImport::Invalid},
        {line.substr(0, 69), SchemeImport::Invalid},
        {line + "#", SchemeImport::Invalid},
        {line + "\nsecond line", SchemeImport::Invalid},
        {"\n", SchemeImport::Invalid},
        {"", SchemeImport::EmptyFile},
    };
    for (const Case& c : cases) {
        AuctionProject p = changedProject();
        // Set by hand so that the checks below show that a refused or empty import neither changes
        // the colours nor selects the own scheme.
        p.scheme = 4;
        EXPECT_EQ(parseSchemeFile(c.content, p), c.outcome) << c.content;
        EXPECT_EQ(p.backgroundColor, changedProject().backgroundColor);
        EXPECT_EQ(p.scheme, 4);
    }
    EXPECT_EQ(invalidSchemeFileMessage(), "Niepoprawny plik schematu!");
}

TEST(SchemeFile, ReadFromDisk) {
    TemporaryDirectory dir;
    AuctionProject p = changedProject();
    // Starts with a value that none of the reads below should report, so a read that left it alone
    // would be noticed.
    SchemeImport outcome = SchemeImport::EmptyFile;
    ASSERT_TRUE(writeSchemeFile(dir / "s.txt", startupProject()).ok());
    EXPECT_EQ(readBytes(dir / "s.txt"), fixture("scheme0.txt"));
    ASSERT_TRUE(readSchemeFile(dir / "s.txt", p, outcome).ok());
    EXPECT_EQ(outcome, SchemeImport::Applied);
    EXPECT_EQ(p.backgroundColor, "#E6E9EF");

    // A long file is refused, not cut to its first 70 characters.
    writeBytes(dir / "long.txt", fixture("scheme0.txt") + std::string(500, 'x'));
    // The status tells whether the file could be read, the outcome what its content was worth. A
    // file of the wrong length is therefore ok() with Invalid, while a missing file fails in the
    // status. Callers have to look at both.
    ASSERT_TRUE(readSchemeFile(dir / "long.txt", p, outcome).ok());
    EXPECT_EQ(outcome, SchemeImport::Invalid);

    EXPECT_FALSE(readSchemeFile(dir / "missing.txt", p, outcome).ok());
}

// ---- snapshot ----

TEST(Snapshot, WritesThe38LinesInTheirOrder) {
    AuctionProject p = changedProject();
    p.description = "x\r\ny";
    const std::vector<std::string> expected = {"#000006",
                                               utf8ToCp1250("Zażółć gęślą jaźń"),
                                               "",
                                               "FALSE",
                                               "600 100 200",
                                               "1234",
                                               "",
                                               "a\rb",
                                               "",
                                               "x",
                                               "y",
                                               "z",
                                               "#000009",
                                               "x\ry",
                                               "TRUE",
                                               "FALSE",
                                               "FALSE",
                                               "TRUE",
                                               "3",
                                               "15",
                                               "21",
                                               "#000000",
                                               "#000001",
                                               "#000002",
                                               "#000005",
                                               "#000003",
                                               "#000007",
                                               "#000004",
                                               "#000008",
                                               "17",
                                               "3",
                                               "25",
                                               "1",
                                               "24",
                                               "0.5",
                                               "2",
                                               "",
                                               "9.9"};
    std::string text;
    for (const std::string& line : expected)
        text += line + "\r\n";
    EXPECT_EQ(buildSnapshot(p), text);
}

TEST(Snapshot, LayoutAndListsWithoutAValidValue) {
    AuctionProject p = startupProject();
    p.layout = 7;
    p.scheme = -1;
    // Kept in a variable because the lines are views into it; views of a temporary would dangle
    // after the statement.
    const std::string snapshot = buildSnapshot(p);
    const std::vector<std::string_view> lines = splitLines(snapshot);
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "-1");
}

TEST(Snapshot, AwkwardValuesSurviveSaveAndRestore) {
    AuctionProject saved = changedProject();
    saved.description = std::string(1'000'000, 'd') + "\r\n" + allBytes();
    saved.mainHeader = allBytes();
    saved.terms = "";
    saved.pageEnterTransition.duration = "";

    AuctionProject read = startupProject();
    read.keywords = "kept ";
    read.sellerId = 77;
    const SnapshotEffects effects = parseSnapshot(buildSnapshot(saved), read);
    EXPECT_TRUE(effects.galleryMarked);
    EXPECT_TRUE(effects.hasSchemeLine);

    // The expectation is the saved project with two corrections: breaks are normalised, and the
    // three installation values are those of the project read into.
    AuctionProject expected = saved;
    expected.description = normalisedBreaks(saved.description);
    expected.mainHeader = normalisedBreaks(saved.mainHeader);
    expected.keywords = "kept ";
    expected.sellerId = 77;
    expected.rightClickMessage = read.rightClickMessage;
    // Wrapped in EXPECT_TRUE, a mismatch does not print the description of a million characters.
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.description.size(), expected.description.size());
}

TEST(Snapshot, SaveThenRestoreLeavesEveryFieldUnchanged) {
    for (const AuctionProject& saved : {startupProject(), changedProject()}) {
        // The target starts as the other of the two projects, told apart by scheme 0 of the start
        // project. A field that the snapshot failed to carry would keep the other project's value
        // and be noticed wherever the two differ.
        AuctionProject read = saved.scheme == 0 ? changedProject() : startupProject();
        parseSnapshot(buildSnapshot(saved), read);
        EXPECT_EQ(withoutInstallationValues(read), withoutInstallationValues(saved));
    }
}

TEST(Snapshot, OldFilesReadAsBefore) {
    // Lines 39 to 101 and beyond are ignored.
    std::string surplus;
    for (int line = 39; line <= 120; ++line)
        surplus += "#FFFFFF\r\n";
    const std::string crlf = fixture("old_snapshot.dk");
    for (const std::string& content : {crlf, replaceAll(crlf, "\r\n", "\n"), crlf + surplus}) {
        AuctionProject p = startupProject();
        const SnapshotEffects effects = parseSnapshot(content, p);
        EXPECT_TRUE(effects.galleryMarked);
        EXPECT_TRUE(effects.hasSchemeLine);
        EXPECT_EQ(p.mainHeader, utf8ToCp1250("Rower górski – 26 cali"));
        EXPECT_EQ(p.description, "<b>Sprzedam</b> rower 100% sprawny, %s %d.");
        EXPECT_EQ(p.shippingCosts[3], utf8ToCp1250("Odbiór osobisty"));
        EXPECT_FALSE(p.askSellerLink);
        EXPECT_FALSE(p.gradient);
        EXPECT_TRUE(p.useKeywords);
        EXPECT_EQ(p.layout, RightColumnLayout);
        // Scheme 3 is selected, but the colours are those of the file.
        EXPECT_EQ(p.scheme, 3);
        // Lines 22 to 29 in their own order, not the scheme order; lines 1 and 13.
        EXPECT_EQ(p.backgroundColor, "#010101");
        EXPECT_EQ(p.activeLinkColor, "#020202");
        EXPECT_EQ(p.visitedLinkColor, "#030303");
        EXPECT_EQ(p.mainHeaderBackgroundColor, "#040404");
        EXPECT_EQ(p.tableTextColor, "#050505");
        EXPECT_EQ(p.headerTextColor, "#060606");
        EXPECT_EQ(p.tableBorderColor, "#070707");
        EXPECT_EQ(p.tableFillColor, "#080808");
        EXPECT_EQ(p.mainHeaderTextColor, "#7788A6");
        EXPECT_EQ(p.descriptionTextColor, "#273D82");
        EXPECT_EQ(p.backgroundImage, 21);
        EXPECT_EQ(p.banner, 17);
        // Each transition is put together from two separate lines, one for the effect and one for
        // the duration. An empty duration, as in the last of the four, is taken as a value.
        EXPECT_EQ(p.pageEnterTransition, (Transition{1, "2.5"}));
        EXPECT_EQ(p.pageExitTransition, (Transition{25, "1.0"}));
        EXPECT_EQ(p.siteEnterTransition, (Transition{2, "0.3"}));
        EXPECT_EQ(p.siteExitTransition, (Transition{14, ""}));
    }
}

TEST(Snapshot, IndexLinesMatchExactlyAndStayInsideTheirList) {
    struct Case {
        std::size_t line; // 1-based
        std::string text;
        int AuctionProject::*field;
        int expected; // the start value 0 stays when the line is not taken
    };
    // An index is taken if its text is exactly the number as buildSnapshot would write it, so
    // "03", "+3" and " 3" fail although a number parser could accept them. The upper bounds are
    // the last entries of the lists: 15 for the scheme, 21 for the background image, 17 for the
    // banner and 3 for the layout.
    const Case cases[] = {
        {20, "15", &AuctionProject::scheme, 15},
        {20, "16", &AuctionProject::scheme, 0},
        {20, "-1", &AuctionProject::scheme, 0},
        {20, "", &AuctionProject::scheme, 0},
        {20, " 3", &AuctionProject::scheme, 0},
        {20, "03", &AuctionProject::scheme, 0},
        {20, "3 ", &AuctionProject::scheme, 0},
        {20, "+3", &AuctionProject::scheme, 0},
        {21, "21", &AuctionProject::backgroundImage, 21},
        {21, "22", &AuctionProject::backgroundImage, 0},
        {21, "100", &AuctionProject::backgroundImage, 0},
        {21, "101", &AuctionProject::backgroundImage, 0},
        {30, "17", &AuctionProject::banner, 17},
        {30, "18", &AuctionProject::banner, 0},
        {30, "0", &AuctionProject::banner, 0},
        {19, "3", &AuctionProject::layout, 3},
        {19, "4", &AuctionProject::layout, 0},
        {19, "01", &AuctionProject::layout, 0},
        {19, "", &AuctionProject::layout, 0},
    };
    for (const Case& c : cases) {
        const std::string original = buildSnapshot(startupProject());
        const std::vector<std::string_view> lines = splitLines(original);
        std::string content;
        // Replaces one line of a valid snapshot and leaves the other 37 alone, so the result
        // depends on that line. The case counts lines from 1, hence i + 1. The splitter removed
        // the line ends, so each line gets a LF again.
        for (std::size_t i = 0; i < lines.size(); ++i)
            content += std::string(i + 1 == c.line ? std::string_view(c.text) : lines[i]) + "\n";
        AuctionProject p = startupProject();
        parseSnapshot(content, p);
        EXPECT_EQ(p.*c.field, c.expected) << "line " << c.line << " '" << c.text << "'";
    }
    // The transition effects: 25 is the last entry, 26 and -1 are ignored.
    AuctionProject p = startupProject();
    std::string content(30, '\n');
    parseSnapshot(content + "25\n26\n-1\n013\n", p);
    EXPECT_EQ(p.pageEnterTransition.effect, 25);
    EXPECT_EQ(p.pageExitTransition.effect, 0);
    EXPECT_EQ(p.siteEnterTransition.effect, 0);
    EXPECT_EQ(p.siteExitTransition.effect, 0);
}

TEST(Snapshot, ShortFilesKeepTheFieldsOfTheirMissingLines) {
    const AuctionProject before = changedProject();
    const std::string snapshot = buildSnapshot(startupProject());
    const std::vector<std::string_view> all = splitLines(snapshot);
    std::string nineteen;
    for (std::size_t i = 0; i < 19; ++i)
        nineteen += std::string(all[i]) + "\r\n";

    AuctionProject p = before;
    const SnapshotEffects effects = parseSnapshot(nineteen, p);
    EXPECT_FALSE(effects.hasSchemeLine);
    EXPECT_FALSE(effects.galleryMarked);
    EXPECT_EQ(p.mainHeader, startupProject().mainHeader);
    EXPECT_EQ(p.layout, LeftColumnLayout);
    EXPECT_FALSE(p.insertGallery);
    // Lines 20 to 38 are missing: lists, eight colours, durations stay.
    EXPECT_EQ(p.scheme, before.scheme);
    EXPECT_EQ(p.banner, before.banner);
    EXPECT_EQ(p.backgroundColor, before.backgroundColor);
    EXPECT_EQ(p.pageEnterTransition, before.pageEnterTransition);

    AuctionProject empty = before;
    const SnapshotEffects none = parseSnapshot("", empty);
    EXPECT_EQ(empty, before);
    EXPECT_FALSE(none.hasSchemeLine);

    AuctionProject twenty = before;
    EXPECT_TRUE(parseSnapshot(nineteen + "junk\r\n", twenty).hasSchemeLine);
    EXPECT_EQ(twenty.scheme, before.scheme);
}

TEST(Snapshot, OptionLinesOnlyTrueSets) {
    AuctionProject p = startupProject();
    std::string content =
        std::string(3, '\n') + "true\n" + std::string(10, '\n') + "True\nFALSE\n TRUE\nTRUE\n";
    const SnapshotEffects effects = parseSnapshot(content, p);
    // The start project has this flag set, so the lower-case "true" actively clears it; an option
    // line that is present but not exactly TRUE means false.
    EXPECT_FALSE(p.askSellerLink);
    EXPECT_FALSE(p.insertGallery);
    EXPECT_FALSE(effects.galleryMarked);
    EXPECT_FALSE(p.gradient);
    EXPECT_FALSE(p.blockRightClick);
    EXPECT_TRUE(p.useKeywords);
}
