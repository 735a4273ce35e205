// SPDX-License-Identifier: GPL-3.0-or-later

// Allegro's hosts point at a closed loopback port for the whole test program, before any test
// runs, so a test that forgets its loopback server fails at once instead of reaching the real
// site. A value set from outside (a developer's own server) is kept.

#include "allegroapi/Environment.h"

#include <cstdlib>

namespace {

constexpr const char* ClosedPort = "http://127.0.0.1:9";

void setUnlessSet(const char* name) {
    if (std::getenv(name) != nullptr)
        return;
#ifdef _WIN32
    _putenv_s(name, ClosedPort);
#else
    ::setenv(name, ClosedPort, 0);
#endif
}

const bool offline = [] {
    using namespace targomat::allegroapi;
    for (const char* name : {AuthUrlVariable, ApiUrlVariable, UploadUrlVariable})
        setUnlessSet(name);
    return true;
}();

} // namespace
