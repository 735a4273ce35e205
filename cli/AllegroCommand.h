// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>
#include <vector>

namespace targomat::cli {

// targomat-cli allegro ...: the arguments from the command's name on; returns the exit status.
int runAllegro(const std::vector<std::string_view>& args, const char* argv0);

} // namespace targomat::cli
