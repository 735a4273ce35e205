// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/NetLoader.h"

#include "storage/ProgramModule.h"

#include <mutex>

namespace targomat::allegroapi {
namespace {

// Loads the network module once per run and hands out either its function table or the reason
// there is none. Both accessors read one shared record filled under a once flag, so whichever is
// called first does the loading and other threads wait for it. The record is not written again, so
// the pointer and the message can be read later without a lock.
struct Loaded {
    const TargomatNetModule* module = nullptr;
    std::string problem;
};

const Loaded& loaded() {
    static Loaded once;
    static std::once_flag flag;
    std::call_once(flag, [] {
#ifndef TARGOMAT_NET_MODULE_FILE_NAME
        // A copy of the core built without the module (the fuzz targets) has no network.
        once.problem = "Ta kopia programu nie łączy się z siecią.";
#else
        const ModulePlaces places{TARGOMAT_NET_MODULE_FILE_NAME, TARGOMAT_NET_MODULE_INSTALLED,
#ifdef TARGOMAT_NET_MODULE_BUILT
                                  TARGOMAT_NET_MODULE_BUILT, TARGOMAT_BUILD_TREE
#else
                                  {}, {}
#endif
        };
        std::string why;
        // The module defines the entry's type (allegroapi/net/NetEntry.cpp checks it).
        const auto entry = reinterpret_cast<TargomatNetEntry>(
            loadModuleEntry(places, NetModuleEntryName, why));
        const TargomatNetModule* table = entry != nullptr ? entry() : nullptr;
        // `problem` stays empty on this path, which is how netModuleProblem() reports a loaded
        // module.
        if (table != nullptr && table->version == NetModuleVersion) {
            once.module = table;
            return;
        }
        if (table != nullptr)
            why = "moduł innej wersji programu";
        once.problem = std::string("Nie można wczytać modułu połączeń programu ") +
                       TARGOMAT_NET_MODULE_FILE_NAME + " (" + why +
                       "). Zainstaluj program ponownie.";
#endif
    });
    return once;
}

} // namespace

const TargomatNetModule* netModule() {
    return loaded().module;
}

const std::string& netModuleProblem() {
    return loaded().problem;
}

TargomatNetText textInto(std::string& out) {
    // The struct holds a bare pointer to `out`, so the string must outlive the calls made through
    // it.
    return {&out, [](void* context, const char* data, std::size_t size) {
                // Nothing may be thrown through the module's frames.
                try {
                    static_cast<std::string*>(context)->assign(data, size);
                } catch (...) {
                    static_cast<std::string*>(context)->clear();
                }
            }};
}

} // namespace targomat::allegroapi
