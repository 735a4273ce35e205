// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/AllegroClient.h"

#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "storage/AppFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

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

// The entry point of the module, or nullptr with the reason in `problem`.
AllegroClientEntry loadClient(const fs::path& module, std::string& problem) {
#ifdef _WIN32
    // The module's own libraries are looked for beside it.
    HMODULE handle = LoadLibraryExW(module.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    FARPROC entry = handle != nullptr ? GetProcAddress(handle, AllegroClientEntryName) : nullptr;
    if (entry == nullptr) {
        problem = "kod błędu systemu " + std::to_string(GetLastError());
        return nullptr;
    }
    // GetProcAddress gives every function one type; the module defines this one's.
    return reinterpret_cast<AllegroClientEntry>(reinterpret_cast<void (*)()>(entry));
#else
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle != nullptr ? dlsym(handle, AllegroClientEntryName) : nullptr;
    if (entry == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : "brak punktu wejścia";
        return nullptr;
    }
    return reinterpret_cast<AllegroClientEntry>(entry);
#endif
}

} // namespace

int runAllegroClient(const std::vector<std::string_view>& args, const char* argv0) {
    // Where the installation puts it, relative to this program (in the build tree too, which
    // keeps the same layout).
    const fs::path module =
        (runningExecutableDirectory(argv0) / pathArgument(TARGOMAT_ALLEGRO_CLIENT_MODULE))
            .lexically_normal();
    std::string problem;
    const AllegroClientEntry entry = loadClient(module, problem);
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
