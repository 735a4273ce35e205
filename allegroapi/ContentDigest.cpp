// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/ContentDigest.h"

#include "allegroapi/NetLoader.h"

namespace targomat::allegroapi {

std::string sha256Hex(std::string_view bytes) {
    // The system's own (GLib, Windows' CNG), which the network module loads anyway.
    const TargomatNetModule* net = netModule();
    char hex[65] = {};
    if (net == nullptr || net->sha256Hex(bytes.data(), bytes.size(), hex) == 0)
        return {};
    return std::string(hex, 64);
}

} // namespace targomat::allegroapi
