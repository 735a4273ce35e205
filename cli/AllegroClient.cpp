// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/AllegroClient.h"

#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "storage/AppFiles.h"
#include "storage/ProgramModule.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace targomat::cli {

namespace fs = std::filesystem;

bool isAllegroClientCommand(const std::vector<std::string_view>& args) {
    return args.size() > 1 && std::find(AllegroClientCommands.begin(), AllegroClientCommands.end(),
                                        args[1]) != AllegroClientCommands.end();
}

namespace {

std::string utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

int runAllegroClient(const std::vector<std::string_view>& args, const char* argv0) {
    // Where the installation puts it, relative to this program (in the build tree too, which
    // keeps the same layout).
    const fs::path module =
        (runningExecutableDirectory(argv0) / pathArgument(TARGOMAT_ALLEGRO_CLIENT_MODULE))
            .lexically_normal();
    std::string problem;
    // The module defines the entry's type (cli/allegroapi/ClientModule.cpp checks it).
    const auto entry = reinterpret_cast<AllegroClientEntry>(
        loadModuleFile(module, AllegroClientEntryName, problem));
    if (entry == nullptr) {
        printUtf8("targomat-cli: nie można wczytać modułu połączenia z Allegro \"" +
                  utf8Path(module) + "\": " + problem);
        return ExitFailure;
    }
    std::vector<ClientArgument> arguments;
    arguments.reserve(args.size());
    for (const std::string_view arg : args)
        arguments.push_back({arg.data(), arg.size()});
    return entry(arguments.data(), arguments.size(), argv0);
}

} // namespace targomat::cli
