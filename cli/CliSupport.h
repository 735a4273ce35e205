// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The options and messages the commands of targomat-cli share (the project itself is read by
// CliStartup).

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/ExitStatus.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace targomat::cli {

// A message in Windows-1250 on standard error, one line.
void printCp1250(std::string_view text);
// Reports a bad argument and where the usage is told ("targomat-cli [command] --help"); returns
// ExitFailure.
int argumentError(std::string_view utf8, std::string_view command = {});
// The generator's messages, "Błąd: " before an error.
void printMessages(const Messages& messages);

// Calls `take` with each option of a command ("--name value" or "--name=value"), after checking
// that it is one of `valueOptions` (with a non-empty value) or `flags` (without one). "--help"
// prints `help`. `args[0]` is the command's name; a bad argument points to the usage of `command`
// (the general one when empty). Returns the exit status when the arguments end the run.
using TakeOption =
    std::function<std::optional<int>(std::string_view name, std::optional<std::string_view> value)>;
std::optional<int> parseOptions(const std::vector<std::string_view>& args,
                                std::initializer_list<std::string_view> valueOptions,
                                std::initializer_list<std::string_view> flags,
                                std::string_view help, const TakeOption& take,
                                std::string_view command = {});

// The options every command reads the project with.
struct StartOptions {
    std::optional<std::filesystem::path> appDirectory;
    std::optional<std::filesystem::path> snapshot;
    std::optional<std::int32_t> sellerId;
};

// Takes --app-dir, --snapshot or --seller-id.
std::optional<int> takeStartOption(StartOptions& options, std::string_view name,
                                   std::string_view value);

// Writes the bytes to the file (atomically) or to standard output; reports a failure.
int writeResult(std::string_view bytes, const std::optional<std::filesystem::path>& output);

// Runs a command; whatever escapes it ends it with a message and ExitFailure, never with the
// runtime's "terminate called".
int runReportingErrors(const std::function<int()>& command);

} // namespace targomat::cli
