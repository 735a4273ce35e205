// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/AtomicFile.h"

#include "model/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace targomat {
namespace {

FileStatus failure(FileError::Operation operation, const std::filesystem::path& path, int error) {
    return FileError{operation, path, std::error_code(error, std::generic_category())};
}

// A name part that another writer in the same directory is unlikely to pick at the same time;
// O_EXCL settles any clash.
std::string uniqueSuffix() {
    thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix.push_back(digits[pick(generator)]);
    return suffix;
}

// What stands at a name the writer is about to replace.
struct Target {
    int error = 0; // a failure to look, other than "nothing there"
    bool exists = false;
    bool directory = false;
    bool regular = true;
    bool readOnly = false;
};

// A file opened for reading, and what kind of file it is.
struct OpenedForReading {
    int handle = -1;
    bool regular = true;
    std::uintmax_t size = 0;
};

int createUniqueFile(const Folder& folder, const std::string& namePrefix, int& handle,
                     std::filesystem::path& created);

int closeHandle(int handle);

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

// Where a save goes: the folder and the name in it and what stands there, or why it may not go.
struct SaveTarget {
    FileStatus refused;
    Folder folder; // on POSIX its descriptor belongs to this record
    std::filesystem::path name;
    Target existing;

    SaveTarget() = default;
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;
    ~SaveTarget() {
        if (folder.handle >= 0)
            (void)closeHandle(folder.handle);
    }
};

#ifdef _WIN32

int errnoFromWin32(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ETXTBSY; // "plik jest otwarty w innym programie" (storage/FileStatus)
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    default:
        return EIO;
    }
}

// The C runtime folds a file that another program holds open into EACCES ("brak uprawnień");
// its _doserrno keeps Windows' own reason.
int crtFailure(int error) {
    if (error == EACCES &&
        (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION))
        return ETXTBSY;
    return error;
}

// Windows refuses to replace a file held open without FILE_SHARE_DELETE as "access denied";
// asking for the one right a replacement needs tells that apart from a real lack of rights.
int renameFailure(const std::filesystem::path& target, DWORD error) {
    if (error == ERROR_ACCESS_DENIED) {
        const HANDLE probe = CreateFileW(
            target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            error = ERROR_SHARING_VIOLATION;
    }
    return errnoFromWin32(error);
}

// Opens `name` of `folder` for writing, `flags` added, shared with others as `share` says; 0 or
// the errno of the failure.
int openForWriting(const Folder& folder, const std::filesystem::path& name, int flags, int share,
                   int& handle) {
    return crtFailure(_wsopen_s(&handle, (folder.path / name).c_str(),
                                _O_WRONLY | _O_BINARY | _O_NOINHERIT | flags, share,
                                _S_IREAD | _S_IWRITE));
}

// Creates the file, which must not exist yet, open for writing; 0 or the errno of the failure.
int openExclusive(const Folder& folder, const std::filesystem::path& name, int& handle) {
    return openForWriting(folder, name, _O_CREAT | _O_EXCL, _SH_DENYRW, handle);
}

class SystemFileOperations final : public FileOperations {
public:
    int createTemporary(const Folder& folder, const std::string& namePrefix, int& handle,
                        std::filesystem::path& created) override {
        return createUniqueFile(folder, namePrefix, handle, created);
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
        const int result = _write(handle, data, chunk);
        if (result < 0)
            return errno;
        written = static_cast<std::size_t>(result);
        return 0;
    }
    // FlushFileBuffers itself rather than _commit, which folds every failure into EBADF.
    int flush(int handle) override {
        const intptr_t os = _get_osfhandle(handle);
        if (os == -1)
            return EBADF;
        return FlushFileBuffers(reinterpret_cast<HANDLE>(os)) ? 0 : errnoFromWin32(GetLastError());
    }
    int close(int handle) override { return _close(handle) == 0 ? 0 : errno; }
    int rename(const Folder& folder, const std::filesystem::path& from,
               const std::filesystem::path& to) override {
        if (MoveFileExW((folder.path / from).c_str(), (folder.path / to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        return renameFailure(folder.path / to, GetLastError());
    }
    int remove(const Folder& folder, const std::filesystem::path& name) override {
        return _wremove((folder.path / name).c_str()) == 0 ? 0 : crtFailure(errno);
    }
};

Target inspectTarget(const std::filesystem::path& path) {
    Target target;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            target.error = errnoFromWin32(error);
        return target;
    }
    target.exists = true;
    target.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    target.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // Devices such as NUL have no attributes of their own; a reparse point other than a link
    // is left to the rename to judge.
    target.regular = !target.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    return target;
}

// Follows symbolic links at the name, so the save replaces the file the link points to and the
// link itself stays. A link to a missing file gives the missing target, which the save creates.
std::filesystem::path followLinks(const std::filesystem::path& path, int& error) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) { // the usual system limit
        std::error_code status;
        if (!fs::is_symlink(fs::symlink_status(current, status)) || status)
            return current;
        std::error_code read;
        const fs::path target = fs::read_symlink(current, read);
        if (read) {
            error = read.value();
            return current;
        }
        fs::path next = target.is_absolute() ? target : directoryOf(current) / target;
        // A link of /proc such as /dev/stdout to a pipe names no path ("pipe:[…]"), yet it
        // opens: the name itself is then what the bytes go to.
        std::error_code missing;
        std::error_code opens;
        if (!fs::exists(fs::symlink_status(next, missing)) &&
            fs::exists(fs::status(current, opens)))
            return current;
        current = std::move(next);
    }
    error = ELOOP;
    return current;
}

// Windows keeps its own rules for links: they are followed as they stand.
void locateForSave(const std::filesystem::path& path, FileKind /*kind*/, SaveTarget& save) {
    int linkError = 0;
    const std::filesystem::path target = followLinks(path, linkError);
    if (linkError != 0) {
        save.refused = failure(FileError::Operation::Open, path, linkError);
        return;
    }
    save.existing = inspectTarget(target);
    save.folder.path = directoryOf(target);
    save.name = target.filename();
}

std::error_code openForReading(const std::filesystem::path& path, FileKind kind,
                               OpenedForReading& opened) {
    const errno_t error = _wsopen_s(&opened.handle, path.c_str(),
                                    _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    if (error != 0)
        return {crtFailure(error), std::generic_category()};
    struct _stat64 status {};
    if (_fstat64(opened.handle, &status) != 0) {
        const int statError = errno;
        _close(opened.handle);
        return {statError, std::generic_category()};
    }
    opened.regular = (status.st_mode & _S_IFMT) == _S_IFREG;
    opened.size = static_cast<std::uintmax_t>(status.st_size);
    if (!opened.regular && kind != FileKind::AnyFile) {
        _close(opened.handle);
        return makeFileProblem(FileProblem::NotRegularFile);
    }
    return {};
}

int readSome(int handle, char* data, std::size_t size, std::size_t& got) {
    const int result =
        _read(handle, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    if (result < 0)
        return errno;
    got = static_cast<std::size_t>(result);
    return 0;
}

int closeHandle(int handle) {
    return _close(handle) == 0 ? 0 : errno;
}

#else

// The descriptor and the name that reach `name` of `folder` in the *at() calls.
struct AtName {
    int directory;
    std::string name;
};
AtName at(const Folder& folder, const std::filesystem::path& name) {
    if (folder.handle >= 0)
        return {folder.handle, name.native()};
    return {AT_FDCWD, (folder.path / name).native()};
}

// Opens `name` of `folder` for writing, `flags` added; 0 or the errno of the failure. 0666 lets
// the umask decide for a file it creates, as for any newly created file.
int openForWriting(const Folder& folder, const std::filesystem::path& name, int flags,
                   int& handle) {
    const AtName place = at(folder, name);
    handle = ::openat(place.directory, place.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags,
                      0666);
    return handle >= 0 ? 0 : errno;
}

// As openForWriting, and then the file opened must be a regular one or must not be, as `regular`
// says: anything else has taken the name's place since it was looked at and is not written into
// (closed again, EAGAIN).
int openForWritingAs(const Folder& folder, const std::filesystem::path& name, int flags,
                     bool regular, int& handle) {
    if (const int error = openForWriting(folder, name, flags, handle))
        return error;
    struct stat status {};
    if (::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) == regular)
        return 0;
    ::close(handle);
    handle = -1;
    return EAGAIN;
}

// Creates the file, which must not exist yet, open for writing; 0 or the errno of the failure.
int openExclusive(const Folder& folder, const std::filesystem::path& name, int& handle) {
    // O_EXCL never follows a link.
    return openForWriting(folder, name, O_CREAT | O_EXCL, handle);
}

class SystemFileOperations final : public FileOperations {
public:
    int createTemporary(const Folder& folder, const std::string& namePrefix, int& handle,
                        std::filesystem::path& created) override {
        return createUniqueFile(folder, namePrefix, handle, created);
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        ssize_t result;
        do {
            result = ::write(handle, data, std::min<std::size_t>(size, SSIZE_MAX));
        } while (result < 0 && errno == EINTR);
        if (result < 0)
            return errno;
        written = static_cast<std::size_t>(result);
        return 0;
    }
    int flush(int handle) override {
        int result;
        do {
            result = ::fsync(handle);
        } while (result < 0 && errno == EINTR);
        return result == 0 ? 0 : errno;
    }
    // No retry on EINTR: the descriptor is released either way on Linux.
    int close(int handle) override { return ::close(handle) == 0 ? 0 : errno; }
    int rename(const Folder& folder, const std::filesystem::path& from,
               const std::filesystem::path& to) override {
        const AtName source = at(folder, from);
        const AtName target = at(folder, to);
        return ::renameat(source.directory, source.name.c_str(), target.directory,
                          target.name.c_str()) == 0
                   ? 0
                   : errno;
    }
    int remove(const Folder& folder, const std::filesystem::path& name) override {
        const AtName place = at(folder, name);
        return ::unlinkat(place.directory, place.name.c_str(), 0) == 0 ? 0 : errno;
    }
    int syncDirectory(const Folder& folder) override {
        const AtName place = at(folder, ".");
        const int fd =
            ::openat(place.directory, place.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int result = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    }
};

// A descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int handle) : handle_(handle) {}
    Descriptor(Descriptor&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (handle_ >= 0)
            ::close(handle_);
    }
    int get() const { return handle_; }
    int release() { return std::exchange(handle_, -1); }

private:
    int handle_ = -1;
};

// The kernel's rule for links in shared folders (fs.protected_symlinks), a little wider: in a
// folder that others may write (sticky or world-writable) a link is followed only when
// it is this user's or the folder owner's, since anyone else who may write there could point it
// at any file this user may write. The program resolves names itself, so it applies the rule
// itself, whether or not the system has it switched on.
bool mayFollowLink(const struct stat& folder, const struct stat& link) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Puts the names of `text` in front of `pending`; a trailing slash asks for a directory, kept
// as a final ".".
void prependNames(std::deque<std::string>& pending, const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!text.empty() && text.back() == '/')
        names.emplace_back(".");
    pending.insert(pending.begin(), names.begin(), names.end());
}

// The text of the link open (O_PATH) in `link`.
int readLinkText(int link, std::string& text) {
    std::string buffer(256, '\0');
    while (buffer.size() <= 65536) {
        const ssize_t length = ::readlinkat(link, "", buffer.data(), buffer.size());
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            text = std::move(buffer);
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
    return ENAMETOOLONG;
}

Target targetOf(int folder, const std::string& name, const struct stat& status) {
    Target target;
    target.exists = true;
    target.directory = S_ISDIR(status.st_mode);
    target.regular = S_ISREG(status.st_mode);
    // Read-only as the user set it: no write bit at all. A file of someone else that this user
    // may not write counts too, since the rename would replace it all the same (root passes
    // access(), so the bits decide for root).
    target.readOnly = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                      (::faccessat(folder, name.c_str(), W_OK, 0) != 0 && errno == EACCES);
    return target;
}

// Resolves `path` one name at a time, each opened without following (O_NOFOLLOW), every link on
// the way judged by mayFollowLink, and leaves the folder of the final name open in `save`, so
// the save cannot be led elsewhere afterwards either. A link at one of the program's own files
// must lead to a file that is there. A link of /proc whose text names no path ("pipe:[…]" for
// /dev/stdout into a pipe) still opens: the link itself is then the name written to.
void locateForSave(const std::filesystem::path& path, FileKind kind, SaveTarget& save) {
    using Op = FileError::Operation;
    const std::string& text = path.native();
    const auto refuse = [&](int error) {
        save.refused = failure(Op::Open, path, error);
    };
    const auto refuseProblem = [&](FileProblem problem) {
        save.refused = FileError{Op::Write, path, makeFileProblem(problem)};
    };
    if (text.empty())
        return refuse(ENOENT);
    const auto root = [] {
        return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    };
    Descriptor folder =
        text.front() == '/' ? root() : Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::filesystem::path where = text.front() == '/' ? "/" : ".";
    std::deque<std::string> pending;
    prependNames(pending, text);
    // The latest link that stood at the final name, for the links of /proc.
    struct {
        Descriptor folder;
        std::filesystem::path where;
        std::string name;
    } finalLink;
    int links = 0;
    while (!pending.empty()) {
        if (folder.get() < 0)
            return refuse(errno);
        std::string name = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (name == "." && !last)
            continue;
        Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (entry.get() < 0 || ::fstat(entry.get(), &status) != 0) {
            if (errno != ENOENT || !last)
                return refuse(errno);
            if (finalLink.folder.get() >= 0) {
                struct stat opened {};
                if (::fstatat(finalLink.folder.get(), finalLink.name.c_str(), &opened, 0) == 0) {
                    save.existing = targetOf(finalLink.folder.get(), finalLink.name, opened);
                    save.folder = {finalLink.where, finalLink.folder.release()};
                    save.name = finalLink.name;
                    return;
                }
                if (kind == FileKind::ProgramFile)
                    return refuseProblem(FileProblem::DanglingLink);
            }
            save.folder = {where, folder.release()};
            save.name = name;
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat folderStatus {};
            if (::fstat(folder.get(), &folderStatus) != 0)
                return refuse(errno);
            if (!mayFollowLink(folderStatus, status))
                return refuseProblem(FileProblem::ForeignLink);
            std::string target;
            if (++links > 40) // the system's own limit
                return refuse(ELOOP);
            if (const int error = readLinkText(entry.get(), target))
                return refuse(error);
            if (target.empty())
                return refuse(ENOENT);
            if (last) {
                finalLink.folder = Descriptor(::dup(folder.get()));
                finalLink.where = where;
                finalLink.name = name;
            }
            prependNames(pending, target);
            if (target.front() == '/') {
                folder = root();
                where = "/";
            }
            continue;
        }
        if (last) {
            save.existing = targetOf(folder.get(), name, status);
            save.folder = {where, folder.release()};
            save.name = name;
            return;
        }
        if (!S_ISDIR(status.st_mode))
            return refuse(ENOTDIR);
        where = (where / name).lexically_normal();
        folder = std::move(entry);
    }
}

std::error_code openForReading(const std::filesystem::path& path, FileKind kind,
                               OpenedForReading& opened) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before the type is known.
    opened.handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (opened.handle < 0)
        return {errno, std::generic_category()};
    struct stat status {};
    std::error_code error;
    if (::fstat(opened.handle, &status) != 0)
        error = {errno, std::generic_category()};
    else if (S_ISDIR(status.st_mode))
        error = {EISDIR, std::generic_category()};
    else if (!S_ISREG(status.st_mode) && kind != FileKind::AnyFile)
        error = makeFileProblem(FileProblem::NotRegularFile);
    if (error) {
        ::close(opened.handle);
        return error;
    }
    opened.regular = S_ISREG(status.st_mode);
    opened.size = opened.regular ? static_cast<std::uintmax_t>(status.st_size) : 0;
    // A pipe or device asked for by name is read as it comes, waiting for its data.
    if (!opened.regular) {
        const int flags = ::fcntl(opened.handle, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(opened.handle, F_SETFL, flags & ~O_NONBLOCK);
    }
    return {};
}

int readSome(int handle, char* data, std::size_t size, std::size_t& got) {
    ssize_t result;
    do {
        result = ::read(handle, data, std::min<std::size_t>(size, SSIZE_MAX));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return errno;
    got = static_cast<std::size_t>(result);
    return 0;
}

int closeHandle(int handle) {
    return ::close(handle) == 0 ? 0 : errno;
}

#endif

// A new file named `namePrefix` and a unique suffix in `folder`, open for writing; a name taken
// meanwhile makes it try another suffix.
int createUniqueFile(const Folder& folder, const std::string& namePrefix, int& handle,
                     std::filesystem::path& created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = pathFromUtf8(namePrefix + uniqueSuffix());
        const int error = openExclusive(folder, candidate, handle);
        if (error == 0)
            created = candidate;
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

constexpr std::string_view TemporaryMarker = ".tmp-";
constexpr std::size_t SuffixLength = 8;
constexpr std::size_t MaxNameLength = 255; // bytes of one name on the usual file systems

bool isSuffix(std::string_view text) {
    return text.size() == SuffixLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
           });
}

// Writes all of `content` through `handle`; 0 or the errno of the failure.
int writeAll(FileOperations& operations, int handle, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t written = 0;
        if (const int error =
                operations.write(handle, content.data() + done, content.size() - done, written))
            return error;
        if (written == 0) // a write that makes no progress would loop forever
            return EIO;
        done += written;
    }
    return 0;
}

// Reads at most `limit` bytes. With `refuseLarger` a file holding more is refused instead of
// cut; a regular file is judged by its size before anything is read.
FileStatus readUpTo(const std::filesystem::path& path, std::size_t limit, bool refuseLarger,
                    FileKind kind, std::string& content) {
    using Op = FileError::Operation;
    std::error_code ignored;
    // Opening a directory succeeds on some systems; name the real reason at once.
    if (std::filesystem::is_directory(path, ignored))
        return failure(Op::Open, path, EISDIR);
    OpenedForReading opened;
    if (const std::error_code error = openForReading(path, kind, opened))
        return FileError{Op::Open, path, error};

    const auto tooLarge = [&](std::uintmax_t size) {
        (void)closeHandle(opened.handle);
        return FileStatus(FileError{Op::Read, path, makeFileProblem(FileProblem::TooLarge), size});
    };
    if (refuseLarger && opened.regular && opened.size > limit)
        return tooLarge(opened.size);

    // The size is only a hint (the file may grow while it is read, a device has none); one byte
    // more than the limit tells a larger file.
    const std::size_t wanted = refuseLarger ? limit + 1 : limit;
    std::string data;
    data.resize(static_cast<std::size_t>(
        std::min<std::uintmax_t>(opened.regular ? opened.size + 1 : 65536, wanted)));
    std::size_t filled = 0;
    int error = 0;
    while (filled < wanted) {
        if (filled == data.size())
            data.resize(std::min(wanted, data.size() * 2));
        std::size_t got = 0;
        if ((error = readSome(opened.handle, data.data() + filled, data.size() - filled, got)) != 0)
            break;
        if (got == 0)
            break;
        filled += got;
    }
    if (error != 0) {
        (void)closeHandle(opened.handle);
        return failure(Op::Read, path, error);
    }
    if (refuseLarger && filled > limit)
        return tooLarge(opened.regular ? std::max<std::uintmax_t>(opened.size, filled) : 0);
    (void)closeHandle(opened.handle);
    data.resize(filled);
    content = std::move(data);
    return {};
}

} // namespace

#ifdef _WIN32
int FileOperations::keepIdentity(int /*handle*/, const Folder& /*folder*/,
                                 const std::filesystem::path& /*replaced*/) {
    // The new file takes the folder's access lists, as any new file there; the read-only
    // attribute is refused before the save.
    return 0;
}

int FileOperations::openExisting(const Folder& folder, const std::filesystem::path& name,
                                 int& handle) {
    return openForWriting(folder, name, 0, _SH_DENYNO, handle);
}

int FileOperations::openForAppend(const Folder& folder, const std::filesystem::path& name,
                                  int& handle) {
    return openForWriting(folder, name, _O_APPEND | _O_CREAT, _SH_DENYWR, handle);
}

namespace {

// Calls `visit` with the name of every entry of `folder` that is a regular file of this user
// older than `minimumAge` (and not a link).
template <typename Visit>
void forEachOldOwnFile(const Folder& folder, std::chrono::seconds minimumAge, Visit visit) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(folder.path, error);
    if (error)
        return;
    const auto now = fs::file_time_type::clock::now();
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return;
        std::error_code ignored;
        if (!fs::is_regular_file(fs::symlink_status(entries->path(), ignored)))
            continue;
        const auto written = fs::last_write_time(entries->path(), ignored);
        if (!ignored && now - written >= minimumAge)
            visit(entries->path().filename());
    }
}

} // namespace
#else
int FileOperations::keepIdentity(int handle, const Folder& folder,
                                 const std::filesystem::path& replaced) {
    struct stat status {};
    const AtName place = at(folder, replaced);
    if (::fstatat(place.directory, place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    // The owner first, since a change of owner clears the set-id bits that the mode then sets.
    // Only root may give the file away; a group change is tried alone when that fails. Neither
    // is an error: the content is the user's all the same.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
        if (::fchown(handle, status.st_uid, status.st_gid) != 0 &&
            ::fchown(handle, static_cast<uid_t>(-1), status.st_gid) != 0) {
            // the process may not set them: the file becomes this user's
        }
    }
    return ::fchmod(handle, status.st_mode & 07777) == 0 ? 0 : errno;
}

int FileOperations::openExisting(const Folder& folder, const std::filesystem::path& name,
                                 int& handle) {
    // No O_CREAT: the device or pipe is there; no O_TRUNC: it has nothing to truncate. The name
    // may be a link of /proc (/dev/stdout), so it is followed.
    return openForWritingAs(folder, name, 0, false, handle);
}

int FileOperations::openForAppend(const Folder& folder, const std::filesystem::path& name,
                                  int& handle) {
    // O_NOFOLLOW: the name was resolved link by link; a link put there since is not followed.
    return openForWritingAs(folder, name, O_APPEND | O_CREAT | O_NOFOLLOW, true, handle);
}

namespace {

template <typename Visit>
void forEachOldOwnFile(const Folder& folder, std::chrono::seconds minimumAge, Visit visit) {
    const AtName place = at(folder, ".");
    const int listing =
        ::openat(place.directory, place.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::vector<std::filesystem::path> found;
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status {};
        if (::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue; // another user's file, whatever its name
        if (now - status.st_mtime >= minimumAge.count())
            found.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::filesystem::path& name : found)
        visit(name);
}

} // namespace
#endif

namespace {

// Removes what an interrupted save of one of `fileNamesUtf8` left in `folder` (see
// removeStaleTemporaryFiles).
void removeStaleTemporaryFilesIn(const Folder& folder,
                                 const std::vector<std::string>& fileNamesUtf8,
                                 std::chrono::seconds minimumAge) {
    std::vector<std::string> prefixes;
    prefixes.reserve(fileNamesUtf8.size());
    for (const std::string& fileName : fileNamesUtf8)
        prefixes.push_back(temporaryNamePrefix(fileName));
    forEachOldOwnFile(folder, minimumAge, [&](const std::filesystem::path& entry) {
        const std::string name = utf8FromPath(entry);
        for (const std::string& prefix : prefixes) {
            if (name.size() == prefix.size() + SuffixLength && name.starts_with(prefix) &&
                isSuffix(std::string_view(name).substr(prefix.size()))) {
                (void)systemFileOperations().remove(folder, entry);
                return;
            }
        }
    });
}

// Resolves `path` for a write (locateForSave) and refuses, in this order, what neither a
// replacement nor an append writes to: a name that could not be looked at, a directory,
// anything but a regular file (unless `intoDevices`: a device or a pipe is written straight
// into), a read-only file.
FileStatus locateWritable(const std::filesystem::path& path, FileKind kind, bool intoDevices,
                          SaveTarget& save) {
    using Op = FileError::Operation;
    locateForSave(path, kind, save);
    if (!save.refused)
        return save.refused;
    const Target& existing = save.existing;
    if (existing.error != 0)
        return failure(Op::Open, path, existing.error);
    if (!existing.exists)
        return {};
    if (existing.directory)
        return failure(Op::Write, path, EISDIR);
    if (!existing.regular)
        return intoDevices
                   ? FileStatus()
                   : FileError{Op::Write, path, makeFileProblem(FileProblem::NotRegularFile)};
    if (existing.readOnly)
        return FileError{Op::Write, path, makeFileProblem(FileProblem::ReadOnly)};
    return {};
}

// Writes all of `content` through `handle`, flushes it to the disk when `durable` and closes it
// whatever failed: 0, or the errno of the first failure and in `failed` the operation it is
// reported as (a failed close is a failed write).
int writeAndClose(FileOperations& operations, int handle, std::string_view content, bool durable,
                  FileError::Operation& failed) {
    failed = FileError::Operation::Write;
    int error = writeAll(operations, handle, content);
    if (error == 0 && durable) {
        error = operations.flush(handle);
        if (error != 0)
            failed = FileError::Operation::Flush;
    }
    const int closed = operations.close(handle);
    return error != 0 ? error : closed;
}

} // namespace

FileOperations& systemFileOperations() {
    static SystemFileOperations operations;
    return operations;
}

std::string temporaryNamePrefix(const std::string& fileNameUtf8) {
    // "." + name + ".tmp-" + suffix must fit in one name: a long name is shortened, at a
    // character boundary so that the name stays valid UTF-8.
    const std::size_t room = MaxNameLength - 1 - TemporaryMarker.size() - SuffixLength;
    std::size_t length = std::min(fileNameUtf8.size(), room);
    while (length > 0 && length < fileNameUtf8.size() &&
           (static_cast<unsigned char>(fileNameUtf8[length]) & 0xC0) == 0x80)
        --length;
    return "." + fileNameUtf8.substr(0, length) + std::string(TemporaryMarker);
}

void removeStaleTemporaryFiles(const std::filesystem::path& directory,
                               const std::vector<std::string>& fileNamesUtf8,
                               std::chrono::seconds minimumAge) {
    removeStaleTemporaryFilesIn(Folder{directory}, fileNamesUtf8, minimumAge);
}

FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileOperations& operations) {
    return writeFileAtomically(path, content, FileKind::ProgramFile, operations);
}

FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileKind kind, FileOperations& operations) {
    using Op = FileError::Operation;
    SaveTarget save;
    if (FileStatus refused = locateWritable(path, kind, kind == FileKind::AnyFile, save); !refused)
        return refused;
    Op failed = Op::Write;

    const Target& existing = save.existing;
    if (existing.exists && !existing.regular) {
        // A device or a pipe has no content to keep: the bytes go straight in.
        int handle = -1;
        if (const int error = operations.openExisting(save.folder, save.name, handle))
            return failure(Op::Open, path, error);
        if (const int error = writeAndClose(operations, handle, content, false, failed))
            return failure(failed, path, error);
        return {};
    }

    const std::string fileName = utf8FromPath(save.name);
    removeStaleTemporaryFilesIn(save.folder, {fileName}, std::chrono::seconds(60));

    int handle = -1;
    std::filesystem::path temporary;
    if (const int error = operations.createTemporary(save.folder, temporaryNamePrefix(fileName),
                                                     handle, temporary))
        return failure(Op::Create, path, error);

    // Any failure before the rename: drop the temporary file, the old file was never touched.
    const auto abandon = [&](Op operation, int error) {
        (void)operations.remove(save.folder, temporary);
        return failure(operation, path, error);
    };

    if (existing.exists) {
        if (const int error = operations.keepIdentity(handle, save.folder, save.name)) {
            (void)operations.close(handle);
            return abandon(Op::Create, error);
        }
    }
    if (const int error = writeAndClose(operations, handle, content, true, failed))
        return abandon(failed, error);
    if (const int error = operations.rename(save.folder, temporary, save.name))
        return abandon(Op::Rename, error);
    (void)operations.syncDirectory(save.folder);
    return {};
}

FileStatus appendToFile(const std::filesystem::path& path, std::string_view content, FileKind kind,
                        FileOperations& operations) {
    using Op = FileError::Operation;
    SaveTarget save;
    if (FileStatus refused = locateWritable(path, kind, false, save); !refused)
        return refused;
    int handle = -1;
    if (const int error = operations.openForAppend(save.folder, save.name, handle))
        return failure(Op::Open, path, error);
    Op failed = Op::Write;
    if (const int error = writeAndClose(operations, handle, content, true, failed))
        return failure(failed, path, error);
    return {};
}

FileStatus readFileStart(const std::filesystem::path& path, std::size_t limit, std::string& content,
                         FileKind kind) {
    return readUpTo(path, std::min(limit, MaxFileSize), false, kind, content);
}

FileStatus readWholeFile(const std::filesystem::path& path, std::string& content, FileKind kind) {
    return readUpTo(path, MaxFileSize, true, kind, content);
}

FileStatus createFileIfMissing(const std::filesystem::path& path) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        return {};
    int handle = -1;
    int error = openExclusive(Folder{directoryOf(path)}, path.filename(), handle);
    if (error == 0)
        error = closeHandle(handle);
    if (error == 0 || error == EEXIST) // EEXIST: it appeared meanwhile, which is as good
        return {};
    return failure(FileError::Operation::Create, path, error);
}

} // namespace targomat
