// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/AppFiles.h"

#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AtomicFile.h"
#include "storage/ProjectFiles.h"
#include "storage/TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace targomat {
namespace {

namespace fs = std::filesystem;

// Reads a side file; with createMissing a missing file is first created empty (the window),
// without it a missing file simply reads as empty (the command-line tool).
FileStatus readSideFile(const fs::path& path, bool createMissing, std::string& content) {
    if (createMissing) {
        if (FileStatus created = createFileIfMissing(path); !created)
            return created;
    } else {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (status.type() == fs::file_type::not_found) {
            content.clear();
            return {};
        }
    }
    return readWholeFile(path, content);
}

bool directoryIsWritable(const fs::path& directory) {
    std::error_code error;
    if (!fs::is_directory(directory, error))
        return false;
#ifdef _WIN32
    // The access check of Windows ignores the access lists; try it instead.
    int handle = -1;
    fs::path probe;
    FileOperations& operations = systemFileOperations();
    const Folder folder{directory};
    if (operations.createTemporary(folder, ".targomat-probe-", handle, probe) != 0)
        return false;
    (void)operations.close(handle);
    (void)operations.remove(folder, probe);
    return true;
#else
    // Root passes every access check, so a system-wide install started with sudo would write
    // beside the binary, and a folder an ordinary user may write would let that user plant files
    // and links for root. Root keeps its files in its own data directory.
    if (::geteuid() == 0)
        return false;
    return ::access(directory.c_str(), W_OK) == 0;
#endif
}

// No fall-back to a shared folder such as /tmp: another user could plant files there.
std::optional<fs::path> userDataDirectory() {
#ifdef _WIN32
    if (const auto appData = environmentVariable(L"APPDATA"); appData && !appData->empty())
        return fs::path(*appData) / "Targomat";
#else
    // Root's own home, not the HOME that sudo may have kept from the user who called it.
    if (::geteuid() == 0) {
        if (const passwd* root = ::getpwuid(0);
            root != nullptr && root->pw_dir != nullptr && root->pw_dir[0] == '/')
            return fs::path(root->pw_dir) / ".local" / "share" / "targomat";
        return std::nullopt;
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && dataHome[0] == '/')
        return fs::path(dataHome) / "targomat";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "targomat";
#endif
    return std::nullopt;
}

} // namespace

#ifdef _WIN32
std::optional<std::wstring> environmentVariable(const wchar_t* name) {
    // The size with the terminating NUL first, then the value; a value that grew between the
    // two calls is asked for again.
    std::wstring value;
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    while (size != 0) {
        value.resize(size);
        const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
        if (length < size) {
            value.resize(length);
            return value;
        }
        size = length;
    }
    return std::nullopt;
}
#endif

std::optional<std::string> environmentUtf8(const char* name) {
#ifdef _WIN32
    const std::string ascii(name);
    const std::optional<std::wstring> value =
        environmentVariable(std::wstring(ascii.begin(), ascii.end()).c_str());
    if (!value)
        return std::nullopt;
    return utf8FromPath(fs::path(*value));
#else
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
#endif
}

namespace {

// The data directory itself is private (it holds the seller's phone and account numbers); the
// folders above it are made as any other.
void createDataDirectory(const fs::path& directory) {
    std::error_code ignored; // a failure shows when the first file there is used
    fs::create_directories(directory.parent_path(), ignored);
#ifdef _WIN32
    fs::create_directory(directory, ignored);
#else
    (void)::mkdir(directory.c_str(), 0700);
#endif
}

// Why the data directory may not be used, as a Windows-1250 sentence; empty when it may. Missing,
// it is made (with createMissing); anything that cannot be looked at is left to the first file
// there to report.
std::string checkDataDirectory(const fs::path& directory, bool createMissing) {
#ifdef _WIN32
    if (createMissing)
        createDataDirectory(directory);
    return {};
#else
    const auto problem = [&](const std::string& utf8) {
        return utf8ToCp1250("Katalog na pliki programu \"" + utf8FromPath(directory) + "\" " +
                            utf8);
    };
    struct stat link {};
    if (::lstat(directory.c_str(), &link) != 0) {
        if (errno != ENOENT || !createMissing)
            return {};
        createDataDirectory(directory);
        if (::lstat(directory.c_str(), &link) != 0)
            return {};
    }
    struct stat status = link;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(directory.c_str(), &status) != 0)
            return problem("jest dowiązaniem symbolicznym do katalogu, którego nie ma.");
        if (link.st_uid != ::geteuid() || status.st_uid != ::geteuid())
            return problem("jest dowiązaniem symbolicznym do katalogu innego użytkownika; program "
                           "nie będzie w nim zapisywać.");
    }
    if (!S_ISDIR(status.st_mode))
        return problem("nie jest katalogiem.");
    if (status.st_uid != ::geteuid())
        return problem("należy do innego użytkownika; program nie będzie w nim zapisywać.");
    // Earlier versions left it readable by everyone (0755).
    if ((status.st_mode & 077) != 0 && ::chmod(directory.c_str(), 0700) != 0) {
        const std::error_code reason(errno, std::generic_category());
        return problem("jest dostępny dla innych użytkowników, a nie można tego zmienić: " +
                       cp1250ToUtf8(describeFileErrorReason(reason)) + ".");
    }
    return {};
#endif
}

} // namespace

AppDirectoryChoice chooseAppDirectory(const fs::path& executableDirectory, bool createMissing) {
    if (directoryIsWritable(executableDirectory))
        return {executableDirectory, {}};
    std::optional<fs::path> directory = userDataDirectory();
    if (!directory)
        return {std::nullopt, appDirectoryUnavailableMessage(executableDirectory)};
    if (std::string problem = checkDataDirectory(*directory, createMissing); !problem.empty())
        return {std::nullopt, std::move(problem)};
    return {std::move(directory), {}};
}

std::optional<fs::path> resolveAppDirectory(const fs::path& executableDirectory,
                                            bool createMissing) {
    return chooseAppDirectory(executableDirectory, createMissing).directory;
}

std::string appDirectoryUnavailableMessage(const fs::path& executableDirectory) {
    return utf8ToCp1250("Nie można ustalić katalogu na pliki programu: w katalogu programu \"" +
                        utf8FromPath(executableDirectory) +
#ifdef _WIN32
                        "\" nie można zapisywać, a zmienna APPDATA nie jest ustawiona.");
#else
                        "\" nie można zapisywać, a nie ma katalogu domowego (zmienne HOME i "
                        "XDG_DATA_HOME nie są ustawione).");
#endif
}

std::optional<fs::path> resolveAppDirectory(const fs::path& executableDirectory) {
    return resolveAppDirectory(executableDirectory, true);
}

fs::path runningExecutableDirectory(const char* argv0) {
    std::error_code error;
#ifdef _WIN32
    (void)argv0;
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length > 0 && length < buffer.size()) {
        buffer.resize(length);
        return fs::path(buffer).parent_path();
    }
#else
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
#endif
    if (argv0 != nullptr && *argv0 != '\0') {
        const fs::path absolute = fs::absolute(fs::path(argv0), error);
        if (!error)
            return absolute.parent_path();
    }
    return fs::current_path(error);
}

FileStatus readObjectAddresses(const fs::path& file, GeneratorSettings& settings) {
    std::string content;
    FileStatus status = readWholeFile(file, content);
    if (status)
        parseObjectAddresses(content, settings);
    return status;
}

void parseObjectAddresses(std::string_view content, GeneratorSettings& settings) {
    std::string* const fields[] = {&settings.objectsBaseAddress, &settings.customBannerAddress,
                                   &settings.customBackgroundAddress};
    const std::vector<std::string_view> lines = splitLines(content, 3);
    for (std::size_t i = 0; i < lines.size(); ++i)
        *fields[i] = std::string(lines[i]);
}

std::string buildObjectAddresses(const GeneratorSettings& settings) {
    std::string out;
    for (const std::string* field : {&settings.objectsBaseAddress, &settings.customBannerAddress,
                                     &settings.customBackgroundAddress}) {
        out.append(*field);
        out.append("\r\n");
    }
    return out;
}

FileStatus writeObjectAddresses(const fs::path& file, const GeneratorSettings& settings) {
    return writeFileAtomically(file, buildObjectAddresses(settings));
}

RightClickText parseRightClickText(std::string_view content) {
    // The first line as it stands, its line end included: the program writes the text without
    // one, and this reader removes nothing.
    const std::vector<std::string_view> lines = splitLines(content, 1, LineEnd::Keep);
    if (lines.empty())
        return {defaultRightClickMessage(), ""};
    return {std::string(lines[0]), std::string(lines[0])};
}

FileStatus readRightClickText(const fs::path& file, RightClickText& text) {
    std::string content;
    FileStatus status = readWholeFile(file, content);
    if (status)
        text = parseRightClickText(content);
    return status;
}

FileStatus writeRightClickText(const fs::path& file, const std::string& text) {
    return writeFileAtomically(file, text);
}

std::vector<std::string> parseKeywordList(std::string_view content) {
    std::vector<std::string> entries;
    forEachLine(content, LineEnd::Remove,
                [&entries](std::string_view line) { entries.emplace_back(line); });
    return entries;
}

std::string keywordText(std::string_view content) {
    std::string text;
    text.reserve(content.size() + 1);
    forEachLine(content, LineEnd::Remove, [&text](std::string_view line) {
        text.append(line);
        text.push_back(' ');
    });
    return text;
}

FileStatus readKeywordList(const fs::path& file, std::vector<std::string>& entries) {
    std::string content;
    FileStatus status = readWholeFile(file, content);
    if (!status)
        return status;
    // Each entry costs far more than its line: a file of empty lines must not become a list
    // many times its size.
    if (const std::size_t lines = countLines(content); lines > MaxKeywordEntries)
        return FileError{FileError::Operation::Read, file,
                         makeFileProblem(FileProblem::TooManyLines), lines};
    entries = parseKeywordList(content);
    return status;
}

std::string buildKeywordList(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries) {
        out.append(entry);
        out.append("\r\n");
    }
    return out;
}

FileStatus writeKeywordList(const fs::path& file, const std::vector<std::string>& entries) {
    return writeFileAtomically(file, buildKeywordList(entries));
}

std::string joinKeywords(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        text.append(entry);
        text.push_back(' ');
    }
    return text;
}

bool parseSellerId(std::string_view text, std::int32_t& value) {
    if (text.empty() || text.size() > 10)
        return false;
    std::int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

std::int32_t parseSellerIdFile(std::string_view content) {
    const std::vector<std::string_view> lines = splitLines(content, 1);
    std::int32_t value = 0;
    if (lines.empty() || !parseSellerId(lines[0], value))
        return 0;
    return value;
}

FileStatus readSellerId(const fs::path& file, std::int32_t& sellerId) {
    std::string content;
    FileStatus status = readSideFile(file, false, content);
    sellerId = status ? parseSellerIdFile(content) : 0;
    return status;
}

FileStatus writeSellerId(const fs::path& file, std::int32_t sellerId) {
    return writeFileAtomically(file, std::to_string(sellerId) + "\r\n");
}

StartupFiles loadStartupFiles(const fs::path& appDirectory, AuctionProject& project,
                              GeneratorSettings& settings, bool createMissing) {
    StartupFiles result;
    std::string content;
    // What a save cut short by a crash or a kill left behind (the command-line tool changes
    // nothing).
    if (createMissing)
        removeStaleTemporaryFiles(appDirectory,
                                  std::vector<std::string>(files::All.begin(), files::All.end()));

    // blokada.dk: a file that cannot be read counts as empty.
    RightClickText rightClick = parseRightClickText({});
    if (FileStatus status =
            readSideFile(appDirectory / files::RightClickText, createMissing, content);
        status)
        rightClick = parseRightClickText(content);
    else
        result.errors.push_back(status.error());
    project.rightClickMessage = rightClick.message;
    result.rightClickDialogText = rightClick.dialogText;

    applyStartTexts(project);

    if (FileStatus status =
            readSideFile(appDirectory / files::ObjectAddresses, createMissing, content);
        status)
        parseObjectAddresses(content, settings);
    else
        result.errors.push_back(status.error());

    if (FileStatus status = readSellerId(appDirectory / files::SellerId, project.sellerId); !status)
        result.errors.push_back(status.error());
    return result;
}

FileStatus saveSnapshot(const fs::path& appDirectory, const AuctionProject& project) {
    return writeFileAtomically(appDirectory / files::Snapshot, buildSnapshot(project));
}

SnapshotRestore restoreSnapshot(const fs::path& snapshotFile, const fs::path& appDirectory,
                                AuctionProject& project, bool createMissing,
                                FileKind snapshotKind) {
    SnapshotRestore result;
    if (createMissing) {
        if (result.status = createFileIfMissing(snapshotFile); !result.status)
            return result;
    }
    std::string content;
    if (result.status = readWholeFile(snapshotFile, content, snapshotKind); !result.status)
        return result;
    result.effects = parseSnapshot(content, project);
    if (!result.effects.hasSchemeLine)
        return result;

    // The keyword text is rebuilt from the keyword file; when that cannot be read it stays empty.
    project.keywords.clear();
    content.clear();
    if (result.status = readSideFile(appDirectory / files::Keywords, createMissing, content);
        result.status)
        project.keywords = keywordText(content);
    return result;
}

} // namespace targomat
