// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The SHA-256 of a file's content in hexadecimal, by the platform's own library (GLib, which the
// secret store brings on Linux; CNG on Windows): a picture is remembered by what it holds, not
// by its name or time.

#include <string>
#include <string_view>

namespace targomat::allegroapi {

// Empty where the platform has no digest at hand.
std::string sha256Hex(std::string_view bytes);

} // namespace targomat::allegroapi
