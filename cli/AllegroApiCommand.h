// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>
#include <vector>

namespace targomat::cli {

// targomat-cli allegro login|send|restore|logout ...: `args[0]` is "allegro"; returns the exit
// status.
int runAllegroApi(const std::vector<std::string_view>& args, const char* argv0);

// Whether the arguments name one of those commands.
bool isAllegroApiCommand(const std::vector<std::string_view>& args);

} // namespace targomat::cli
