// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A module of the program: a shared library it opens only when a feature is first used, so the
// libraries behind that feature cost nothing at start. Every module is looked for by one rule.

#include <filesystem>
#include <string>
#include <string_view>

namespace targomat {

struct ModulePlaces {
    std::string_view fileName;  // "targomat-net.so"
    std::string_view installed; // relative to the program's folder, where the installation puts it
    // Where the build made it, for the programs that run from the build tree (empty: none).
    std::string_view built;
    std::string_view buildTree;
};

// Any function type; the caller casts it to the entry's own.
using ModuleEntry = void (*)();

// The function `entry` of the module, looked for where the installation puts it, then beside the
// program, then (for a program of the build tree only, so that a copy elsewhere behaves as an
// installation) where it was built. Loaded once and kept for the rest of the run. nullptr when
// none loads, with the reason in `problem` (the loader's own words, or "nie ma go").
ModuleEntry loadModuleEntry(const ModulePlaces& places, const char* entry, std::string& problem);

// The function `entry` of the module in that one file (its own libraries looked for beside it on
// Windows), or nullptr with the loader's reason in `problem`.
ModuleEntry loadModuleFile(const std::filesystem::path& file, const char* entry,
                           std::string& problem);

} // namespace targomat
