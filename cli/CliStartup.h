// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What every command of targomat-cli shares: messages on stderr, and the project as the window
// has it after restoring a snapshot.

#include "storage/RunState.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace targomat::cli {

// One line on stderr, UTF-8.
void printUtf8(std::string_view utf8);

// A file that failed, "targomat-cli: " before its message.
void printFileError(const FileStatus& status);

// An argument as a path, its bytes taken as UTF-8.
std::filesystem::path pathArgument(std::string_view text);

// The run as the window starts it (entry 0 in every list, scheme 0, the side files of the
// application directory), then the snapshot restored. Reads only. nullopt when a directory or a
// file could not be read; the reason has been printed.
std::optional<RunState> loadStartupProject(const std::optional<std::filesystem::path>& appDir,
                                           const std::optional<std::filesystem::path>& snapshot,
                                           std::optional<std::int32_t> sellerId, const char* argv0);

// The bytes on stdout, flushed; false (the reason printed) when they could not all be written.
bool writeStdout(std::string_view bytes);

} // namespace targomat::cli
