// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli allegro login / send / logout and the batch, the real binary against the loopback
// stand-in for Allegro.

// The loopback server is started through POSIX calls (popen, fork); the Windows build runs
// without these tests.
#ifndef _WIN32

#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "storage/ProjectFiles.h"

#ifdef TARGOMAT_TEST_PICTURES
#include "core/test_pictures_support.h"
#include "pictures/PictureStep.h"
#endif
#include "test_allegro_server.h"
#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace targomat;
using namespace targomat::testing;
using json = nlohmann::json;

namespace {

// Reaches the tool through standard input in login() or through the environment in the Secret
// Service test, not as a command line argument. It is distinctive enough to be searched for in
// everything the tool prints.
const std::string Secret = "test-secret-value";

// Every host of the environment sent to the test server, the secrets kept in the file store.
// What the variables held before (the test run's closed loopback port) comes back afterwards.
class ServerEnvironment {
public:
    explicit ServerEnvironment(const std::string& base) {
        // Every variable is saved before the first one is changed. Mixing the two steps would
        // store the test server's address as an old value. A variable that is not set gets no
        // entry, and that is how the destructor knows to leave it unset.
        for (const char* name : Names)
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        // The three hosts share one base address, so a single server sees sign-in, API and upload
        // requests. The client secret is saved above but not set here; a test that needs it sets
        // it itself.
        for (const char* name : {"TARGOMAT_ALLEGRO_AUTH_URL", "TARGOMAT_ALLEGRO_API_URL",
                                 "TARGOMAT_ALLEGRO_UPLOAD_URL"})
            ::setenv(name, base.c_str(), 1);
        ::setenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file", 1);
    }
    // Clears all five variables first and then puts back the saved ones. A variable that a test
    // set for itself, such as TARGOMAT_ALLEGRO_CLIENT_SECRET, is therefore gone afterwards if it
    // did not exist before.
    ~ServerEnvironment() {
        for (const char* name : Names)
            ::unsetenv(name);
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // A copy would run the destructor a second time and put the old hosts back while the other
    // object still counts on the test server.
    ServerEnvironment(const ServerEnvironment&) = delete;
    ServerEnvironment& operator=(const ServerEnvironment&) = delete;

private:
    // The single list behind saving and clearing. A variable set by the constructor or by a test
    // but missing here would leak into the tests that follow.
    static constexpr const char* Names[] = {
        "TARGOMAT_ALLEGRO_AUTH_URL", "TARGOMAT_ALLEGRO_API_URL", "TARGOMAT_ALLEGRO_UPLOAD_URL",
        "TARGOMAT_ALLEGRO_SECRET_STORE", "TARGOMAT_ALLEGRO_CLIENT_SECRET"};
    // Owning strings, because the pointer from getenv may stop being valid once setenv or unsetenv
    // touches the same variable.
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Starts the tool with its standard input from `input` (empty: /dev/null) and its output in
// files; the caller waits for it or kills it.
pid_t startCli(const std::vector<std::string>& arguments, const std::filesystem::path& input,
               const std::filesystem::path& out, const std::filesystem::path& err) {
    // The child inherits the environment as it is at this moment, so a ServerEnvironment must be
    // constructed before the call.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // With /dev/null the tool gets end of file at its first read instead of waiting on the
    // terminal of the test run.
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // The first argument is the program's own path, as is usual for argv[0].
    std::vector<std::string> all{TARGOMAT_CLI_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of `all`, so that vector has to be complete before the
    // loop starts and must not change afterwards. Growing it later could move the strings and
    // leave argv dangling.
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    // execv finds the end of the list by this null pointer. It returns only on failure, and the
    // child then leaves with 127 through _exit, without running the test program's own exit
    // handlers.
    argv.push_back(nullptr);
    ::execv(TARGOMAT_CLI_PATH, argv.data());
    ::_exit(127);
}

// Returns the exit status, or -1 when the process did not exit by itself. The tests that send
// SIGKILL rely on that -1 to tell a killed batch from one that ran to its end first.
int waitCli(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CliRun runWithInput(const std::vector<std::string>& arguments, const std::string& input) {
    TemporaryDirectory files;
    // The input is complete on disk before the tool starts, so no pipe has to be fed while it
    // runs. An empty string makes an empty file, which the tool sees as immediate end of file.
    writeBytes(files / "in", input);
    CliRun run;
    // The output files are read only after the process has ended, when nothing can be added to
    // them.
    run.exitCode = waitCli(startCli(arguments, files / "in", files / "out", files / "err"));
    run.out = readBytes(files / "out");
    run.err = readBytes(files / "err");
    return run;
}

void writeProject(const std::filesystem::path& file, const std::string& descriptionUtf8) {
    // Only the main header and the description differ from the startup project. The other boxes
    // keep their startup texts, which is why the heading above the description turns up in the
    // expected refusals and translation lists further down.
    AuctionProject project = startupProject();
    // Project text is held in CP1250 while this source is UTF-8, so both strings are converted.
    // The Polish, Czech and Hungarian letters used in these tests all exist in CP1250.
    project.mainHeader = utf8ToCp1250("Rower górski");
    project.description = utf8ToCp1250(descriptionUtf8);
    writeBytes(file, buildSnapshot(project));
}

// The first poll for the token is told to wait and the second is approved, so a sign-in has to go
// through one pending answer. An interval of 0 keeps that from slowing the tests. The offers,
// keyed by number, describe how the server treats each one.
json signedInDeviceConfig(json offers) {
    return {{"device", {{"answers", {"authorization_pending", "approve"}}, {"interval", 0}}},
            {"offers", std::move(offers)}};
}

CliRun login(const std::string& appDir) {
    // The secret goes in as one line on standard input. The sign-in belongs to appDir, so later
    // commands must be given the same --app-dir to find it.
    return runWithInput({"allegro", "login", "--client-id", "test-client", "--app-dir", appDir},
                        Secret + "\n");
}

TEST(CliAllegroSend, LoginSendAndLogoutWithTheSecretNeverShown) {
    AllegroTestServer server(signedInDeviceConfig({{"101", {{"name", "Rower"}}}}));
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    // The picture lies on a host outside Allegro. The change checked below must therefore carry an
    // address on a.allegroimg.com instead of this one.
    writeProject(dir / "schowek.dk",
                 "Stan <b>bardzo dobry</b>.<img src=\"http://sklep.example.invalid/a.jpg\">");

    // No secret comes from standard input, which is empty. The command has to end with status 2
    // and name the variable that could supply the secret, rather than wait or sign in without it.
    const CliRun missing = runWithInput(
        {"allegro", "login", "--client-id", "test-client", "--app-dir", dir.path().string()}, "");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("TARGOMAT_ALLEGRO_CLIENT_SECRET"), std::string::npos);

    const CliRun signedIn = login(dir.path().string());
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.err;
    // The address carries the code without dashes, ABCDEFGHI, while the line for the reader shows
    // it in groups, ABC-DEF-GHI. Both are on the error stream, which leaves standard output free
    // for results.
    EXPECT_NE(signedIn.err.find("https://allegro.invalid/skojarz-aplikacje?code=ABCDEFGHI"),
              std::string::npos);
    EXPECT_NE(signedIn.err.find("Kod: ABC-DEF-GHI"), std::string::npos);
    EXPECT_NE(signedIn.err.find("Zalogowano do Allegro jako sprzedawca."), std::string::npos);
    // The message says that the file is for its owner only; the mode checked below has to bear
    // that out.
    EXPECT_NE(signedIn.err.find("tylko dla jego właściciela"), std::string::npos);
    EXPECT_EQ((signedIn.out + signedIn.err).find(Secret), std::string::npos);
    // The keyword `struct` is needed because POSIX gives a type and a function the same name,
    // stat.
    struct stat status {};
    ASSERT_EQ(::stat((dir / "allegro" / "konto.json").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode. What remains must be exactly read and write
    // for the owner, 0600, with nothing for the group or for others.
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    const CliRun sent = runCli({"allegro", "send", "101", "--app-dir", dir.path().string()});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    // Standard output is compared as a whole: the offer's address and a newline, nothing more, so
    // that a script can take it as it is. Progress such as the picture count goes to the error
    // stream.
    EXPECT_EQ(sent.out, "https://allegro.pl/oferta/101\n");
    EXPECT_NE(sent.err.find("Zdjęcia 1 z 1"), std::string::npos) << sent.err;
    EXPECT_EQ((sent.out + sent.err).find("access-"), std::string::npos);
    const json state = server.state();
    EXPECT_EQ(state["violations"], json::array());
    // Changes are kept per offer in the order of arrival, so [0] is the first change of offer 101.
    // Its gallery holds just the address the server gave for the picture taken over by link.
    EXPECT_EQ(state["patches"]["101"][0]["images"],
              json::array({"https://a.allegroimg.com/original/link/1"}));

    // Signing out ends the session but keeps the application's details. Hence a send now fails
    // with 6 and asks for a sign-in, while a login without --client-id still works. Once
    // --forget-app has been used, the same login lacks its client id and ends with 2.
    EXPECT_EQ(runCli({"allegro", "logout", "--app-dir", dir.path().string()}).exitCode, 0);
    const CliRun after = runCli({"allegro", "send", "101", "--app-dir", dir.path().string()});
    EXPECT_EQ(after.exitCode, 6);
    EXPECT_NE(after.err.find("zaloguj się"), std::string::npos) << after.err;
    // The application stays until --forget-app: a new sign-in needs no --client-id.
    const CliRun again = runCli({"allegro", "login", "--app-dir", dir.path().string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(
        runCli({"allegro", "logout", "--forget-app", "--app-dir", dir.path().string()}).exitCode,
        0);
    EXPECT_EQ(runCli({"allegro", "login", "--app-dir", dir.path().string()}).exitCode, 2);
}

TEST(CliAllegroSend, ExitStatusesTellWhatStoppedTheSend) {
    // Statuses checked in this test: 2 for a wrong command line, 3 for a project stopped before
    // any change is sent, 5 for a refusal by Allegro, and 6 when Allegro's answer cannot be read.
    // Being signed out also gives 6, as the previous test shows.
    json errors = json::array({{{"code", "VALIDATION_ERROR"},
                                {"path", "description.sections[0].items[0].content"},
                                {"userMessage", "Tekst zawiera niedozwolone słowo."}}});
    // Sixteen equal strings become distinct by the number added to each, from g.jpg0 to g.jpg15.
    // The offer's gallery is then full, and the one picture of the project would be the
    // seventeenth.
    std::vector<std::string> gallery(16, "https://a.allegroimg.com/original/00/g.jpg");
    for (std::size_t i = 0; i < gallery.size(); ++i)
        gallery[i] += std::to_string(i);
    // The index has more digits than a 64-bit integer can hold. It must not be turned into a
    // section number; the message is expected to show Allegro's path as it came.
    json hugeIndex =
        json::array({{{"path", "description.sections[99999999999999999999999].items[0]"},
                      {"userMessage", "Zła sekcja."}}});
    // Each offer stands for one way of answering. Offer 2 is refused at once, 3 has a full
    // gallery, 4 answers a read with a web page, and 5 is refused with its own error list. Offer 6
    // accepts the change for later and reports validation errors when it is read again.
    json config =
        signedInDeviceConfig({{"1", json::object()},
                              {"2", {{"patch", {"422"}}}},
                              {"3", {{"images", gallery}}},
                              {"4", {{"get", {"html"}}}},
                              {"5", {{"patch", {"422"}}, {"errors422", hugeIndex}}},
                              {"6", {{"patch", {"202"}}, {"get", {"ok", "validation"}}}}});
    // The list for offers without one of their own: offer 2 gets this one, offer 5 the one with
    // the huge index.
    config["errors422"] = errors;
    config["validationErrors"] = json::array({{{"path", "description.sections[0].items[0].content"},
                                               {"userMessage", "Opis zawiera dane kontaktowe."}}});
    AllegroTestServer server(config);
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    writeProject(dir / "schowek.dk", "Opis<img src=\"https://sklep.example.invalid/x.jpg\">");
    ASSERT_EQ(login(dir.path().string()).exitCode, 0);

    const CliRun refused = runCli({"allegro", "send", "2", "--app-dir", dir.path().string()});
    EXPECT_EQ(refused.exitCode, 5);
    // Allegro counts from 0 and the message from 1, so sections[0].items[0] becomes section 1,
    // element 1. The text of that element is put together from three boxes of the form, and all
    // three are named. The double space belongs to the box's caption.
    EXPECT_NE(refused.err.find("sekcja 1, element 1 (Nagłówek główny, Nagłówek tabeli z  opisiem, "
                               "Opis sprzedawanego przedmiotu): Tekst zawiera niedozwolone "
                               "słowo.\n"),
              std::string::npos)
        << refused.err;
    const CliRun over = runCli({"allegro", "send", "3", "--app-dir", dir.path().string()});
    EXPECT_EQ(over.exitCode, 3);
    EXPECT_NE(over.err.find("najwyżej 16"), std::string::npos) << over.err;
    // The count is checked before the change goes out, so the server must not have seen a change
    // for offer 3.
    EXPECT_FALSE(server.state()["patches"].contains("3"));
    // Whatever Allegro's answer holds, each ends in its own status and never in a crash.
    const CliRun portal = runCli({"allegro", "send", "4", "--app-dir", dir.path().string()});
    EXPECT_EQ(portal.exitCode, 6);
    // Compared only as far as "trace-", since what follows in the identifier is not fixed by the
    // test.
    EXPECT_NE(portal.err.find("Nie można odczytać oferty 4: odpowiedź Allegro nie jest opisem "
                              "oferty. (Trace-Id: trace-"),
              std::string::npos)
        << portal.err;
    const CliRun past = runCli({"allegro", "send", "5", "--app-dir", dir.path().string()});
    EXPECT_EQ(past.exitCode, 5) << past.err;
    // The fallback for a path that cannot be matched to a section: the raw path, a colon and
    // Allegro's own message.
    EXPECT_NE(past.err.find("description.sections[99999999999999999999999].items[0]: Zła sekcja."),
              std::string::npos)
        << past.err;
    // The change itself is answered with 202, which is not yet success. The refusal shows only
    // when the offer is read again, and it must give the same status 5 as an immediate one.
    const CliRun checked = runCli({"allegro", "send", "6", "--app-dir", dir.path().string()});
    EXPECT_EQ(checked.exitCode, 5) << checked.err;
    EXPECT_NE(checked.err.find("Allegro nie przyjęło zmiany oferty 6:\nsekcja 1, element 1"),
              std::string::npos)
        << checked.err;
    // The offer's address would tell a script that the send succeeded, so it must not be printed
    // here.
    EXPECT_EQ(checked.out, "");
    // Offer 4 failed while it was being read, and the change would have come after that.
    EXPECT_FALSE(server.state()["patches"].contains("4"));

    // One above the highest rate allowed. The file x.txt was not written either, so the expected
    // message also shows that the rate is complained about when both are wrong.
    const CliRun fast = runCli({"allegro", "send", "--batch", (dir / "x.txt").string(), "--rate",
                                "2491", "--app-dir", dir.path().string()});
    EXPECT_EQ(fast.exitCode, 2);
    EXPECT_NE(fast.err.find("od 1 do 2490"), std::string::npos) << fast.err;
    EXPECT_NE(runCli({"allegro", "send", "--help"}).out.find("najwyżej 2490"), std::string::npos);
    // The whole argument has to be a number. Reading just the leading digits would send to offer
    // 12.
    EXPECT_EQ(runCli({"allegro", "send", "12x", "--app-dir", dir.path().string()}).exitCode, 2);
    EXPECT_EQ(runCli({"allegro", "send", "1", "--app-dir", (dir / "brak").string()}).exitCode, 2);
}

#ifdef TARGOMAT_TEST_PICTURES
TEST(CliAllegroSend, DryRunPrintsTheBodyAndThePicturesWithoutSigningIn) {
    TemporaryDirectory dir;
    // The directory name has Polish letters, so the path must survive the way into the CP1250
    // project and back into UTF-8 output.
    std::filesystem::create_directories(dir / "zdjęcia");
    const std::string picture = (dir / "zdjęcia" / "rower.png").string();
    const std::string png = testpictures::encode(600, 400, "png", 0x102030, 0x405060, 255);
    writeBytes(picture, png);
    writeProject(dir / "schowek.dk", "Opis<img src=\"" + picture + "\">");
    // No server at all: nothing may be asked of the network.
    ServerEnvironment closed("http://127.0.0.1:9");
    const CliRun dry =
        runCli({"allegro", "send", "55", "--dry-run", "--app-dir", dir.path().string()});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // The body has to be the only thing on standard output, as json::parse throws on any text
    // before or after it.
    const json body = json::parse(dry.out);
    // Nothing is uploaded, so the body shows the local path where a real send would have an
    // address from Allegro.
    EXPECT_EQ(body["images"], json::array({picture}));
    // The picture follows the text in the description, so it lands in the second section, index 1.
    EXPECT_EQ(body["description"]["sections"][1]["items"][0]["url"], picture);
    EXPECT_NE(dry.err.find("Do wgrania: " + picture), std::string::npos);
    // What the picture becomes; the file itself stays.
    EXPECT_NE(dry.err.find("rower.png 600×400, " + pictures::sizeText(png.size()) + " → 600×400, "),
              std::string::npos)
        << dry.err;
    // A dry run needs no sign-in and must not leave the directory for one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "allegro"));

    // A picture Allegro would refuse: exit 3, named with its figures, nothing sent.
    writeBytes(picture, testpictures::encode(300, 200, "png", 1, 2, 255));
    // The project is unchanged and still points to the same path; only the file there has been
    // replaced by one of 300 × 200 pixels. The same command therefore goes from 0 to 3.
    const CliRun small =
        runCli({"allegro", "send", "55", "--dry-run", "--app-dir", dir.path().string()});
    EXPECT_EQ(small.exitCode, 3) << small.err;
    EXPECT_NE(small.err.find("rower.png\": zdjęcie ma 300 × 200 px"), std::string::npos)
        << small.err;
    EXPECT_EQ(small.out, "");
}

// The window's tick in the command line: --ai-pictures marks the files named, the rest not.
TEST(CliAllegroSend, AiPicturesAreMarkedInTheUpload) {
    AllegroTestServer server(signedInDeviceConfig({{"4", json::object()}}));
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    ASSERT_EQ(login(dir.path().string()).exitCode, 0);
    const std::string made = (dir / "wygenerowane.jpg").string();
    const std::string taken = (dir / "zdjęcie.jpg").string();
    writeBytes(made, testpictures::encode(900, 600, "jpeg", 0x808080, 0x202020));
    // This photo is generated at 900×600 but is expected to be uploaded as 600×900 with no
    // metadata left. It shows that the picture is turned and that its location data is removed
    // along the way.
    writeBytes(taken, testpictures::phonePhoto(900, 600, 6, 0x808080, 0x202020));
    writeProject(dir / "schowek.dk",
                 "Opis<img src=\"" + made + "\">Dalej<img src=\"" + taken + "\">");
    const CliRun sent =
        runCli({"allegro", "send", "4", "--ai-pictures", made, "--app-dir", dir.path().string()});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_NE(sent.err.find("zdjęcie.jpg 600×900, "), std::string::npos) << sent.err;
    EXPECT_NE(sent.err.find(", lokalizacja usunięta\n"), std::string::npos) << sent.err;
    const json state = server.state();
    EXPECT_EQ(state["violations"], json::array());
    // Must be an ASSERT: `state` is const, and indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(state["uploads"].size(), 2U);
    // The uploads follow the order of the pictures in the description, so 0 is the file named
    // after --ai-pictures and 1 is the other.
    EXPECT_EQ(state["uploads"][0]["ai"], true);
    EXPECT_EQ(state["uploads"][1]["ai"], false);
    EXPECT_EQ(state["uploads"][1]["width"], 600);
    EXPECT_EQ(state["uploads"][1]["metadata"], json::array());
    // The option is followed directly by another option and so has no file to mark, which counts
    // as a wrong command line.
    EXPECT_EQ(runCli({"allegro", "send", "4", "--ai-pictures", "--app-dir", dir.path().string()})
                  .exitCode,
              2);
}
#endif

// A batch killed while an offer is on its way, then run again: every offer ends up sent, and
// none that was finished before the kill is sent a second time. A refused offer does not stop
// the batch and is tried again next time.
TEST(CliAllegroSend, ABatchKilledHalfWaySendsOnlyWhatIsLeftWhenRunAgain) {
    json offers = json::object();
    for (const char* id : {"1", "2", "3", "5", "6"})
        offers[id] = json::object();
    // The first change to offer 4 gets no answer, which holds the batch in place long enough to be
    // killed. The list has one entry, so the change sent by the next run goes through.
    offers["4"] = {{"patch", {"hang"}}};
    // Two refusals, one for each of the first two runs; the third run is accepted.
    offers["7"] = {{"patch", {"422", "422"}}};
    json config = signedInDeviceConfig(offers);
    config["errors422"] = json::array(
        {{{"path", "description.sections[0]"}, {"userMessage", "Opis jest za krótki."}}});
    AllegroTestServer server(config);
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    ASSERT_EQ(login(dir.path().string()).exitCode, 0);

    TemporaryDirectory work;
    std::filesystem::create_directories(work / "dane");
    std::string lines = "# oferta\tplik\n";
    // Offer 7 comes second, so its refusal lies in the middle of the work and the batch has to
    // carry on past it. Offer 4 is the fifth line, with 5 and 6 left after it.
    for (const char* id : {"1", "7", "2", "3", "4", "5", "6"}) {
        writeProject(work / "dane" / (std::string(id) + ".dk"), "Oferta numer " + std::string(id));
        // The paths are relative to the list file, not to the directory the test runs in. The
        // header line starting with # is not counted as an offer, as the "[7/7]" below shows.
        lines += std::string(id) + "\tdane/" + id + ".dk\n";
    }
    writeBytes(work / "oferty.txt", lines);
    const std::vector<std::string> batch = {
        "allegro",           "send",   "--batch", (work / "oferty.txt").string(), "--app-dir",
        dir.path().string(), "--rate", "2490"};

    // Started without waiting, because the test needs the process id while the batch is still
    // running.
    const pid_t pid = startCli(batch, {}, work / "out", work / "err");
    // Killed while the fifth offer's change is on its way.
    while (!server.state()["patchCount"].contains("4"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
    // Reaping the process before the journal is read makes sure that nothing writes to it any
    // more. A value other than -1 would mean that the batch ended by itself and the kill proved
    // nothing.
    EXPECT_EQ(waitCli(pid), -1);
    const std::string journal = readBytes(work / "oferty.txt.journal");
    // A line is added once an offer's outcome is known, with the failure's exit status where there
    // is one. Offer 4 is missing although its change had reached the server: its outcome was
    // unknown, so it has to be sent again.
    EXPECT_EQ(journal, "1\tdane/1.dk\twysłano\n7\tdane/7.dk\tbłąd 5\n2\tdane/2.dk\twysłano\n"
                       "3\tdane/3.dk\twysłano\n");

    const CliRun rest = runCli(batch);
    EXPECT_EQ(rest.exitCode, 5) << rest.err;
    EXPECT_NE(rest.err.find("oferta 7: sekcja 1: Opis jest za krótki."), std::string::npos)
        << rest.err;
    EXPECT_NE(rest.err.find("[7/7] oferta 6: wysłano · niepowodzenia: 1"), std::string::npos)
        << rest.err;
    // Sent now are 4, 5 and 6, skipped are 1, 2 and 3, and 7 fails again. The status is 5 because
    // of that one failure, even though the rest went well.
    EXPECT_NE(rest.err.find("Wysłano: 3, już wysłane wcześniej: 3, niepowodzenia: 1."),
              std::string::npos)
        << rest.err;
    const json counts = server.state()["patchCount"];
    // Offer 4 counts two changes, the one cut off and its repeat, and offer 7 counts one per run.
    // Any other offer with 2 would mean that finished work had been repeated.
    EXPECT_EQ(counts, (json{{"1", 1}, {"2", 1}, {"3", 1}, {"4", 2}, {"5", 1}, {"6", 1}, {"7", 2}}));

    const CliRun third = runCli(batch);
    EXPECT_EQ(third.exitCode, 0) << third.err; // offer 7 is accepted this time
    // Only offer 7 was still open. The six others are taken from the journal, including 4, whose
    // count below stays at 2.
    EXPECT_NE(third.err.find("Wysłano: 1, już wysłane wcześniej: 6, niepowodzenia: 0."),
              std::string::npos)
        << third.err;
    EXPECT_EQ(server.state()["patchCount"]["4"], 2);
    EXPECT_EQ(server.state()["violations"], json::array());
}

// The desktop's secret store: a private session bus with GNOME's keyring daemon, unlocked with a
// throwaway password, holding the sign-in of one run and giving it to the next.
TEST(CliAllegroSend, WithASecretServiceRunningNothingIsWrittenToTheFile) {
    for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon"})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " is not installed";
    AllegroTestServer server(signedInDeviceConfig({{"1", json::object()}}));
    ASSERT_TRUE(server.running());
    // Sets the store to "file", which is why the variable is removed again right after it. The
    // secret goes through the environment here because the login runs inside a shell script; the
    // destructor clears both variables.
    ServerEnvironment environment(server.base());
    ::unsetenv("TARGOMAT_ALLEGRO_SECRET_STORE");
    ::setenv("TARGOMAT_ALLEGRO_CLIENT_SECRET", Secret.c_str(), 1);
    // A home directory of its own for everything started below, so that this test neither reads
    // nor changes the keyring of the person running it.
    TemporaryDirectory home;
    TemporaryDirectory dir;
    writeProject(dir / "schowek.dk", "Opis");
    const char* savedHome = std::getenv("HOME");
    // Copied before HOME is changed, since the pointer from getenv need not survive that.
    const std::string previousHome = savedHome != nullptr ? savedHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    // The commands start once the daemon owns the Secret Service's name on the bus (else the
    // bus would start a second daemon of its own).
    const CliRun run =
        runCli({"--", "/bin/sh", "-c",
                "printf keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
                "tries=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true; "
                "do tries=$((tries+1)); [ $tries -lt 400 ] || exit 99; sleep 0.05; done && "
                "\"$1\" allegro login --client-id test-client --app-dir \"$2\" && "
                "\"$1\" allegro send 1 --app-dir \"$2\"",
                "sh", TARGOMAT_CLI_PATH, dir.path().string()},
               "/usr/bin/dbus-run-session");
    ::setenv("HOME", previousHome.c_str(), 1);
    // The shell joins its steps with &&, so 0 means that daemon, login and send all succeeded.
    // Status 99 means that the Secret Service did not appear on the bus within 400 tries of 0.05
    // s, about 20 seconds.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("bezpiecznym schowku systemu (Secret Service)"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "https://allegro.pl/oferta/1\n");
    // The same file is written when the store is "file", as the first test checks. Here the
    // sign-in must reach the send through the keyring alone.
    EXPECT_FALSE(std::filesystem::exists(dir / "allegro" / "konto.json"));
    EXPECT_EQ(server.state()["patchCount"]["1"], 1);
}

TEST(CliAllegroSend, ABatchWithoutASignInStopsAtTheFirstOffer) {
    TemporaryDirectory work;
    ::setenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file", 1);
    // One project serves both lines of the list, because no offer gets as far as being sent.
    writeProject(work / "dane.dk", "Opis");
    writeBytes(work / "oferty.txt", "1\tdane.dk\n2\tdane.dk\n");
    const CliRun run = runCli({"allegro", "send", "--batch", (work / "oferty.txt").string(),
                               "--app-dir", work.path().string()});
    ::unsetenv("TARGOMAT_ALLEGRO_SECRET_STORE");
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_NE(run.err.find("oferta 1: "), std::string::npos) << run.err;
    // A missing sign-in would fail every offer alike, so the batch ends at the first one. A
    // refusal by Allegro concerns one offer and lets the batch go on.
    EXPECT_EQ(run.err.find("oferta 2"), std::string::npos) << run.err;
    // Without a journal, nothing is marked as tried, and a run after signing in starts from the
    // first line.
    EXPECT_FALSE(std::filesystem::exists(work / "oferty.txt.journal"));
}

TEST(CliAllegroSend, TheBatchFileIsCheckedBeforeAnythingIsSent) {
    TemporaryDirectory work;
    // The first line has the right form, the second has no offer number and the third has no file.
    // Both wrong lines must be named in one run, so that the user need not correct them one at a
    // time.
    writeBytes(work / "oferty.txt", "1\tdane.dk\nnie-numer\tdane.dk\n2\n");
    const CliRun run = runCli({"allegro", "send", "--batch", (work / "oferty.txt").string(),
                               "--app-dir", work.path().string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("wiersz 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wiersz 3"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(work / "oferty.txt.journal"));
}

// A Polish form and its translations for Allegro's foreign sites, sent together; Allegro's
// refusal of one translation leaves the others sent.
TEST(CliAllegroSend, TranslationsGoAfterTheDescriptionAreListedAndGoBackToTheMachine) {
    // The text the server holds as its own machine translation. It comes back at the end of this
    // test, once the seller's Czech version has been withdrawn.
    const json czechMachine = {
        {"sections", {{{"items", {{{"type", "TEXT"}, {"content", "<p>Strojový překlad</p>"}}}}}}}};
    json translated = {{"name", "Rower"},
                       {"translations", {{"cs-CZ", {{"description", czechMachine}}}}}};
    // A copy of the first offer that differs only in refusing the Czech translation, so a
    // different result for 102 can come only from that.
    json refused = translated;
    refused["translationPatch"] = {{"cs-CZ", {"422"}}};
    json config = signedInDeviceConfig({{"101", translated}, {"102", refused}});
    // The path begins with description.translation here, not with description. The message still
    // has to find the section and its boxes, and to name the language in front.
    config["errors422"] =
        json::array({{{"path", "description.translation.sections[0].items[0].content"},
                      {"userMessage", "Nepovolené slovo."}}});
    AllegroTestServer server(config);
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    writeProject(dir / "schowek.dk", "Rower górski, żółty.");
    writeProject(dir / "rower (cs-CZ).dk", "Horské kolo, žluté: ř ů.");
    writeProject(dir / "rower (hu-HU).dk", "Hegyi kerékpár: ő ű.");
    ASSERT_EQ(login(dir.path().string()).exitCode, 0);
    const std::string app = dir.path().string();
    // The form of the option's value: language code, equals sign, path of the project.
    const std::string cs = "cs-CZ=" + (dir / "rower (cs-CZ).dk").string();
    const std::string hu = "hu-HU=" + (dir / "rower (hu-HU).dk").string();

    const CliRun sent = runCli(
        {"allegro", "send", "101", "--translation", cs, "--translation", hu, "--app-dir", app});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_NE(sent.err.find("Wysłano tłumaczenie hu-HU."), std::string::npos) << sent.err;
    // All three sites are listed, sk-SK as well, for which nothing was sent: it shows "brak" and
    // an empty last column. The two sent above are marked "własne".
    const CliRun listed = runCli({"allegro", "translations", "101", "--app-dir", app});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The first eight words of each.
    EXPECT_EQ(listed.out, "cs-CZ\tallegro.cz\twłasne\tRower górski Nagłówek tabeli z opisem "
                          "Horské kolo,…\n"
                          "sk-SK\tallegro.sk\tbrak\t\n"
                          "hu-HU\tallegro.hu\twłasne\tRower górski Nagłówek tabeli z opisem "
                          "Hegyi kerékpár:…\n");

    const CliRun machine =
        runCli({"allegro", "send", "101", "--machine-translation", "cs-CZ", "--app-dir", app});
    EXPECT_EQ(machine.exitCode, 0) << machine.err;
    // Going back to the machine's text means deleting the seller's own translation on the server,
    // not sending a new one.
    EXPECT_EQ(server.state()["translationDeletes"], json::array({"101/cs-CZ"}));
    EXPECT_NE(runCli({"allegro", "translations", "101", "--app-dir", app})
                  .out.find("cs-CZ\tallegro.cz\tautomatyczne\tStrojový překlad\n"),
              std::string::npos);

    // Czech comes first and is refused, Hungarian comes after it and must still arrive. The status
    // is 5 although the description and one translation were accepted.
    const CliRun partly = runCli(
        {"allegro", "send", "102", "--translation", cs, "--translation", hu, "--app-dir", app});
    EXPECT_EQ(partly.exitCode, 5) << partly.err;
    EXPECT_NE(partly.err.find("tłumaczenie cs-CZ: sekcja 1, element 1 (Nagłówek główny, Nagłówek "
                              "tabeli z  opisiem, Opis sprzedawanego przedmiotu): Nepovolené "
                              "slovo."),
              std::string::npos)
        << partly.err;
    EXPECT_EQ(server.state()["translationPatches"]["102/hu-HU"].size(), 1U);

    // Nothing at all is sent for a language Allegro has no site for, or a file that is missing.
    EXPECT_EQ(runCli({"allegro", "send", "101", "--translation", "de-DE=x.dk", "--app-dir", app})
                  .exitCode,
              2);
    EXPECT_EQ(runCli({"allegro", "send", "101", "--translation",
                      "sk-SK=" + (dir / "brak.dk").string(), "--app-dir", app})
                  .exitCode,
              2);
    // One change of the description over all the runs for offer 101. The run with
    // --machine-translation and the two rejected commands must not add another.
    EXPECT_EQ(server.state()["patchCount"]["101"], 1);
    EXPECT_EQ(server.state()["violations"], json::array());
}

// A batch with translations killed while a translation is on its way, then run again: each
// language is journalled on its own, so nothing is sent twice and nothing is skipped.
TEST(CliAllegroSend, ABatchWithTranslationsKilledHalfWaySendsEachLanguageOnce) {
    json offers = json::object();
    for (const char* id : {"1", "3"})
        offers[id] = json::object();
    // The description of offer 2 goes through and its first Czech change then gets no answer, so
    // the kill falls between two parts of the same offer.
    offers["2"] = {{"translationPatch", {{"cs-CZ", {"hang"}}}}};
    AllegroTestServer server(signedInDeviceConfig(offers));
    ASSERT_TRUE(server.running());
    ServerEnvironment environment(server.base());
    TemporaryDirectory dir;
    ASSERT_EQ(login(dir.path().string()).exitCode, 0);
    TemporaryDirectory work;
    std::string lines;
    for (const char* id : {"1", "2", "3"}) {
        writeProject(work / (std::string(id) + ".dk"), "Oferta " + std::string(id));
        writeProject(work / (std::string(id) + "cz.dk"), "Nabídka " + std::string(id));
        writeProject(work / (std::string(id) + "hu.dk"), "Ajánlat " + std::string(id));
        // Columns are split by tabs: offer, Polish project, then one language=file column for each
        // translation.
        lines +=
            std::string(id) + "\t" + id + ".dk\tcs-CZ=" + id + "cz.dk\thu-HU=" + id + "hu.dk\n";
    }
    writeBytes(work / "oferty.txt", lines);
    const std::vector<std::string> batch = {"allegro",   "send",
                                            "--batch",   (work / "oferty.txt").string(),
                                            "--app-dir", dir.path().string()};
    const pid_t pid = startCli(batch, {}, work / "out", work / "err");
    // Waits for the Czech translation of offer 2, not for its description, so the description is
    // already finished when the kill comes.
    while (!server.state()["translationPatches"].contains("2/cs-CZ"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(waitCli(pid), -1);
    // One line for the description and one for each translation, in the order they were sent. The
    // last line is the description of offer 2; its Czech version had reached the server but had no
    // outcome yet.
    EXPECT_EQ(readBytes(work / "oferty.txt.journal"),
              "1\t1.dk\twysłano\n1\t1.dk\tcs-CZ=1cz.dk\twysłano\n1\t1.dk\thu-HU=1hu.dk\twysłano\n"
              "2\t2.dk\twysłano\n");

    const CliRun rest = runCli(batch);
    EXPECT_EQ(rest.exitCode, 0) << rest.err;
    // The one description sent now is that of offer 3. The four translations are the Czech and
    // Hungarian ones of offers 2 and 3.
    EXPECT_NE(rest.err.find("Wysłano: 1 (i tłumaczeń: 4), już wysłane wcześniej: 1"),
              std::string::npos)
        << rest.err;
    const json state = server.state();
    // Offer 2 stays at one change: its description was journalled before the kill and is not
    // repeated with the translations left over.
    EXPECT_EQ(state["patchCount"], (json{{"1", 1}, {"2", 1}, {"3", 1}}));
    for (const char* key : {"1/cs-CZ", "1/hu-HU", "2/hu-HU", "3/cs-CZ", "3/hu-HU"})
        EXPECT_EQ(state["translationPatches"][key].size(), 1U) << key;
    EXPECT_EQ(state["translationPatches"]["2/cs-CZ"].size(), 2U); // the killed one, then again
    EXPECT_EQ(state["violations"], json::array());
}

} // namespace

#endif
