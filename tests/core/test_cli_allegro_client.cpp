// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to Allegro live in a module targomat-cli loads only for them: every
// other command starts without libcurl and the secret store, and a missing module is reported.

#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace targomat::testing;

namespace {

#ifdef __linux__
// The shared libraries a run of the tool loaded, as the dynamic loader reports them (its own
// reports of `file=NAME` on stderr; those of env itself come before LD_DEBUG is set).
std::string loadedLibraries(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"LD_DEBUG=files", cliProgram().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CliRun run = runCli(command, "/usr/bin/env");
    std::string names;
    for (std::size_t at = run.err.find("file="); at != std::string::npos;
         at = run.err.find("file=", at + 1))
        names += run.err.substr(at + 5, run.err.find_first_of(" \n", at) - at - 5) + "\n";
    return names;
}

// The network's, the secret store's and what they bring along.
const std::vector<std::string> ClientLibraries = {
    "libcurl", "libsecret", "libglib", "libgio", "libgobject", "libssl", "libnghttp2", "libgnutls"};

TEST(CliAllegroClient, OnlyTheCommandsThatTalkToAllegroLoadItsLibraries) {
    TemporaryDirectory app;
    writeBytes(app / "schowek.dk", fixture("marketplace_snapshot.dk"));
    const std::string dir = app.path().string();
    const std::vector<std::vector<std::string>> withoutClient = {
        {"--version"},
        {"generate", "--app-dir", dir},
        {"generate", "--site", "ebay", "--app-dir", dir},
        {"check", "--app-dir", dir},
        {"allegro", "--app-dir", dir},
    };
    for (const std::vector<std::string>& arguments : withoutClient) {
        const std::string loaded = loadedLibraries(arguments);
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "no loader report:\n" << loaded;
        for (const std::string& library : ClientLibraries)
            EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in\n" << loaded;
    }
    // The same report shows the client's libraries where they are loaded.
    const std::string login = loadedLibraries({"allegro", "login", "--help"});
    EXPECT_NE(login.find("targomat-allegro-client"), std::string::npos) << login;
    EXPECT_NE(login.find("libcurl"), std::string::npos) << login;
    EXPECT_NE(login.find("libsecret"), std::string::npos) << login;
}
#endif

TEST(CliAllegroClient, EachOfItsCommandsRunsInTheModule) {
    for (const char* command : {"login", "send", "restore", "logout"}) {
        SCOPED_TRACE(command);
        const CliRun run = runCli({"allegro", command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("targomat-cli allegro ") + command), std::string::npos);
    }
}

TEST(CliAllegroClient, AMissingModuleIsReportedAndTheOtherCommandsStillRun) {
    // A copy of the tool alone, without the module where the installation puts it.
    TemporaryDirectory alone;
    const std::filesystem::path program = alone.path() / cliProgram().filename();
    std::filesystem::copy_file(cliProgram(), program);

    const CliRun send = runCli({"allegro", "send", "--dry-run"}, program);
    EXPECT_EQ(send.exitCode, 2);
    EXPECT_NE(send.err.find("targomat-cli: nie można wczytać modułu połączenia z Allegro \""),
              std::string::npos)
        << send.err;
    EXPECT_NE(send.err.find("targomat-allegro-client"), std::string::npos) << send.err;
    EXPECT_EQ(send.out, "");

    writeBytes(alone / "schowek.dk", fixture("marketplace_snapshot.dk"));
    const CliRun allegro = runCli({"allegro", "--app-dir", alone.path().string()}, program);
    EXPECT_EQ(allegro.exitCode, 0) << allegro.err;
    EXPECT_NE(allegro.out.find("\"sections\""), std::string::npos);
}

} // namespace
