// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CliStartup.h"

#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AppFiles.h"
#include "storage/FileStatus.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace targomat::cli {

namespace fs = std::filesystem;

// Prints messages on standard error and builds the project every command works on.
// loadStartupProject settles the application directory, checks it, starts the run from its side
// files, puts in the seller's number and restores the snapshot last; the first step that fails
// prints its reason and ends the load. Results go through writeStdout, so messages and output
// never mix.
void printUtf8(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
}

void printFileError(const FileStatus& status) {
    printUtf8("targomat-cli: " + status.messageUtf8());
}

fs::path pathArgument(std::string_view text) {
    return pathFromUtf8(text);
}

namespace {

// "targomat-cli: <what>: <reason>." for what is not one of the program's files (the application
// directory, standard output); `reason` is an errno value.
void printSystemError(const std::string& what, int reason) {
    // The reason's text comes in Windows-1250 and is converted before it joins the UTF-8 line.
    printUtf8(
        "targomat-cli: " + what + ": " +
        cp1250ToUtf8(describeFileErrorReason(std::error_code(reason, std::generic_category()))) +
        ".");
}

// Why the directory cannot be used (an errno value), 0 when it can.
int directoryProblem(const fs::path& directory) {
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    // A missing directory has a file type of its own and is answered first with a fixed reason;
    // the error code then covers cases such as denied access.
    if (status.type() == fs::file_type::not_found)
        return ENOENT;
    if (error)
        return error.value();
    return status.type() == fs::file_type::directory ? 0 : ENOTDIR;
}

} // namespace

std::optional<RunState> loadStartupProject(const std::optional<fs::path>& appDir,
                                           const std::optional<fs::path>& snapshot,
                                           std::optional<std::int32_t> sellerId,
                                           const char* argv0) {
    const fs::path executableDirectory = runningExecutableDirectory(argv0);
    // A directory named by the user is taken as it stands; the choice beside the executable is
    // made only without --app-dir.
    const AppDirectoryChoice resolved =
        appDir ? AppDirectoryChoice{appDir, {}} : chooseAppDirectory(executableDirectory, false);
    if (!resolved.directory) {
        printUtf8("targomat-cli: " + cp1250ToUtf8(resolved.problem));
        return std::nullopt;
    }
    const fs::path& appDirectory = *resolved.directory;
    if (const int reason = directoryProblem(appDirectory); reason != 0) {
        printSystemError("Nie można otworzyć katalogu \"" + utf8FromPath(appDirectory) + "\"",
                         reason);
        return std::nullopt;
    }

    RunState run;
    const std::vector<FileError> errors =
        run.start(appDirectory, RunState::MissingFiles::ReadAsEmpty);
    // Prints every file that failed before giving up, so that the user can mend them all at once.
    for (const FileError& error : errors)
        printFileError(FileStatus(error));
    if (!errors.empty())
        return std::nullopt;
    // Has to follow run.start, which reads the side files with the saved number.
    if (sellerId)
        run.project().sellerId = *sellerId;

    // A snapshot named by the user may be a pipe (--snapshot /dev/stdin); the program's own
    // schowek.dk must be a file.
    const SnapshotRestore restored =
        snapshot ? run.restoreNamedSnapshot(*snapshot) : run.restoreSnapshot();
    if (!restored.status) {
        printFileError(restored.status);
        return std::nullopt;
    }
    return run;
}

bool writeStdout(std::string_view bytes) {
    // fwrite may only fill the buffer, so a full disk can show up first at the flush; both are
    // checked.
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (!complete || std::fflush(stdout) != 0) {
        // errno is copied before the message is printed, as printing may change it. When it holds
        // nothing, EIO stands in, so that the message still has a reason.
        const int error = errno;
        printSystemError("Nie można zapisać na standardowe wyjście", error != 0 ? error : EIO);
        return false;
    }
    return true;
}

} // namespace targomat::cli
