#include "cli/CliStartup.h"

#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/FileStatus.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace targomat::cli {

namespace fs = std::filesystem;

void printUtf8(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
}

fs::path pathArgument(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::optional<StartupProject> loadStartupProject(const std::optional<fs::path>& appDir,
                                                 const std::optional<fs::path>& snapshot,
                                                 std::optional<std::int32_t> sellerId,
                                                 const char* argv0) {
    const fs::path executableDirectory = runningExecutableDirectory(argv0);
    const std::optional<fs::path> resolved =
        appDir ? appDir : resolveAppDirectory(executableDirectory, false);
    if (!resolved) {
        printUtf8("targomat-cli: " +
                  cp1250ToUtf8(appDirectoryUnavailableMessage(executableDirectory)));
        return std::nullopt;
    }
    const fs::path& appDirectory = *resolved;
    {
        std::error_code error;
        const fs::file_status status = fs::status(appDirectory, error);
        int reason = 0;
        if (status.type() == fs::file_type::not_found)
            reason = ENOENT;
        else if (error)
            reason = error.value();
        else if (status.type() != fs::file_type::directory)
            reason = ENOTDIR;
        if (reason != 0) {
            const auto name = appDirectory.u8string();
            printUtf8("targomat-cli: Nie można otworzyć katalogu \"" +
                      std::string(name.begin(), name.end()) + "\": " +
                      cp1250ToUtf8(describeFileErrorReason(
                          std::error_code(reason, std::generic_category()))) +
                      ".");
            return std::nullopt;
        }
    }

    // As the window starts: entry 0 in every list, scheme 0, then the side files.
    StartupProject loaded;
    AuctionProject& project = loaded.project;
    selectStartEntries(project);
    applyColorScheme(project, project.scheme);
    const StartupFiles startup = loadStartupFiles(appDirectory, project, loaded.settings, false);
    for (const FileError& error : startup.errors)
        printUtf8("targomat-cli: " + FileStatus(error).messageUtf8());
    if (!startup.errors.empty())
        return std::nullopt;
    if (sellerId)
        project.sellerId = *sellerId;

    const fs::path snapshotFile = snapshot ? *snapshot : appDirectory / files::Snapshot;
    // A snapshot named by the user may be a pipe (--snapshot /dev/stdin); the program's own
    // schowek.dk must be a file.
    const SnapshotRestore restored =
        restoreSnapshot(snapshotFile, appDirectory, project, false,
                        snapshot ? FileKind::AnyFile : FileKind::RegularOnly);
    if (!restored.status) {
        printUtf8("targomat-cli: " + restored.status.messageUtf8());
        return std::nullopt;
    }
    return loaded;
}

bool writeStdout(std::string_view bytes) {
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (!complete || std::fflush(stdout) != 0) {
        const int error = errno;
        printUtf8("targomat-cli: Nie można zapisać na standardowe wyjście: " +
                  cp1250ToUtf8(describeFileErrorReason(
                      std::error_code(error != 0 ? error : EIO, std::generic_category()))) +
                  ".");
        return false;
    }
    return true;
}

} // namespace targomat::cli
