// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the storage and the command-line tool, on the real system calls: run under
// Wine by scripts/windows-check, and on Windows itself.

#ifdef _WIN32

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"
#include "targomat/BuildConfig.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <windows.h>

using namespace targomat;
using namespace targomat::testing;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, std::optional<std::wstring> value)
        : name_(name), old_(environmentVariable(name)) {
        _wputenv_s(name, value ? value->c_str() : L"");
    }
    ~ScopedEnvironment() { _wputenv_s(name_, old_ ? old_->c_str() : L""); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

bool runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A folder nobody may write to. Windows ignores the read-only attribute of folders and Wine
// honours it only for ordinary users, so under Wine (tests run as root in CI) /proc serves.
std::optional<fs::path> unwritableDirectory() {
    if (runsUnderWine())
        return fs::path(L"Z:\\proc");
    return std::nullopt;
}

void setReadOnly(const fs::path& file, bool readOnly) {
    SetFileAttributesW(file.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

} // namespace

TEST(WindowsAtomicWriter, ReplacesAFileWithPolishLettersInItsPath) {
    TemporaryDirectory dir;
    const fs::path file = dir / "dane.dk";
    EXPECT_NE(utf8FromPath(file).find("Sprzedaż ąę"), std::string::npos);
    const std::string crlf = utf8ToCp1250("pierwsza\r\ndruga żółw\r\n");
    ASSERT_TRUE(writeFileAtomically(file, "stare\r\n").ok());
    ASSERT_TRUE(writeFileAtomically(file, crlf).ok());
    // Binary all the way: no line end gains a second CR, no byte is translated.
    EXPECT_EQ(readBytes(file), crlf);
    std::string read;
    ASSERT_TRUE(readWholeFile(file, read).ok());
    EXPECT_EQ(read, crlf);
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
}

TEST(WindowsAtomicWriter, ReadOnlyOrLockedTargetIsRefusedAndKeptWhole) {
    TemporaryDirectory dir;
    const fs::path file = dir / "schowek.dk";
    const std::string old = "old content\r\n" + allBytes();
    writeBytes(file, old);

    setReadOnly(file, true);
    FileStatus status = writeFileAtomically(file, std::string(100'000, 'n'));
    setReadOnly(file, false);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, makeFileProblem(FileProblem::ReadOnly));
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);

    // Another program holds the file open without letting it be replaced.
    const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    status = writeFileAtomically(file, "new");
    CloseHandle(held);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().operation, FileError::Operation::Rename);
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(directoryContents(dir.path()).size(), 1u);
    EXPECT_NE(status.message(), "");
}

TEST(WindowsAtomicWriter, FlushReachesTheDiskOrReportsWhy) {
    TemporaryDirectory dir;
    FileOperations& system = systemFileOperations();
    int handle = -1;
    fs::path created;
    const Folder folder{dir.path()};
    ASSERT_EQ(system.createTemporary(folder, "probe-", handle, created), 0);
    std::size_t written = 0;
    ASSERT_EQ(system.write(handle, "abc", 3, written), 0);
    EXPECT_EQ(system.flush(handle), 0);
    EXPECT_EQ(system.close(handle), 0);
    EXPECT_EQ(readBytes(dir.path() / created), "abc");

    // A handle that is no longer open.
    EXPECT_EQ(system.flush(handle), EBADF);
    EXPECT_EQ(system.remove(folder, created), 0);
    EXPECT_FALSE(fs::exists(dir.path() / created));
}

// Read through the system, not the C runtime: a Polish value arrives whole as UTF-8, an empty one
// as empty, a missing one as nothing.
TEST(WindowsEnvironment, ValuesArriveAsUtf8) {
    {
        ScopedEnvironment set(L"TARGOMAT_TEST_VALUE", L"Sprzeda\u017C \u0105\u0119");
        EXPECT_EQ(environmentUtf8("TARGOMAT_TEST_VALUE"),
                  std::optional<std::string>("Sprzedaż ąę"));
    }
    EXPECT_EQ(environmentUtf8("TARGOMAT_TEST_VALUE"), std::nullopt);
    // A long value comes whole (Windows allows up to 32,767 characters).
    ScopedEnvironment set(L"TARGOMAT_TEST_VALUE", std::wstring(30000, L'x'));
    const std::optional<std::string> longValue = environmentUtf8("TARGOMAT_TEST_VALUE");
    ASSERT_TRUE(longValue);
    EXPECT_EQ(longValue->size(), 30000u);
    EXPECT_EQ(longValue->find_first_not_of('x'), std::string::npos);
}

TEST(WindowsAppDirectory, ProgramFolderWhenWritableElseAppData) {
    TemporaryDirectory dir;
    EXPECT_EQ(resolveAppDirectory(dir.path()), dir.path());
    // The probe that tells leaves nothing behind.
    EXPECT_TRUE(directoryContents(dir.path()).empty());

    const fs::path appData = dir.path() / fs::path(u8"Dane aplikacji łódź");
    ScopedEnvironment environment(L"APPDATA", appData.wstring());
    std::vector<fs::path> unwritable = {dir / "brak katalogu", dir / "plik.txt"};
    writeBytes(dir / "plik.txt", "x");
    if (const std::optional<fs::path> folder = unwritableDirectory())
        unwritable.push_back(*folder);
    for (const fs::path& folder : unwritable) {
        SCOPED_TRACE(utf8FromPath(folder));
        EXPECT_EQ(resolveAppDirectory(folder, false), appData / "Targomat");
        EXPECT_FALSE(fs::exists(appData));
    }
    EXPECT_EQ(resolveAppDirectory(unwritable.back()), appData / "Targomat");
    EXPECT_TRUE(fs::is_directory(appData / "Targomat"));

    // Without %APPDATA% there is no place for the files, and the message says why.
    ScopedEnvironment noAppData(L"APPDATA", std::nullopt);
    EXPECT_EQ(resolveAppDirectory(unwritable.front(), false), std::nullopt);
    EXPECT_NE(appDirectoryUnavailableMessage(unwritable.front()).find("APPDATA"),
              std::string::npos);
}

TEST(WindowsAppDirectory, RunningExecutableDirectoryIsTheTestsFolder) {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    EXPECT_EQ(runningExecutableDirectory(nullptr), fs::path(self).parent_path());
}

#ifdef TARGOMAT_CLI_PATH
TEST(WindowsResources, TheToolCarriesTheProjectsVersionAndIcon) {
    const fs::path tool = runningExecutableDirectory(nullptr) / TARGOMAT_CLI_PATH;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(tool.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(tool.c_str(), 0, size, info.data()));
    wchar_t* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041504E2\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
    const std::wstring version(text, length > 0 ? length - 1 : 0);
    EXPECT_EQ(fs::path(version), fs::path(build::Version));

    const HMODULE module = LoadLibraryExW(tool.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(3)), nullptr) // RT_ICON
        << "no icon";
    FreeLibrary(module);
}
#endif

#endif
