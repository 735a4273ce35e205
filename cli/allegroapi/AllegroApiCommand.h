// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>
#include <vector>

namespace targomat::cli {

// targomat-cli allegro login|send|restore|logout ... (cli/AllegroClient.h names the commands):
// `args[0]` is "allegro"; returns the exit status. Runs in the Allegro client's module.
int runAllegroApi(const std::vector<std::string_view>& args, const char* argv0);

} // namespace targomat::cli
