// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli end to end: the real binary on a temporary directory.

#include "generator/PageGenerator.h"
#ifndef TARGOMAT_WITHOUT_MARKETPLACE
#include "marketplace/EbayPage.h"
#endif
#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "targomat/BuildConfig.h"

#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

using namespace targomat;
using namespace targomat::testing;

namespace {

// A seller's directory as the window leaves it: side files and a snapshot.
struct SellerDirectory {
    // The tests pass paths from here to the tool, so this object has to stay alive until the last
    // run and the last comparison are done.
    TemporaryDirectory dir;
    // The copy in memory. A change to it reaches the tool only through saveSnapshot, because the
    // tool reads schowek.dk and not this object.
    AuctionProject project = startupProject();

    // Writes the four side files first, then moves the project away from its start values and
    // saves the snapshot last, so that it holds all of those changes. Texts with Polish letters
    // are converted to Windows-1250, since the tests look for them in the page in that encoding.
    SellerDirectory() {
        writeBytes(dir / "blokada.dk", utf8ToCp1250("Nie kopiuj! 100%"));
        // One value a line, each ended by CR LF. The tests look for the first line in front of
        // "t3.gif" and for the second as it stands.
        writeBytes(dir / "dane.dk", "http://obiekty.invalid/\r\nmoj.swf\r\ntlo.gif\r\n");
        // The page shows this number unless --seller-id replaces it. The options test relies on
        // that and expects "4711" to be gone.
        writeBytes(dir / "sprzedawca.dk", "4711\r\n");
        writeBytes(dir / "slowa_kluczowe.txt", utf8ToCp1250("rower\r\ngórski\r\n"));
        project.mainHeader = utf8ToCp1250("Rower górski");
        // The line break, the dash and the euro sign make the encodings differ: the euro is one
        // byte in Windows-1250 and three in UTF-8. A page left unconverted under --utf8 would
        // therefore not compare equal.
        project.description = utf8ToCp1250("Świetny stan.\r\nDruga linia – €");
        // 26 digits give no format warning, so tests can expect an empty stderr. "123" in its
        // place brings the warning.
        project.accountNumber = "12 3456 7890 1234 5678 9012 3456";
        // The check and eBay tests depend on this banner: it gives the <OBJECT> finding that eBay
        // refuses, and setting it to 0 takes that away.
        project.banner = 17;
        project.backgroundImage = 3;
        project.useKeywords = true;
        project.layout = RowLayout;
        saveSnapshot();
    }
    // Replaces the whole of schowek.dk. Call it after each change to the project: the tool and
    // loaded() both read the file, so without it both would go on agreeing on the old state.
    void saveSnapshot() { writeBytes(dir / "schowek.dk", buildSnapshot(project)); }

    // The project and settings the window has for this directory, read in this process.
    std::pair<AuctionProject, GeneratorSettings>
    loaded(std::optional<std::int32_t> sellerId) const {
        // Repeats the steps of a start in order: start entries, the colours of the scheme, the
        // side files, the seller id and at last the snapshot. Later steps build on the values of
        // earlier ones, so keep the order.
        AuctionProject p;
        selectStartEntries(p);
        applyColorScheme(p, p.scheme);
        GeneratorSettings settings;
        EXPECT_TRUE(loadStartupFiles(dir.path(), p, settings, false).errors.empty());
        // Comes after the side files, because sprzedawca.dk supplies an id as well: 4711 is read
        // first and then replaced, for example by 2147483647. Set earlier, the option's value
        // would be lost.
        if (sellerId)
            p.sellerId = *sellerId;
        EXPECT_TRUE(restoreSnapshot(dir / "schowek.dk", dir.path(), p, false).status.ok());
        return {p, settings};
    }
    // The page the window gives for this directory, computed in this process.
    std::string expectedPage(std::optional<std::int32_t> sellerId = std::nullopt) const {
        // Reads the directory anew at each call, so the result follows the last saveSnapshot. It
        // holds the raw Windows-1250 bytes the tool is expected to print.
        const auto [p, settings] = loaded(sellerId);
        const std::optional<std::string> page = generatePage(p, settings).page;
        EXPECT_TRUE(page.has_value());
        // EXPECT_TRUE records a failure but goes on, so an absent page has to become an empty
        // string here instead of being dereferenced.
        return page.value_or("");
    }
#ifndef TARGOMAT_WITHOUT_MARKETPLACE
    // The counterpart of expectedPage for --site ebay: the same loading with the other generator,
    // and the seller id taken from the side file.
    std::string expectedEbayPage() const {
        const auto [p, settings] = loaded(std::nullopt);
        const std::optional<std::string> page = generateEbayPage(p, settings).page;
        EXPECT_TRUE(page.has_value());
        return page.value_or("");
    }
#endif
    // Arguments for the tool are UTF-8 strings, whatever encoding the system uses for its paths.
    std::string path() const {
        return utf8FromPath(dir.path());
    }
};

} // namespace

TEST(Cli, GeneratesThePageOfTheSnapshotAndChangesNothing) {
    SellerDirectory seller;
    // Taken before expectedPage, so the comparison at the end covers the loading in this process
    // as well as the run of the tool.
    const auto before = directoryContents(seller.dir.path());
    const std::string expected = seller.expectedPage();

    const CliRun run = runCli({"generate", "--app-dir", seller.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Equality alone would also hold if both sides ignored the same side file. The searches below
    // look for a trace of each file to rule that out.
    EXPECT_EQ(run.out, expected);
    // The side files really went in: keywords rebuilt, alert text, object address, seller id.
    EXPECT_NE(run.out.find(utf8ToCp1250("rower górski ")), std::string::npos);
    EXPECT_NE(run.out.find(utf8ToCp1250("Nie kopiuj! 100%")), std::string::npos);
    EXPECT_NE(run.out.find("http://obiekty.invalid/t3.gif"), std::string::npos);
    EXPECT_NE(run.out.find("moj.swf"), std::string::npos);
    EXPECT_NE(run.out.find("4711"), std::string::npos);
    EXPECT_NE(run.out.find(seller.project.description), std::string::npos);
    EXPECT_EQ(directoryContents(seller.dir.path()), before);
}

TEST(Cli, OptionsSellerIdUtf8OutputAndSnapshot) {
    SellerDirectory seller;
    const auto before = directoryContents(seller.dir.path());

    // The largest value of a 32-bit signed integer, still accepted. The next one, 2147483648, is
    // among the bad arguments further down.
    const CliRun id = runCli({"generate", "--app-dir", seller.path(), "--seller-id", "2147483647"});
    EXPECT_EQ(id.exitCode, 0);
    EXPECT_EQ(id.out, seller.expectedPage(2147483647));
    EXPECT_EQ(id.out.find("4711"), std::string::npos);

    // Here the value is joined to the option with "=", while the other runs pass it as a separate
    // argument. Both forms have to work.
    const CliRun utf8 = runCli({"generate", "--app-dir=" + seller.path(), "--utf8"});
    EXPECT_EQ(utf8.exitCode, 0);
    EXPECT_EQ(utf8.out, cp1250ToUtf8(seller.expectedPage()));

    TemporaryDirectory elsewhere;
    // The output file exists beforehand, so the run has to replace its content completely and not
    // add to it.
    writeBytes(elsewhere / "page.html", "old page");
    const CliRun output = runCli({"generate", "--app-dir", seller.path(), "--output",
                                  utf8FromPath(elsewhere / "page.html")});
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(readBytes(elsewhere / "page.html"), seller.expectedPage());
    // Only page.html may be left: a helper file written beside it and not removed would raise the
    // count.
    EXPECT_EQ(directoryContents(elsewhere.path()).size(), 1u);

    // Differs from the seller's project in its header, which is plain ASCII and so reads the same
    // in either encoding. Finding it, and not the seller's header, shows that --snapshot took the
    // place of schowek.dk in the application directory.
    AuctionProject other = startupProject();
    other.mainHeader = "Inny naglowek";
    writeBytes(elsewhere / "inny.dk", buildSnapshot(other));
    const CliRun snapshot = runCli({"generate", "--app-dir", seller.path(), "--snapshot",
                                    utf8FromPath(elsewhere / "inny.dk")});
    EXPECT_EQ(snapshot.exitCode, 0);
    EXPECT_NE(snapshot.out.find("Inny naglowek"), std::string::npos);
    EXPECT_EQ(snapshot.out.find(seller.project.mainHeader), std::string::npos);

    EXPECT_EQ(directoryContents(seller.dir.path()), before);
}

TEST(Cli, MissingSideFilesCountAsEmptyAndAreNotCreated) {
    TemporaryDirectory dir;
    // The start project is enough for a page: an empty main header would end the run with 1, and
    // this one is expected to end with 0.
    writeBytes(dir / "schowek.dk", buildSnapshot(startupProject()));
    const CliRun run = runCli({"generate", "--app-dir", utf8FromPath(dir.path())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("zablokowane"), std::string::npos);
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
}

TEST(Cli, AccountWarningStillGivesThePage) {
    SellerDirectory seller;
    // A badly formed account number is only a warning: it goes to stderr, the exit code stays 0
    // and stdout holds the page and nothing else. An empty main header, in the next test, stops
    // the page altogether.
    seller.project.accountNumber = "123";
    seller.saveSnapshot();
    const CliRun run = runCli({"generate", "--app-dir", seller.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Błąd: Błędny format rachunku\n");
    EXPECT_EQ(run.out, seller.expectedPage());
}

TEST(Cli, EmptyMainHeaderGivesNoPage) {
    SellerDirectory seller;
    seller.project.mainHeader.clear();
    seller.saveSnapshot();
    TemporaryDirectory elsewhere;
    // The refusal has to look the same with and without --output. The check after the loop makes
    // sure that the second round left no empty or partial page.html behind.
    for (bool toFile : {false, true}) {
        std::vector<std::string> args = {"generate", "--app-dir", seller.path()};
        if (toFile)
            args.insert(args.end(), {"--output", utf8FromPath(elsewhere / "page.html")});
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Pole \"Nagłówek główny\" nie może być puste!\n");
    }
    EXPECT_TRUE(directoryContents(elsewhere.path()).empty());
}

// Exit code 2 stands for arguments and files the tool cannot use, 1 for a project the generator
// refuses. Scripts can tell the two apart, so a new error has to go to the right group.
TEST(Cli, BadArgumentsAndFilesExitWithTwo) {
    SellerDirectory seller;
    TemporaryDirectory empty;
    // A directory with the name of a snapshot: the path exists, so the message has to say that it
    // is a directory and not that it is missing.
    std::filesystem::create_directory(empty / "dir.dk");
    // A name Windows-1250 cannot spell must still be named exactly.
    const std::filesystem::path foreignPath =
        empty.path() / std::filesystem::path(u8"katalog 日本");
    const std::string foreign = utf8FromPath(foreignPath);
    std::filesystem::create_directory(foreignPath);
    writeBytes(empty / "plik", "x");
    // This path is not created, so that it can stand for a missing directory.
    const std::string missing = utf8FromPath(empty / "brak");
    struct Case {
        std::vector<std::string> args;
        std::string inMessage; // the argument or file the message must name
    };
    // Each case breaks one thing. The seller ids are negative, one above 2147483647, and a number
    // followed by a letter, which must not be read as 12. The directory with the foreign name
    // exists but has no snapshot, so the message has to name schowek.dk inside it. In the last
    // case the parent directory "no" is missing.
    const std::vector<Case> cases = {
        {{}, "generate"},
        {{"generuj"}, "generuj"},
        {{"generate", "--bogus"}, "nieznana opcja \"--bogus\""},
        {{"generate", "zbędny"}, "nieoczekiwany argument \"zbędny\""},
        {{"generate", "--app-dir"}, "--app-dir"},
        {{"generate", "--utf8=1"}, "--utf8"},
        {{"generate", "--seller-id", "-1"}, "-1"},
        {{"generate", "--seller-id", "2147483648"}, "2147483648"},
        {{"generate", "--seller-id", "12x"}, "12x"},
        {{"generate", "--app-dir", missing}, missing + "\": nie ma takiego pliku ani katalogu"},
        {{"generate", "--app-dir", utf8FromPath(empty / "plik")}, "plik"},
        {{"generate", "--app-dir", utf8FromPath(empty.path())}, "schowek.dk"},
        {{"generate", "--app-dir", foreign},
         "\"" + utf8FromPath(foreignPath / "schowek.dk") +
             "\": nie ma takiego pliku ani katalogu."},
        {{"generate", "--app-dir", seller.path(), "--snapshot", utf8FromPath(empty / "dir.dk")},
         "dir.dk\": to jest katalog"},
        {{"generate", "--app-dir", seller.path(), "--output",
          utf8FromPath(empty / "no" / "p.html")},
         "p.html"},
    };
    // Taken once the fixtures are in place. The comparison after the loop then shows that no case
    // created anything, not even the directory "no".
    const auto before = directoryContents(empty.path());
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        // back() on an empty vector is undefined, hence the substitute text for the case without
        // arguments.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
    }
    EXPECT_EQ(directoryContents(empty.path()), before);

    // A side file that cannot be read is an error too, not an empty file.
    std::filesystem::remove(seller.dir / "dane.dk");
    // A directory under the file's name cannot be read as a file by anyone, root included, whereas
    // removed permissions would not stop root. The file has to go first to free the name.
    std::filesystem::create_directory(seller.dir / "dane.dk");
    const CliRun run = runCli({"generate", "--app-dir", seller.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("dane.dk"), std::string::npos);
}

TEST(Cli, HelpInPolish) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"generate", "--help"}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("Użycie: targomat-cli generate"), std::string::npos);
        EXPECT_NE(run.out.find("--seller-id"), std::string::npos);
    }
}

TEST(Cli, VersionIsTheProjects) {
    const CliRun run = runCli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so one more line or a missing final line break fails the test.
    EXPECT_EQ(run.out, std::string("targomat-cli ") + build::Version + "\n" +
                           build::LicenceNoticeUtf8 + "\n");
    EXPECT_EQ(run.err, "");
}

#ifdef _WIN32
TEST(Cli, WithoutAppDirUsesItsOwnFolder) {
    // A copy of the tool in a seller's folder with Polish letters: it finds its files there.
    SellerDirectory seller;
    // The second argument of runCli selects the program to start. This copy has to lie next to the
    // side files, because the run gets no --app-dir.
    const std::filesystem::path program = seller.dir / "targomat-cli.exe";
    std::filesystem::copy_file(cliProgram(), program);
    const CliRun run = runCli({"generate"}, program);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, seller.expectedPage());
}
#endif

#ifdef TARGOMAT_WITHOUT_MARKETPLACE
TEST(Cli, MarketplaceCommandsSayTheyAreNotInThisBuild) {
    const CliRun run = runCli({"allegro", "--help"});
    // The command is refused even with --help: the answer is exit code 2 and not a help text.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("polecenie allegro nie jest dostępne"), std::string::npos) << run.err;
    const CliRun check = runCli({"check", "--help"});
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_NE(check.err.find("polecenie check nie jest dostępne"), std::string::npos) << check.err;
    SellerDirectory seller;
    // The directory is complete and valid, so the site is the only thing left to refuse.
    const CliRun ebay = runCli({"generate", "--site", "ebay", "--app-dir", seller.path()});
    EXPECT_EQ(ebay.exitCode, 2);
    EXPECT_EQ(ebay.out, "");
    EXPECT_NE(ebay.err.find("strona dla eBay nie jest dostępna"), std::string::npos) << ebay.err;
}
#endif

#ifndef _WIN32
namespace {

// Runs a shell command line around the tool ("$CLI" stands for it); stderr is returned.
CliRun runShell(const std::string& script) {
    // One directory serves all calls. Each call truncates the same file "err", so calls must not
    // overlap, and the text is read before the next one starts.
    static TemporaryDirectory captures;
    const auto err = captures / "err";
    // The script runs in parentheses so that the redirection covers all of its commands. Standard
    // output is not captured: run.out stays empty and a script redirects it where it needs to.
    const std::string command =
        "CLI=" + quoted(TARGOMAT_CLI_PATH) + "; (" + script + ") 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    CliRun run;
    // std::system returns a wait status and not an exit code. If the shell did not exit normally,
    // -1 stands in, which matches none of the codes the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readBytes(err);
    return run;
}

} // namespace

TEST(Cli, OutputIntoDevicesAndPipes) {
    SellerDirectory seller;
    const std::string page = runCli({"generate", "--app-dir", seller.path()}).out;
    // Stops the test here, since comparing later outputs with an empty page would prove nothing.
    ASSERT_FALSE(page.empty());
    // /dev/null takes the page and stays a device, even for root.
    const CliRun null = runCli({"generate", "--app-dir", seller.path(), "--output", "/dev/null"});
    EXPECT_EQ(null.exitCode, 0) << null.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // Linux answers each write to /dev/full with "no space left", so this run shows that a failed
    // write is noticed and reported.
    const CliRun full = runCli({"generate", "--app-dir", seller.path(), "--output", "/dev/full"});
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_NE(full.err.find("brak miejsca"), std::string::npos) << full.err;
    // /dev/stdout and a FIFO: the bytes go straight in.
    const CliRun stdoutRun =
        runCli({"generate", "--app-dir", seller.path(), "--output", "/dev/stdout"});
    EXPECT_EQ(stdoutRun.exitCode, 0) << stdoutRun.err;
    EXPECT_EQ(stdoutRun.out, page);
    // Appended to by the shell: what the file held stays before the page.
    TemporaryDirectory logs;
    writeBytes(logs / "log.txt", "old\n");
    const CliRun appended =
        runShell("\"$CLI\" generate --app-dir " + quoted(seller.path()) +
                 " --output /dev/stdout >>" + quoted((logs / "log.txt").string()));
    EXPECT_EQ(appended.exitCode, 0) << appended.err;
    // On Linux, opening /dev/stdout anew on a regular file starts at offset 0, where the page
    // would overwrite "old". The file therefore has to hold those four bytes first and then the
    // complete page.
    EXPECT_EQ(readBytes(logs / "log.txt"), "old\n" + page);
    TemporaryDirectory pipes;
    // Opening a FIFO for writing waits for a reader, so the script starts cat in the background
    // before the tool. Its final wait lets cat finish the file "got" before the test reads it.
    ASSERT_EQ(::mkfifo((pipes / "strona.html").c_str(), 0600), 0);
    const CliRun fifo = runShell("cat " + quoted((pipes / "strona.html").string()) + " >" +
                                 quoted((pipes / "got").string()) + " & \"$CLI\" generate " +
                                 "--app-dir " + quoted(seller.path()) + " --output " +
                                 quoted((pipes / "strona.html").string()) + "; wait");
    EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
    EXPECT_EQ(readBytes(pipes / "got"), page);

    // A closed standard output is reported in Polish.
    const CliRun closed = runShell("\"$CLI\" generate --app-dir " + quoted(seller.path()) + " >&-");
    // Without descriptor 1 there is nowhere to put the page, and the command has to fail with 2
    // instead of reporting success.
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_NE(closed.err.find("błędny deskryptor"), std::string::npos) << closed.err;
}

TEST(Cli, EndlessOrHangingInputsAndMissingValues) {
    SellerDirectory seller;
    // An option followed by another option has no value.
    const CliRun noValue = runCli({"generate", "--snapshot", "--utf8"});
    EXPECT_EQ(noValue.exitCode, 2);
    EXPECT_NE(noValue.err.find("brak wartości opcji --snapshot"), std::string::npos) << noValue.err;
    // An endless device stops at the limit, named with it.
    const CliRun zero = runCli({"generate", "--app-dir", seller.path(), "--snapshot", "/dev/zero"});
    // The device reports no useful size in advance, so the limit has to take effect while reading.
    EXPECT_EQ(zero.exitCode, 2);
    EXPECT_NE(zero.err.find("\"/dev/zero\": plik jest za duży: ponad 64 MiB"), std::string::npos)
        << zero.err;
    // A FIFO in place of a side file is refused, not waited on.
    std::filesystem::remove(seller.dir / "dane.dk");
    // Opening a FIFO for reading normally waits for a writer. None comes here, so a plain open
    // would hang the run and the test with it.
    ASSERT_EQ(::mkfifo((seller.dir / "dane.dk").c_str(), 0600), 0);
    const CliRun fifo = runCli({"generate", "--app-dir", seller.path()});
    EXPECT_EQ(fifo.exitCode, 2);
    EXPECT_NE(fifo.err.find("dane.dk\": to nie jest zwykły plik"), std::string::npos) << fifo.err;
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
// Set when the code is built without the address sanitizer. GCC announces the sanitizer with a
// macro, Clang through __has_feature. The query sits in an #if of its own because a preprocessor
// without __has_feature could not parse it.
#define TARGOMAT_PLAIN_MEMORY 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define TARGOMAT_PLAIN_MEMORY 1
#endif
#endif

TEST(Cli, OutOfMemoryEndsTheCommandWithAMessage) {
#ifndef TARGOMAT_PLAIN_MEMORY
    // The sanitizer reserves a huge range of addresses for its shadow memory, far more than the
    // limits set below.
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#else
    SellerDirectory seller;
    AuctionProject project = seller.project;
    // 62,914,560 bytes, which leaves 4 MiB below the 64 MiB limit for the rest of the snapshot.
    // The limit of 120000 KiB is 122,880,000 bytes, less than two copies of this text, so the file
    // passes the size check and memory runs out afterwards.
    project.description = std::string(60 * 1024 * 1024, 'x'); // within the file limit
    writeBytes(seller.dir / "schowek.dk", buildSnapshot(project));
    // Too little address space for the page of that description.
    const CliRun run = runShell("ulimit -v 120000; \"$CLI\" generate --app-dir " +
                                quoted(seller.path()) + " >/dev/null");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("targomat-cli: brak pamięci"), std::string::npos) << run.err;
    // The C++ runtime prints this word when an exception is not caught, so its absence shows that
    // the tool handled the failure itself.
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
#endif
}
#endif

// ---- check and the page for eBay ----

#ifndef TARGOMAT_WITHOUT_MARKETPLACE

namespace {

// Splits the output of check into lines and these into cells at the tabs. An empty cell in the
// middle is kept, one after a final tab is dropped ("a", tab, "b", tab gives two cells), and an
// empty line gives a row without cells. Test the size of a row before indexing it.
std::vector<std::vector<std::string>> tabRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

} // namespace

TEST(Cli, CheckPrintsOneFindingALineForBothSites) {
    SellerDirectory seller; // own banner: a Flash movie, which eBay refuses
    const auto before = directoryContents(seller.dir.path());
    const CliRun run = runCli({"check", "--app-dir", seller.path()});
    // Code 4 says that a site refuses something. Milder findings do not cause it, as the run at
    // the end of this test shows.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.err, "");
    const auto rows = tabRows(run.out);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // printed.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (std::vector<std::string>{
                                "allegro", "odrzuca", "cała strona", "HTML",
                                "Allegro przyjmuje opis tylko w sekcjach, a kod HTML odrzuca: "
                                "użyj okna „Opis sekcyjny Allegro” (menu Eksport) (Allegro REST "
                                "API: opis tylko w sekcjach (description.sections), od "
                                "25.04.2018)"}));
    // Checks the order of the sites. The test of a row comes before the update: with allegro,
    // ebay, allegro the third row fails, because the flag is already set.
    bool ebaySeen = false;
    for (const auto& row : rows) {
        // Has to be an ASSERT: the lines below index the row, and the search for the Flash finding
        // compares its first four cells without a length check of its own.
        ASSERT_EQ(row.size(), 5u) << run.out;
        EXPECT_TRUE(row[0] == "allegro" || row[0] == "ebay");
        EXPECT_TRUE(row[0] == "ebay" || !ebaySeen) << "allegro's lines come first";
        ebaySeen = ebaySeen || row[0] == "ebay";
        EXPECT_TRUE(row[1] == "odrzuca" || row[1] == "usuwa" || row[1] == "narusza zasady" ||
                    row[1] == "bez skutku")
            << row[1];
    }
    // Only site, verdict, place and element are compared. The fifth cell, the explanation, is left
    // open.
    const std::vector<std::string> flash = {"ebay", "odrzuca", "Banner", "<OBJECT>"};
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return std::equal(flash.begin(), flash.end(), row.begin());
    })) << run.out;

    const CliRun ebay = runCli({"check", "--site=ebay", "--app-dir", seller.path()});
    EXPECT_EQ(ebay.exitCode, 4);
    for (const auto& row : tabRows(ebay.out))
        EXPECT_EQ(row[0], "ebay");

    // Without anything eBay refuses the check passes.
    seller.project.banner = 0;
    seller.project.blockRightClick = false;
    seller.saveSnapshot();
    const CliRun clean = runCli({"check", "--site", "ebay", "--app-dir", seller.path()});
    EXPECT_EQ(clean.exitCode, 0);
    // Findings remain, yet the exit code is 0. The tabs around the word below match a whole cell,
    // so the same word inside an explanation does not count.
    EXPECT_FALSE(clean.out.empty());
    EXPECT_EQ(clean.out.find("\todrzuca\t"), std::string::npos);
    // Only the number of files is compared, because saveSnapshot above has rewritten schowek.dk
    // and its content differs from the one recorded.
    EXPECT_EQ(directoryContents(seller.dir.path()).size(), before.size());
}

TEST(Cli, CheckErrorsAndRefusal) {
    SellerDirectory seller;
    TemporaryDirectory empty;
    const CliRun site = runCli({"check", "--site", "amazon", "--app-dir", seller.path()});
    EXPECT_EQ(site.exitCode, 2);
    EXPECT_NE(site.err.find("\"amazon\""), std::string::npos);
    const CliRun snapshot = runCli({"check", "--app-dir", empty.path().string()});
    EXPECT_EQ(snapshot.exitCode, 2);
    EXPECT_NE(snapshot.err.find("schowek.dk"), std::string::npos);
    // check prints its findings and takes no output file, so this option of generate is an error
    // here.
    EXPECT_EQ(runCli({"check", "--output", "x"}).exitCode, 2);
    const CliRun help = runCli({"check", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Użycie: targomat-cli check"), std::string::npos);

    // The generator's warning is not lost; the findings stay on the standard output.
    seller.project.accountNumber = "123";
    seller.saveSnapshot();
    const CliRun warned = runCli({"check", "--app-dir", seller.path()});
    // The warning does not change the exit code: 4 comes from the findings alone, which stay
    // complete.
    EXPECT_EQ(warned.exitCode, 4);
    EXPECT_EQ(warned.err, "Błąd: Błędny format rachunku\n");
    EXPECT_FALSE(tabRows(warned.out).empty());

    seller.project.mainHeader.clear();
    seller.saveSnapshot();
    const CliRun refused = runCli({"check", "--app-dir", seller.path()});
    // Without a page there is nothing to check, so the generator's refusal decides: code 1 and no
    // findings at all.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Pole \"Nagłówek główny\" nie może być puste!\n");
}

namespace {

// An empty part is found in any text, so a search for a text that turned out empty passes.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Past the bounds the parser would take minutes (or the stack): every command answers at once.
TEST(Cli, DescriptionsPastTheParsersBoundsAnswerWithAFinding) {
    SellerDirectory seller;
    // The first text is 1,000,000 bytes, under the size bound of 1,048,576, so only its depth can
    // stop it. The other two, 2,100,000 and over 1,800,000 bytes, exceed the size as well.
    const std::pair<const char*, std::string> descriptions[] = {
        {"200,000 nested DIVs", repeated("<div>", 200000)},
        {"2 MiB of unclosed bold", repeated("<b>", 700000)},
        {"a tiny font around 300,000 nested SPANs",
         "<span style=\"font-size:0\">" + repeated("<span>", 300000) + "x"},
    };
    for (const auto& [name, description] : descriptions) {
        seller.project.description = description;
        seller.saveSnapshot();
        const CliRun check = runCli({"check", "--app-dir", seller.path()});
        EXPECT_EQ(check.exitCode, 4) << name << check.err;
        // Collects the sites that report the description as unread. Comparing the set shows that
        // both do, however many other findings there are.
        std::set<std::string> unparsed;
        for (const auto& row : tabRows(check.out))
            if (row.size() == 5 && row[1] == "odrzuca" &&
                contains(row[4], "nie czyta i nie sprawdza"))
                unparsed.insert(row[0]);
        EXPECT_EQ(unparsed, (std::set<std::string>{"allegro", "ebay"})) << name << check.out;

        const CliRun allegro = runCli({"allegro", "--app-dir", seller.path()});
        // The allegro command has a code of its own, 3, for a description it cannot create.
        // generate for eBay below ends with 1, like any other page that is refused.
        EXPECT_EQ(allegro.exitCode, 3) << name;
        EXPECT_EQ(allegro.out, "");
        EXPECT_TRUE(contains(allegro.err, "Opis dla Allegro nie został utworzony: "))
            << allegro.err;

        const CliRun ebay = runCli({"generate", "--site", "ebay", "--app-dir", seller.path()});
        EXPECT_EQ(ebay.exitCode, 1) << name;
        EXPECT_EQ(ebay.out, "");
        EXPECT_TRUE(contains(ebay.err, "Nie utworzono wersji dla eBay: ")) << ebay.err;
    }
}

// Each site measured on what it gets, with the same words and figure in every command: Allegro on
// the description box, eBay on the page, which nests a few levels deeper and is some kB larger.
TEST(Cli, EveryHtmlCommandMeasuresEachSiteAsTheCheckDoes) {
    SellerDirectory seller;
    // The cases lie on both sides of the bounds. 490 levels fit everywhere, 505 fit the
    // description but not the deeper page, 513 fit neither. For size, 100 bytes below 1 MiB still
    // fit the description, while the page around it is too large, and one byte above fits neither.
    const struct {
        std::string description;
        bool allegroReads;
        bool ebayReads;
    } cases[] = {
        {repeated("<div>", 490) + "x", true, true},
        {repeated("<div>", 505) + "x", true, false},
        {repeated("<div>", 513) + "x", false, false},
        {std::string(1048576 - 100, 'a'), true, false},
        {std::string(1048576 + 1, 'a'), false, false},
    };
    for (const auto& c : cases) {
        // A short label for failures, since the texts reach 1 MiB: the first five characters and
        // the length, such as "<div>2451" for 490 tags of five bytes and the "x".
        const std::string name = c.description.substr(0, 5) + std::to_string(c.description.size());
        seller.project.description = c.description;
        seller.saveSnapshot();
        const CliRun check = runCli({"check", "--app-dir", seller.path()});
        // Keeps the fourth cell, which the messages of the other commands must repeat word for
        // word.
        std::map<std::string, std::string> unread; // site -> what the check says
        for (const auto& row : tabRows(check.out))
            if (row.size() == 5 && contains(row[4], "nie czyta i nie sprawdza"))
                unread[row[0]] = row[3];
        EXPECT_EQ(unread.contains("allegro"), !c.allegroReads) << name << check.out;
        EXPECT_EQ(unread.contains("ebay"), !c.ebayReads) << name << check.out;

        const CliRun allegro = runCli({"allegro", "--app-dir", seller.path()});
        // Being readable is not enough for Allegro: the text of 1,048,476 bytes is parsed but far
        // too long, so it still ends with 3. The readable DIV cases have at most 2526 bytes.
        const bool overAllegrosLimits = c.description.size() > 40000;
        EXPECT_EQ(allegro.exitCode, c.allegroReads && !overAllegrosLimits ? 0 : 3)
            << name << allegro.err;
        if (!c.allegroReads) {
            // operator[] yields an empty string for a site without an entry, which contains()
            // would accept. The check of the map above already fails in that case.
            EXPECT_TRUE(contains(allegro.err, unread["allegro"])) << name << allegro.err;
        }

        const CliRun ebay = runCli({"generate", "--site", "ebay", "--app-dir", seller.path()});
        EXPECT_EQ(ebay.exitCode, c.ebayReads ? 0 : 1) << name << ebay.err;
        if (!c.ebayReads) {
            EXPECT_TRUE(contains(ebay.err, unread["ebay"])) << name << ebay.err;
        }
    }
}

// Running out of memory inside the HTML parser ends the command with the message, not a signal.
TEST(Cli, OutOfMemoryWhileParsingEndsTheCommandWithAMessage) {
#ifndef TARGOMAT_PLAIN_MEMORY
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#else
    SellerDirectory seller;
    // 120,000 times 8 bytes are 960,000, below 1 MiB, and the elements follow each other instead
    // of nesting. The parser therefore has to build all of them.
    seller.project.description = repeated("<b>x</b>", 120000); // within every bound
    seller.saveSnapshot();
    // The address space the tool needs to start at all (its libraries), found first.
    int start = 0;
    for (int limit = 20000; limit <= 1000000 && start == 0; limit += 10000)
        if (runShell("ulimit -v " + std::to_string(limit) + "; \"$CLI\" --version >/dev/null")
                .exitCode == 0)
            start = limit;
    // Limits are in KiB and grow by 10000 until --version succeeds, so the value found lies less
    // than one step above the real need. Without it the limits below would have no base.
    ASSERT_NE(start, 0);
    // Wherever memory runs out above that, in the parser or around it, the command ends the same
    // way; the smallest limit leaves room for the start only.
    for (const char* command : {"check", "allegro"}) {
        // With 0 extra the command has to run out of memory. With more it may also finish, and the
        // checks below accept either ending but nothing in between.
        for (const int extra : {0, 15000, 30000, 50000, 70000}) {
            const int limit = start + extra;
            const CliRun run =
                runShell("ulimit -v " + std::to_string(limit) + "; \"$CLI\" " + command +
                         " --app-dir " + quoted(seller.path()) + " >/dev/null");
            const bool ended = run.exitCode == 2;
            // A run that finishes still finds something: check ends with 4, as Allegro refuses
            // HTML, and allegro with 3, as 960,000 bytes are too long for it. The command is
            // converted to a string because comparing two char pointers would compare addresses.
            EXPECT_TRUE(ended || run.exitCode == (command == std::string("check") ? 4 : 3))
                << command << " " << limit << ": " << run.exitCode << run.err;
            // Works in both directions: code 2 without the message fails, and so does the message
            // with another code.
            EXPECT_EQ(ended, contains(run.err, "targomat-cli: brak pamięci"))
                << command << " " << limit << ": " << run.err;
            EXPECT_TRUE(ended || extra > 0) << command << " " << limit;
        }
    }
#endif
}

TEST(Cli, GenerateForEbay) {
    SellerDirectory seller;
    const CliRun run = runCli({"generate", "--site", "ebay", "--app-dir", seller.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, seller.expectedEbayPage());
    // Guards against --site being accepted but ignored, which would give the ordinary page.
    EXPECT_NE(run.out, seller.expectedPage());
    // The account warning first, then what the page leaves out.
    EXPECT_TRUE(run.err.starts_with("Błąd: Błędny format rachunku\n") ||
                run.err.starts_with("Pominięto ("))
        << run.err;
    // What was left out is reported on stderr, so stdout can be used as the page without editing.
    EXPECT_NE(run.err.find("Pominięto (Banner): <OBJECT>"), std::string::npos) << run.err;

    const CliRun utf8 = runCli({"generate", "--site=ebay", "--utf8", "--app-dir", seller.path()});
    EXPECT_EQ(utf8.out, cp1250ToUtf8(seller.expectedEbayPage()));
    const CliRun plain = runCli({"generate", "--app-dir", seller.path()});
    EXPECT_EQ(plain.out, seller.expectedPage());
    // generate makes no page for Allegro, which has a command of its own, so the name counts as a
    // bad argument here.
    EXPECT_EQ(runCli({"generate", "--site", "allegro", "--app-dir", seller.path()}).exitCode, 2);
}
#endif
