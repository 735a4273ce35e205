// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli allegro end to end: the real binary on a seller's directory.

#include "marketplace/AllegroDescription.h"
#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"

#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

using namespace targomat;
using namespace targomat::testing;

namespace {

// Runs the built tool as a child process on a temporary seller's directory and compares its exit
// status, both output streams and the files it writes with a conversion made in this process.
// AllegroSeller fills the directory and computes that expected conversion; findingLines turns its
// findings into the text awaited on stderr. The exit statuses checked are 0 for success, 1 for a
// blank main header, 2 for argument and file problems and 3 for a description that is refused.
const std::string Picture = "https://a.allegroimg.com/original/11aa01/rower.jpg";

// The application directory with its side files and a snapshot, and a separate directory for the
// files the tool writes.
struct AllegroSeller {
    TemporaryDirectory dir;
    TemporaryDirectory out;
    AuctionProject project = startupProject();

    AllegroSeller() {
        writeBytes(dir / "dane.dk", "http://obiekty.invalid/\r\n\r\n\r\n");
        project.mainHeader = utf8ToCp1250("Rower górski");
        // One text takes several paths at once: bold markup that is kept, a picture already on
        // Allegro's image host, two numeric character references that must come out as quotation
        // marks, and a GALERIA marker that is dropped with a finding.
        project.description = utf8ToCp1250("Stan <b>bardzo dobry</b>.<br><img src=\"" + Picture +
                                           "\">Rama &#8222;aluminiowa&#8221;<GALERIA>");
        project.phone = "600100200";
        project.terms = utf8ToCp1250("Zwrot w ciągu 14 dni.");
        save();
    }
    // The tool reads the snapshot from disk in its own process, so a change to project reaches it
    // only after another save().
    void save() { writeBytes(dir / "schowek.dk", buildSnapshot(project)); }
    std::string path() const { return dir.path().string(); }

    // The conversion the window would show for this directory, computed in this process.
    allegro::Conversion expected() const {
        // Starting values and colours go in first, then the side files, and the snapshot last, on
        // top of what they loaded. The checks are EXPECT because gtest's ASSERT macros return
        // without a value and do not compile in a function that returns one.
        AuctionProject p;
        selectStartEntries(p);
        applyColorScheme(p, p.scheme);
        GeneratorSettings settings;
        EXPECT_TRUE(loadStartupFiles(dir.path(), p, settings, false).errors.empty());
        EXPECT_TRUE(restoreSnapshot(dir / "schowek.dk", dir.path(), p, false).status.ok());
        return allegro::convertProject(p, settings);
    }
};

// Keeps the findings in the order the conversion gave them; the caller compares the whole of
// stderr, so an extra, lost or swapped line fails.
std::string findingLines(const allegro::Conversion& c) {
    std::string lines;
    for (const allegro::Finding& f : c.findings)
        lines += f.fieldCaption + ": " + f.text + "\n";
    return lines;
}

TEST(CliAllegro, PrintsTheJsonWritesTheSheetAndChangesNothing) {
    AllegroSeller seller;
    // Taken before the first run and compared after the last. The files the tool writes go to
    // seller.out, so they do not disturb the comparison.
    const auto before = directoryContents(seller.dir.path());
    const allegro::Conversion expected = seller.expected();
    ASSERT_EQ(expected.outcome, allegro::Outcome::Converted);

    CliRun run = runCli({"allegro", "--app-dir", seller.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, allegro::toJson(expected.description) + "\n");
    EXPECT_NE(run.out.find("<h1>Rower górski</h1><h2>Nagłówek tabeli z opisem</h2><p>Stan "
                           "<b>bardzo dobry</b>.</p>"),
              std::string::npos);
    EXPECT_NE(run.out.find("\"images\":[\"" + Picture + "\"]"), std::string::npos);
    EXPECT_NE(run.out.find("Rama „aluminiowa”"), std::string::npos);
    // Findings on stderr, one a line, each naming its box of the form.
    EXPECT_EQ(run.err, findingLines(expected));
    EXPECT_NE(run.err.find("Opis sprzedawanego przedmiotu: Znacznik <GALERIA> pominięty"),
              std::string::npos);
    EXPECT_NE(run.err.find("Telefon: Przeniesione do arkusza"), std::string::npos);

    const auto json = seller.out / "opis.json";
    const auto sheet = seller.out / "zakladki.txt";
    // Here --app-dir takes its value after an equals sign, in the run above as a separate
    // argument; both forms must work. With --output given, stdout must stay empty.
    run = runCli({"allegro", "--app-dir=" + seller.path(), "--output", json.string(), "--sheet",
                  sheet.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readBytes(json), allegro::toJson(expected.description) + "\n");
    EXPECT_EQ(readBytes(sheet), allegro::otherTabsSheet(expected.otherTabs));
    EXPECT_NE(readBytes(sheet).find("O sprzedającym\nTelefon: 600100200\n"), std::string::npos);
    EXPECT_NE(readBytes(sheet).find("Zwroty / Reklamacje / Gwarancja\nZwrot w ciągu 14 dni.\n"),
              std::string::npos);

    // The JSON it wrote passes its own check.
    run = runCli({"allegro", "--check", json.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(directoryContents(seller.dir.path()), before);
}

// Both refusals run with the same two targets: one file that already holds "old" and one that does
// not exist. The first must keep its content and the second must not appear, so opening a target
// before the checks are done would fail the test.
TEST(CliAllegro, WritesNothingForABlankMainHeaderOrOverTheLimits) {
    AllegroSeller seller;
    const auto json = seller.out / "opis.json";
    const auto sheet = seller.out / "zakladki.txt";
    writeBytes(json, "old");

    seller.project.mainHeader = "   ";
    seller.save();
    CliRun run = runCli({"allegro", "--app-dir", seller.path(), "--output", json.string(),
                         "--sheet", sheet.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "targomat-cli: Pole \"Nagłówek główny\" nie może być puste!\n");
    EXPECT_EQ(readBytes(json), "old");
    EXPECT_FALSE(std::filesystem::exists(sheet));

    // A header that is not blank gets past the first check, and the old description is cleared so
    // that its picture does not add to the count. The loop runs i from 0 to 16, which makes 17
    // distinct pictures, one more than the 16 allowed.
    seller.project.mainHeader = "T";
    seller.project.description.clear();
    for (int i = 0; i < 17; ++i)
        seller.project.description +=
            "<img src=https://a.allegroimg.com/original/" + std::to_string(i) + ".jpg>";
    seller.save();
    run = runCli({"allegro", "--app-dir", seller.path(), "--output", json.string(), "--sheet",
                  sheet.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("targomat-cli: Opis przekracza ograniczenia Allegro: zdjęcia: 17 "
                           "(najwyżej 16)."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes(json), "old");
    EXPECT_FALSE(std::filesystem::exists(sheet));
}

TEST(CliAllegro, ChecksAJsonDescriptionMadeElsewhere) {
    TemporaryDirectory dir;
    const auto file = dir / "opis.json";
    writeBytes(file,
               R"({"description":{"sections":[{"items":[{"type":"TEXT","content":"<b>x</b>"},)"
               R"({"type":"TEXT","content":"<p>a<br></p>"}]}]},"images":[]})");
    CliRun run = runCli({"allegro", "--check", file.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    // Compared as a whole: the message about the section comes before those about its items, and
    // both are counted from 1, so the first item is "element 1".
    EXPECT_EQ(run.err,
              "sekcja 1: Sekcja ma dwa teksty; w sekcji może stać tekst, zdjęcie, tekst ze "
              "zdjęciem albo dwa zdjęcia.\n"
              "sekcja 1, element 1: Znacznik <b> na najwyższym poziomie tekstu; dozwolone są tam "
              "tylko: h1, h2, p, ul, ol.\n"
              "sekcja 1, element 2: Znacznik <br> jest niedozwolony; Allegro przyjmuje tylko: h1, "
              "h2, p, ul, ol, li, b.\n");

    writeBytes(file, "{\"description\":");
    run = runCli({"allegro", "--check", file.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "targomat-cli: To nie jest poprawny JSON (UTF-8).\n");

    // A file that cannot be read gives 2, unlike one that was read but is refused, which gives 3.
    run = runCli({"allegro", "--check", (dir / "brak.json").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("brak.json"), std::string::npos) << run.err;
}

TEST(CliAllegro, ArgumentAndFileProblemsExitWithTwo) {
    AllegroSeller seller;
    // Each row is one run with a piece of the message awaited on stderr. The last two rows name a
    // missing snapshot and an output file in a missing directory; there the message only has to
    // contain the file's name.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"allegro", "--bogus"}, "nieznana opcja \"--bogus\""},
        {{"allegro", "extra"}, "nieoczekiwany argument \"extra\""},
        {{"allegro", "--output"}, "brak wartości opcji --output"},
        {{"allegro", "--sheet="}, "pusta wartość opcji --sheet"},
        {{"allegro", "--check", "a.json", "--output", "b"}, "opcja --check nie łączy się"},
        {{"allegro", "--app-dir", (seller.dir / "brak").string()}, "Nie można otworzyć katalogu"},
        {{"allegro", "--app-dir", seller.path(), "--snapshot", (seller.dir / "brak.dk").string()},
         "brak.dk"},
        {{"allegro", "--app-dir", seller.path(), "--output",
          (seller.out / "brak" / "opis.json").string()},
         "opis.json"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.back();
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }

    const CliRun help = runCli({"allegro", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Użycie: targomat-cli allegro [--app-dir KATALOG]"));
    EXPECT_NE(help.out.find("3  nic nie zapisano: opis przekracza ograniczenia Allegro"),
              std::string::npos);
}

} // namespace
