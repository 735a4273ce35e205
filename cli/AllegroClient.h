// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The commands that talk to Allegro run in a module of their own, the Allegro client
// (cli/allegroapi/), which alone links libcurl and the secret store: targomat-cli loads it only
// when one of those commands runs, so every other command starts without those libraries.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace targomat::cli {

// "targomat-cli allegro <command> ...": the commands the client runs.
inline constexpr std::array<std::string_view, 5> AllegroClientCommands = {
    "login", "send", "restore", "logout", "translations"};

// Whether `args` (from "allegro" on) name one of them.
bool isAllegroClientCommand(const std::vector<std::string_view>& args);

// Loads the client and runs the command there; returns its exit status, or ExitFailure (the
// reason printed) when the module cannot be loaded.
int runAllegroClient(const std::vector<std::string_view>& args, const char* argv0);

// The module's one entry point, by this name: the arguments from "allegro" on, as UTF-8 texts
// with their lengths, and the program's argv[0].
struct ClientArgument {
    const char* data;
    std::size_t size;
};
extern "C" {
using AllegroClientEntry = int (*)(const ClientArgument* arguments, std::size_t count,
                                   const char* argv0);
}
inline constexpr const char* AllegroClientEntryName = "targomat_allegro_client_run";

} // namespace targomat::cli
