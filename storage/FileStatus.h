// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace targomat {

// Reasons the program finds itself, beside the system's error numbers.
enum class FileProblem {
    ReadOnly = 1,   // the user made the file read-only: it is not replaced
    NotRegularFile, // a device, a pipe or a socket where the program keeps its own file
    TooLarge,       // larger than any reader takes in
    TooManyLines,   // more lines than the reader's list takes
    ForeignLink,    // another user's symbolic link in a folder others may write: not followed
    DanglingLink,   // a link at one of the program's own files leads to no file: none is made
};
const std::error_category& fileProblemCategory();
std::error_code makeFileProblem(FileProblem problem);

// What went wrong with one file, kept so the window can show it ("Błąd") and the command-line tool
// can print it and exit non-zero.
struct FileError {
    enum class Operation { Create, Open, Read, Write, Flush, Sync, Rename, Remove };
    Operation operation = Operation::Open;
    std::filesystem::path path;
    std::error_code code;
    // FileProblem::TooLarge: the file's size, or 0 when it could not be told (a pipe or device
    // that gave more than the limit). FileProblem::TooManyLines: the number of lines.
    std::uintmax_t size = 0;
};

// The reason of a failure in Polish (Windows-1250): the common errno values translated, anything
// else in the system's own words.
std::string describeFileErrorReason(const std::error_code& code, std::uintmax_t size = 0);

class [[nodiscard]] FileStatus {
public:
    FileStatus() = default; // success
    FileStatus(FileError error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const FileError& error() const { return error_; }

    // A Polish sentence naming the file and the reason, as Windows-1250 text;
    // empty on success.
    std::string message() const;
    // The same sentence in UTF-8 with the file name exactly as the system spells it: the
    // command-line tool prints this, since a name outside Windows-1250 (a Cyrillic or Japanese
    // directory) would not survive message().
    std::string messageUtf8() const;

private:
    FileError error_;
    bool failed_ = false;
};

} // namespace targomat
