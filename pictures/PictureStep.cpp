// SPDX-License-Identifier: GPL-3.0-or-later
// The core's side of the picture step: finds and loads the libvips module on the first picture.

#include "pictures/PictureStep.h"

#include "pictures/PictureModule.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace targomat::pictures {
namespace {

#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

// Beside the program, where the installation puts it, or (in the build tree) where it was built.
std::vector<fs::path> moduleCandidates() {
    const fs::path folder = programFolder();
    std::vector<fs::path> candidates;
    if (!folder.empty()) {
        candidates.push_back(folder / TARGOMAT_PICTURES_MODULE_INSTALLED);
        candidates.push_back(folder / TARGOMAT_PICTURES_MODULE_FILE_NAME);
    }
#ifdef TARGOMAT_PICTURES_MODULE_BUILT
    candidates.emplace_back(TARGOMAT_PICTURES_MODULE_BUILT);
#endif
    return candidates;
}

struct Module {
    PrepareFunction prepare = nullptr;
    std::string problem;
};

// Loaded once and kept for the rest of the run.
const Module& module() {
    static Module loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string reasons;
        for (const fs::path& candidate : moduleCandidates()) {
            std::error_code error;
            if (!fs::is_regular_file(candidate, error))
                continue;
            void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* why = dlerror();
                reasons = why != nullptr ? why : "";
                continue;
            }
            // POSIX gives a function's address as a void*.
            loaded.prepare = reinterpret_cast<PrepareFunction>(dlsym(handle, PrepareFunctionName));
            if (loaded.prepare != nullptr)
                return;
            reasons = "brak funkcji modułu";
        }
        loaded.problem = std::string("nie udało się wczytać modułu zdjęć ") +
                         TARGOMAT_PICTURES_MODULE_FILE_NAME + " (" +
                         (reasons.empty() ? "nie ma go" : reasons) +
                         "); zainstaluj program ponownie";
    });
    return loaded;
}
#endif

} // namespace

bool pictureStepBuilt() {
#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
    return true;
#else
    return false;
#endif
}

Prepared preparePicture(std::string_view bytes, const Limits& limits) {
    Prepared prepared;
#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
    const Module& loaded = module();
    if (loaded.prepare == nullptr) {
        prepared.problem = Problem::Failed;
        prepared.reason = loaded.problem;
        return prepared;
    }
    loaded.prepare(bytes, limits, prepared);
#else
    (void)limits;
    prepared.problem = Problem::Unavailable;
    prepared.sizeBefore = bytes.size();
    prepared.reason = "ta wersja programu wysyła zdjęcia bez zmian";
#endif
    return prepared;
}

std::string sizeText(std::size_t bytes) {
    // Decimal units, as file managers show them; one decimal, at least 0.1 MB.
    if (bytes < 100000)
        return std::to_string((bytes + 999) / 1000) + " kB";
    const std::size_t tenths = (bytes + 50000) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

std::string summaryLine(std::string_view name, const Prepared& prepared) {
    std::string line(name);
    line += " " + std::to_string(prepared.width) + "×" + std::to_string(prepared.height) + ", " +
            sizeText(prepared.sizeBefore) + " → " + std::to_string(prepared.newWidth) + "×" +
            std::to_string(prepared.newHeight) + ", " + sizeText(prepared.bytes.size());
    line += prepared.hadLocation ? ", lokalizacja usunięta" : ", bez lokalizacji";
    return line;
}

} // namespace targomat::pictures
