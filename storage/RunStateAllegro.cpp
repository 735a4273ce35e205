// SPDX-License-Identifier: GPL-3.0-or-later
// The files of sending to Allegro, kept apart from the program's older files in a folder of
// their own.

#include "storage/AtomicFile.h"
#include "storage/RunState.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace targomat {
namespace {

namespace fs = std::filesystem;

constexpr const char* AllegroFolder = "allegro";

// The system's operations, with the temporary file made readable and writable by its owner only
// (through its descriptor, before anything is written into it); the replaced file's looser mode
// is not taken over. On Windows the per-user data folder is private already.
class OwnerOnlyOperations final : public FileOperations {
public:
    int createTemporary(const Folder& folder, const std::string& namePrefix, int& handle,
                        fs::path& created) override {
        if (const int error = base().createTemporary(folder, namePrefix, handle, created))
            return error;
#ifndef _WIN32
        if (::fchmod(handle, S_IRUSR | S_IWUSR) != 0) {
            const int error = errno;
            base().close(handle);
            base().remove(folder, created);
            return error;
        }
#endif
        return 0;
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        return base().write(handle, data, size, written);
    }
    int flush(int handle) override {
        return base().flush(handle);
    }
    int close(int handle) override {
        return base().close(handle);
    }
    int rename(const Folder& folder, const fs::path& from, const fs::path& to) override {
        return base().rename(folder, from, to);
    }
    int remove(const Folder& folder, const fs::path& name) override {
        return base().remove(folder, name);
    }
    int syncDirectory(const Folder& folder) override {
        return base().syncDirectory(folder);
    }
    int keepIdentity(int /*handle*/, const Folder& /*folder*/,
                     const fs::path& /*replaced*/) override {
        return 0;
    }
    int openExisting(const Folder& folder, const fs::path& name, int& handle) override {
        return base().openExisting(folder, name, handle);
    }

private:
    static FileOperations& base() {
        return systemFileOperations();
    }
};

FileStatus createFolder(const fs::path& folder) {
    std::error_code code;
    if (fs::is_directory(folder, code))
        return {};
    if (!fs::create_directories(folder, code) && code)
        return FileStatus(FileError{FileError::Operation::Create, folder, code, 0});
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, code);
    return {};
}

} // namespace

fs::path RunState::allegroFile(const std::string& name) const {
    return appDirectory_ / AllegroFolder / fs::path(name);
}

FileStatus RunState::readAllegroFile(const std::string& name, std::string& content) const {
    content.clear();
    const fs::path file = allegroFile(name);
    std::error_code code;
    if (!fs::exists(fs::symlink_status(file, code)))
        return {};
    return readWholeFile(file, content);
}

FileStatus RunState::saveAllegroFile(const std::string& name, std::string_view content,
                                     bool ownerOnly) const {
    const fs::path file = allegroFile(name);
    if (FileStatus made = createFolder(appDirectory_ / AllegroFolder); !made)
        return made;
    if (FileStatus made = createFolder(file.parent_path()); !made)
        return made;
    if (!ownerOnly)
        return writeFileAtomically(file, content);
    OwnerOnlyOperations operations;
    return writeFileAtomically(file, content, operations);
}

} // namespace targomat
