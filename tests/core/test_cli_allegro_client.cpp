// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to Allegro live in a module targomat-cli loads only for them, and libcurl
// and the secret store in the network module that module (or the window) loads on the first use
// of Allegro: every other command, and the window at its start, go without them, and a missing
// module is reported.

#include "test_cli_support.h"
#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace targomat::testing;

namespace {

#ifdef __linux__
// The shared libraries a run of `program` loaded, as the dynamic loader reports them (its own
// reports of `file=NAME` on stderr; those of env itself come before LD_DEBUG is set).
std::string loadedLibraries(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"LD_DEBUG=files", "TARGOMAT_ALLEGRO_SECRET_STORE=file",
                                        program.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CliRun run = runCli(command, "/usr/bin/env");
    std::string names;
    for (std::size_t at = run.err.find("file="); at != std::string::npos;
         at = run.err.find("file=", at + 1))
        names += run.err.substr(at + 5, run.err.find_first_of(" \n", at) - at - 5) + "\n";
    return names;
}

std::string loadedLibraries(const std::vector<std::string>& arguments) {
    return loadedLibraries(cliProgram(), arguments);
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
    // Its help is the client's alone; the network module comes with the first command that
    // does its work.
    const std::string help = loadedLibraries({"allegro", "login", "--help"});
    EXPECT_NE(help.find("targomat-allegro-client"), std::string::npos) << help;
    for (const std::string& library : ClientLibraries)
        EXPECT_EQ(help.find(library), std::string::npos) << library << " in\n" << help;
    const std::string logout = loadedLibraries({"allegro", "logout", "--app-dir", dir});
    for (const char* library : {"targomat-allegro-client", "targomat-net", "libcurl", "libsecret"})
        EXPECT_NE(logout.find(library), std::string::npos) << library << " not in\n" << logout;
}

#ifdef TARGOMAT_WINDOW_PATH
// Every library the window program is linked with is loaded before it runs a line, so its start
// shows them all; tst_allegro_start shows what the window loads later on.
TEST(CliAllegroClient, TheWindowProgramLinksNoneOfTheNetworkLibraries) {
    const std::string loaded = loadedLibraries(
        targomat::runningExecutableDirectory(nullptr) / TARGOMAT_WINDOW_PATH, {"--version"});
    EXPECT_NE(loaded.find("libQt6Widgets"), std::string::npos) << "no loader report:\n" << loaded;
    for (const std::string& library : ClientLibraries) {
        // Qt itself runs on GLib's main loop: libglib was there before the Allegro client.
        if (library != "libglib") {
            EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in\n" << loaded;
        }
    }
    EXPECT_EQ(loaded.find("targomat-net"), std::string::npos) << loaded;
}
#endif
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

#ifdef __linux__
TEST(CliAllegroClient, AMissingNetworkModuleIsReportedBeforeAnyWork) {
    // The tool and the client in the installed layout, without the network module beside them.
    TemporaryDirectory tree;
    const std::filesystem::path lib = cliProgram().parent_path().parent_path() / "lib";
    std::filesystem::path client;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(lib))
        if (entry.path().filename().string().starts_with("targomat-allegro-client"))
            client = entry.path();
    ASSERT_FALSE(client.empty());
    const std::filesystem::path program = tree / "cli" / cliProgram().filename();
    const std::filesystem::path copied = tree / "lib" / client.lexically_relative(lib);
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::create_directories(copied.parent_path());
    std::filesystem::copy_file(cliProgram(), program);
    std::filesystem::copy_file(client, copied);

    writeBytes(tree / "schowek.dk", fixture("marketplace_snapshot.dk"));
    const std::string dir = tree.path().string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"allegro", "logout", "--app-dir", dir},
          std::vector<std::string>{"allegro", "send", "12345678901", "--dry-run", "--app-dir",
                                   dir}}) {
        SCOPED_TRACE(arguments[1]);
        const CliRun run = runCli(arguments, program);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("targomat-cli: Nie można wczytać modułu połączeń programu "
                               "targomat-net.so (nie ma go). Zainstaluj program ponownie."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Help needs no network.
    EXPECT_EQ(runCli({"allegro", "send", "--help"}, program).exitCode, 0);
}
#endif

} // namespace
