// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ProgramModule.h"

#include "storage/AppFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace targomat {
namespace {

namespace fs = std::filesystem;

// Finds a shared library in an ordered list of places and returns the address of one function in
// it. Files that do not exist are passed over quietly, while a file that exists but does not load
// leaves its reason in `problem` and the search goes on. Libraries are not closed again, so a
// returned address stays valid.
fs::path pathOf(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error || realFolder.empty())
        return false;
    // From folder /b, the path /b/x gives "x" and counts as inside, while /c gives "../c" and does
    // not. The folder itself gives "." and counts as inside.
    const fs::path relative = real.lexically_relative(realFolder);
    return !relative.empty() && *relative.begin() != "..";
}

std::vector<fs::path> candidates(const ModulePlaces& places) {
    const fs::path program = runningExecutableDirectory(nullptr);
    // The order is the order of preference: loadModuleEntry() stops at the first file that yields
    // the function.
    std::vector<fs::path> paths = {(program / pathOf(places.installed)).lexically_normal(),
                                   program / pathOf(places.fileName)};
    if (!places.built.empty() && isWithin(program, pathOf(places.buildTree)))
        paths.push_back(pathOf(places.built));
    return paths;
}

} // namespace

ModuleEntry loadModuleFile(const fs::path& file, const char* entry, std::string& problem) {
#ifdef _WIN32
    // The module's own DLLs are looked for beside it.
    HMODULE handle = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    FARPROC found = handle != nullptr ? GetProcAddress(handle, entry) : nullptr;
    if (found == nullptr) {
        problem = "kod błędu systemu " + std::to_string(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<ModuleEntry>(found);
#else
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
    // call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* found = handle != nullptr ? dlsym(handle, entry) : nullptr;
    if (found == nullptr) {
        // dlerror() returns null when no error is pending, hence the fallback text.
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : "brak funkcji modułu";
        return nullptr;
    }
    // POSIX gives a function's address as a void*.
    return reinterpret_cast<ModuleEntry>(found);
#endif
}

ModuleEntry loadModuleEntry(const ModulePlaces& places, const char* entry, std::string& problem) {
    problem.clear();
    for (const fs::path& file : candidates(places)) {
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            continue;
        if (const ModuleEntry found = loadModuleFile(file, entry, problem))
            return found;
    }
    // Still empty means no candidate was a regular file; otherwise the reason of the last failed
    // load stands.
    if (problem.empty())
        problem = "nie ma go";
    return nullptr;
}

} // namespace targomat
