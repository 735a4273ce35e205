#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace targomat {

// What went wrong with one file, kept so the window can show it ("Błąd") and the command-line tool
// can print it and exit non-zero.
struct FileError {
    enum class Operation { Create, Open, Read, Write, Flush, Sync, Rename, Remove };
    Operation operation = Operation::Open;
    std::filesystem::path path;
    std::error_code code;
};

// The reason of a failure in Polish (Windows-1250): the common errno values translated, anything
// else in the system's own words.
std::string describeFileErrorReason(const std::error_code& code);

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
