// SPDX-License-Identifier: GPL-3.0-or-later
// The Allegro client's module: the commands that talk to Allegro, loaded by targomat-cli only
// when one of them runs (cli/AllegroClient.h).

#include "cli/AllegroClient.h"
#include "cli/CliSupport.h"
#include "cli/allegroapi/AllegroApiCommand.h"

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#define TARGOMAT_MODULE_ENTRY __declspec(dllexport)
#else
#define TARGOMAT_MODULE_ENTRY __attribute__((visibility("default")))
#endif

extern "C" TARGOMAT_MODULE_ENTRY int
targomat_allegro_client_run(const targomat::cli::ClientArgument* arguments, std::size_t count,
                            const char* argv0) {
    // The type the program calls it by.
    static_assert(
        std::is_same_v<decltype(&targomat_allegro_client_run), targomat::cli::AllegroClientEntry>);
    // Nothing may escape into the program, which has a runtime of its own on Windows.
    return targomat::cli::runReportingErrors([&] {
        std::vector<std::string_view> args;
        args.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            args.emplace_back(arguments[i].data, arguments[i].size);
        return targomat::cli::runAllegroApi(args, argv0);
    });
}
