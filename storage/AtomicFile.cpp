#include "storage/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::numeric_limits::max usable
#endif
#include <windows.h>
#else
#include <fcntl.h>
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

std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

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
        return EBUSY;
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

class SystemFileOperations final : public FileOperations {
public:
    int createTemporary(const std::filesystem::path& directory, const std::string& namePrefix,
                        int& handle, std::filesystem::path& created) override {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                directory / fromUtf8(namePrefix + uniqueSuffix());
            int fd = -1;
            const errno_t error = _wsopen_s(
                &fd, candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _SH_DENYRW, _S_IREAD | _S_IWRITE);
            if (error == 0) {
                handle = fd;
                created = candidate;
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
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
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // Windows refuses to replace a read-only file; say so the same way everywhere, Wine
        // (which lets root through) included.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return EACCES;
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        return errnoFromWin32(GetLastError());
    }
    int remove(const std::filesystem::path& path) override {
        return _wremove(path.c_str()) == 0 ? 0 : errno;
    }
};

std::FILE* openForReading(const std::filesystem::path& path) {
    return _wfopen(path.c_str(), L"rb");
}

int createExclusive(const std::filesystem::path& path) {
    int fd = -1;
    const errno_t error = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (error != 0)
        return error;
    return _close(fd) == 0 ? 0 : errno;
}

#else

class SystemFileOperations final : public FileOperations {
public:
    int createTemporary(const std::filesystem::path& directory, const std::string& namePrefix,
                        int& handle, std::filesystem::path& created) override {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                directory / fromUtf8(namePrefix + uniqueSuffix());
            // 0666 lets the umask decide, as for any newly created file.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                handle = fd;
                created = candidate;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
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
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    int remove(const std::filesystem::path& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    }
    int syncDirectory(const std::filesystem::path& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int result = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    }
};

std::FILE* openForReading(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}

int createExclusive(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    return ::close(fd) == 0 ? 0 : errno;
}

#endif

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

} // namespace

FileOperations& systemFileOperations() {
    static SystemFileOperations operations;
    return operations;
}

FileStatus writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                               FileOperations& operations) {
    using Op = FileError::Operation;
    const std::filesystem::path directory = directoryOf(path);
    const std::string prefix = "." + toUtf8(path.filename()) + ".tmp-";

    int handle = -1;
    std::filesystem::path temporary;
    if (const int error = operations.createTemporary(directory, prefix, handle, temporary))
        return failure(Op::Create, path, error);

    // Any failure before the rename: drop the temporary file, the old file was never touched.
    const auto abandon = [&](Op operation, int error, bool closed) {
        if (!closed)
            (void)operations.close(handle);
        (void)operations.remove(temporary);
        return failure(operation, path, error);
    };

    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t written = 0;
        if (const int error =
                operations.write(handle, content.data() + done, content.size() - done, written))
            return abandon(Op::Write, error, false);
        if (written == 0) // a write that makes no progress would loop forever
            return abandon(Op::Write, EIO, false);
        done += written;
    }
    if (const int error = operations.flush(handle))
        return abandon(Op::Flush, error, false);
    if (const int error = operations.close(handle))
        return abandon(Op::Write, error, true);
    if (const int error = operations.rename(temporary, path))
        return abandon(Op::Rename, error, true);
    (void)operations.syncDirectory(directory);
    return {};
}

FileStatus readFileStart(const std::filesystem::path& path, std::size_t limit,
                         std::string& content) {
    using Op = FileError::Operation;
    std::error_code ignored;
    // fopen() of a directory succeeds on some systems; name the real reason at once.
    if (std::filesystem::is_directory(path, ignored))
        return failure(Op::Open, path, EISDIR);
    std::FILE* file = openForReading(path);
    if (file == nullptr)
        return failure(Op::Open, path, errno);

    std::string data;
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    if (!ignored)
        data.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)));
    errno = 0;
    std::size_t filled = std::fread(data.data(), 1, data.size(), file);
    data.resize(filled);
    // The size was only a hint: the file may have grown, or be a pipe or device.
    std::array<char, 65536> buffer;
    while (data.size() < limit && !std::ferror(file) && !std::feof(file)) {
        const std::size_t wanted = std::min(buffer.size(), limit - data.size());
        const std::size_t got = std::fread(buffer.data(), 1, wanted, file);
        data.append(buffer.data(), got);
        if (got < wanted)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        return failure(Op::Read, path, error != 0 ? error : EIO);
    content = std::move(data);
    return {};
}

FileStatus readWholeFile(const std::filesystem::path& path, std::string& content) {
    return readFileStart(path, SIZE_MAX, content);
}

FileStatus createFileIfMissing(const std::filesystem::path& path) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        return {};
    const int error = createExclusive(path);
    if (error == 0 || error == EEXIST) // EEXIST: it appeared meanwhile, which is as good
        return {};
    return failure(FileError::Operation::Create, path, error);
}

} // namespace targomat
