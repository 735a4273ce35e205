// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/FileStatus.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// The most that any reader takes in from one file. A larger file is refused (FileProblem::TooLarge)
// rather than read until memory runs out: every file of the program is far smaller.
inline constexpr std::size_t MaxFileSize = std::size_t{64} * 1024 * 1024;

// Which files a reader or writer accepts at a name. The program's own files must be regular files
// (a FIFO would hang the reader, a device would swallow the save); a name the user gives on the
// command line may also be a device or a pipe, written or read straight. A file the user names in
// a dialog is a regular file too, and the user's own link to a missing file makes that file; a link
// at one of the program's own files (ProgramFile) must lead to a file that is there.
enum class FileKind { RegularOnly, AnyFile, ProgramFile };

// The folder a save works in. On POSIX `handle` is a descriptor of the folder that the writer
// opened while it resolved the name, so that no link changed along the path meanwhile moves the
// save elsewhere; -1 (always on Windows) means the folder is reached by `path`.
struct Folder {
    std::filesystem::path path;
    int handle = -1;
};

// Low-level file operations of the atomic writer, so a test can make any of them fail.
// Each returns an errno value: 0 on success.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    // A new file in `folder` whose name starts with `namePrefix`, open for writing; its name in
    // `created`.
    virtual int createTemporary(const Folder& folder, const std::string& namePrefix, int& handle,
                                std::filesystem::path& created) = 0;
    virtual int write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int flush(int handle) = 0; // fsync
    virtual int close(int handle) = 0;
    // Both names are entries of `folder`.
    virtual int rename(const Folder& folder, const std::filesystem::path& from,
                       const std::filesystem::path& to) = 0;
    virtual int remove(const Folder& folder, const std::filesystem::path& name) = 0;
    // Makes a finished rename durable (fsync of the directory on POSIX). Best effort: the new
    // content is already in place, so a failure here is not reported.
    virtual int syncDirectory(const Folder& /*folder*/) { return 0; }
    // Gives the temporary file the permissions (and, where the process may set it, the owner) of
    // the file `replaced` in `folder` that it is going to replace.
    virtual int keepIdentity(int handle, const Folder& folder,
                             const std::filesystem::path& replaced);
    // Opens an existing device or pipe in `folder` for writing in place.
    virtual int openExisting(const Folder& folder, const std::filesystem::path& name, int& handle);
    // Opens the regular file `name` of `folder` for appending, creating it when missing; a link
    // or anything but a regular file found there is refused.
    virtual int openForAppend(const Folder& folder, const std::filesystem::path& name, int& handle);
};

// The real operations of the platform.
FileOperations& systemFileOperations();

// Writes `content` as the whole new content of `path`: into a temporary file in the same
// directory, every write, the flush and the close checked, then renamed over the old file. On any
// failure the old file is left as it was and the temporary file is removed.
// The replaced file's mode and owner are kept; a read-only file is refused. A symbolic link is
// followed and its target replaced, except where the system's rule for shared folders forbids it:
// in a folder that others may write (sticky or world-writable) only the links of this user
// and of the folder's owner are followed, so nobody else can point a save at another file; such a
// link is refused (FileProblem::ForeignLink) and nothing is written. With FileKind::AnyFile a
// device or pipe at the name is written straight into; otherwise anything but a regular file is
// refused. Without a kind the name is one of the program's own files (FileKind::ProgramFile).
FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileOperations& operations = systemFileOperations());
FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileKind kind, FileOperations& operations = systemFileOperations());

// Appends `content` to the end of the regular file at `path` (created when missing), then flushes
// it to the disk: for a log written line by line, where the whole file is not rewritten each
// time. The name is resolved as for writeFileAtomically, so another user's link in a shared folder
// is refused (FileProblem::ForeignLink) and nothing is written; a read-only file is refused too.
// A failed write may leave part of `content` at the end: a reader must take only whole lines.
FileStatus appendToFile(const std::filesystem::path& path, std::string_view content,
                        FileKind kind = FileKind::RegularOnly,
                        FileOperations& operations = systemFileOperations());

// The start of the temporary file names made for `fileName` (at most 255 bytes with the suffix).
std::string temporaryNamePrefix(const std::string& fileNameUtf8);

// Removes the temporary files that an interrupted save of one of `fileNamesUtf8` left in
// `directory`: only names this writer makes for those files, only files of this user, only those
// older than `minimumAge` (a save in progress is younger).
void removeStaleTemporaryFiles(const std::filesystem::path& directory,
                               const std::vector<std::string>& fileNamesUtf8,
                               std::chrono::seconds minimumAge = std::chrono::seconds(60));

// Reads the whole file into `content`; a file larger than MaxFileSize is refused.
FileStatus readWholeFile(const std::filesystem::path& path, std::string& content,
                         FileKind kind = FileKind::RegularOnly);

// Reads at most `limit` bytes (and never more than MaxFileSize) from the start of the file.
FileStatus readFileStart(const std::filesystem::path& path, std::size_t limit, std::string& content,
                         FileKind kind = FileKind::RegularOnly);

// Creates an empty file when none exists; an existing file is left untouched.
FileStatus createFileIfMissing(const std::filesystem::path& path);

} // namespace targomat
