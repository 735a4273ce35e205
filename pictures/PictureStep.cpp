// SPDX-License-Identifier: GPL-3.0-or-later
// The core's side of the picture step: finds and loads the libvips module on the first picture.

#include "pictures/PictureStep.h"

#include "pictures/PictureModule.h"
#include "storage/ProgramModule.h"

#include <mutex>
#include <string>

namespace targomat::pictures {
namespace {

#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
// Filled once inside module() and only read afterwards. A null `prepare` means the load failed,
// and `problem` then holds the Polish sentence that preparePicture hands on as the reason.
struct Module {
    PrepareFunction prepare = nullptr;
    std::string problem;
};

// Loaded once and kept for the rest of the run.
const Module& module() {
    static Module loaded;
    static std::once_flag once;
    // Threads that arrive during the first load wait here, so they can read `loaded` without a
    // lock. A failed load also counts as done: it is not tried again, and each later picture gets
    // the same reason.
    std::call_once(once, [] {
        const ModulePlaces places{TARGOMAT_PICTURES_MODULE_FILE_NAME,
                                  TARGOMAT_PICTURES_MODULE_INSTALLED,
#ifdef TARGOMAT_PICTURES_MODULE_BUILT
                                  TARGOMAT_PICTURES_MODULE_BUILT, TARGOMAT_BUILD_TREE
#else
                                  {}, {}
#endif
        };
        std::string reasons;
        // The module defines the function's type (pictures/PictureModule.h).
        loaded.prepare = reinterpret_cast<PrepareFunction>(
            loadModuleEntry(places, PrepareFunctionName, reasons));
        if (loaded.prepare == nullptr)
            loaded.problem = std::string("nie udało się wczytać modułu zdjęć ") +
                             TARGOMAT_PICTURES_MODULE_FILE_NAME + " (" + reasons +
                             "); zainstaluj program ponownie";
    });
    return loaded;
}
#endif

} // namespace

bool pictureStepBuilt() {
#ifdef TARGOMAT_PICTURES_MODULE_FILE_NAME
    // Tells only how the program was built. A module that then fails to load shows up in
    // preparePicture as Problem::Failed.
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
    // `bytes` stays empty here, so a caller that sends the picture unchanged must use its own
    // original.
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
    // Rounds to the nearest tenth: 6149999 bytes give 61, shown as "6.1 MB", and 6150000 give 62.
    // Kilobytes above round up instead, so 1 byte shows as "1 kB".
    const std::size_t tenths = (bytes + 50000) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// Meant for a picture that is ok(): after a failure the new sides and `bytes` are empty, and the
// line would end in "0×0, 0 kB".
std::string summaryLine(std::string_view name, const Prepared& prepared) {
    std::string line(name);
    line += " " + std::to_string(prepared.width) + "×" + std::to_string(prepared.height) + ", " +
            sizeText(prepared.sizeBefore) + " → " + std::to_string(prepared.newWidth) + "×" +
            std::to_string(prepared.newHeight) + ", " + sizeText(prepared.bytes.size());
    line += prepared.hadLocation ? ", lokalizacja usunięta" : ", bez lokalizacji";
    return line;
}

} // namespace targomat::pictures
