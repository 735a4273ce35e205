// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The network module (allegroapi/NetModule.h), loaded on its first use and kept for the run.

#include "allegroapi/NetModule.h"

#include <string>

namespace targomat::allegroapi {

// nullptr when it cannot be loaded (netModuleProblem() says why).
const TargomatNetModule* netModule();

// Empty when the module is loaded (it is loaded now if it was not), else the message the window
// and the tool show: "Nie można wczytać modułu połączeń programu targomat-net.so (…). Zainstaluj
// program ponownie."
const std::string& netModuleProblem();

// A text of the module's written into `out`.
TargomatNetText textInto(std::string& out);

} // namespace targomat::allegroapi
