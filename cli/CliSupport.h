#pragma once

// What the commands of targomat-cli share: messages, options, and reading the seller's files as
// the window does before it restores the snapshot.

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace targomat::cli {

constexpr int ExitDone = 0;
constexpr int ExitRefused = 1; // the generator refused the project (empty main header)
constexpr int ExitFailure = 2;

// A message on standard error, one line.
void printUtf8(std::string_view utf8);
void printCp1250(std::string_view text);
// Reports a bad argument; returns ExitFailure.
int argumentError(std::string_view utf8);
// The generator's messages, "Błąd: " before an error.
void printMessages(const Messages& messages);

// Calls `take` with each option of a command ("--name value" or "--name=value"), after checking
// that it is one of `valueOptions` (with a non-empty value) or `flags` (without one). "--help"
// prints `help`. Returns the exit status when the arguments end the run.
using TakeOption =
    std::function<std::optional<int>(std::string_view name, std::optional<std::string_view> value)>;
std::optional<int> parseOptions(const std::vector<std::string_view>& args,
                                std::initializer_list<std::string_view> valueOptions,
                                std::initializer_list<std::string_view> flags,
                                std::string_view help, const TakeOption& take);

// The options every command reads the project with.
struct StartOptions {
    std::optional<std::filesystem::path> appDirectory;
    std::optional<std::filesystem::path> snapshot;
    std::optional<std::int32_t> sellerId;
};

// Takes --app-dir, --snapshot or --seller-id.
std::optional<int> takeStartOption(StartOptions& options, std::string_view name,
                                   std::string_view value);

// As the window starts and restores the snapshot: entry 0 in every list, scheme 0, the side
// files, the seller number, then the snapshot. Prints every file error; returns its exit status.
std::optional<int> loadProject(const StartOptions& options, const char* argv0,
                               AuctionProject& project, GeneratorSettings& settings);

// Writes the bytes to the file (atomically) or to standard output; reports a failure.
int writeResult(std::string_view bytes, const std::optional<std::filesystem::path>& output);

} // namespace targomat::cli
