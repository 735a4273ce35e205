#pragma once

#include "storage/FileStatus.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace targomat {

// Low-level file operations of the atomic writer, so a test can make any of them fail.
// Each returns an errno value: 0 on success.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    virtual int createTemporary(const std::filesystem::path& directory,
                                const std::string& namePrefix, int& handle,
                                std::filesystem::path& created) = 0;
    virtual int write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int flush(int handle) = 0; // fsync
    virtual int close(int handle) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int remove(const std::filesystem::path& path) = 0;
    // Makes a finished rename durable (fsync of the directory on POSIX). Best effort: the new
    // content is already in place, so a failure here is not reported.
    virtual int syncDirectory(const std::filesystem::path& /*directory*/) { return 0; }
};

// The real operations of the platform.
FileOperations& systemFileOperations();

// Writes `content` as the whole new content of `path`: into a temporary file in the same
// directory, every write, the flush and the close checked, then renamed over the old file. On any
// failure the old file is left as it was and the temporary file is removed.
FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileOperations& operations = systemFileOperations());

// Reads the whole file into `content`.
FileStatus readWholeFile(const std::filesystem::path& path, std::string& content);

// Reads at most `limit` bytes from the start of the file into `content`.
FileStatus readFileStart(const std::filesystem::path& path, std::size_t limit,
                         std::string& content);

// Creates an empty file when none exists; an existing file is left untouched.
FileStatus createFileIfMissing(const std::filesystem::path& path);

} // namespace targomat
