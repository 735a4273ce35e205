// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "storage/AtomicFile.h"
#include "storage/FileStatus.h"
#include "storage/ProjectFiles.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// Names of the files that live in the application directory.
namespace files {
inline constexpr const char* ObjectAddresses = "dane.dk";
inline constexpr const char* RightClickText = "blokada.dk";
inline constexpr const char* Keywords = "slowa_kluczowe.txt";
inline constexpr const char* Snapshot = "schowek.dk";
// The form as it stood when the window last closed, in the snapshot format.
inline constexpr const char* LastClose = "ostatni.dk";
// The form that ostatni.dk held before this run first replaced it.
inline constexpr const char* PreviousClose = "przedostatni.dk";
// The form files opened or saved last, one path a line (UTF-8), the newest first.
inline constexpr const char* RecentFiles = "ostatnie_pliki.txt";
inline constexpr const char* SellerId = "sprzedawca.dk";
inline constexpr const char* Preview = "podglad.html";
// How the window was left: the live preview and its splitter (storage/WindowSettings).
inline constexpr const char* Window = "okno.dk";
// Beside an installed program (the Windows installer writes it): the program's folder then holds
// the program alone and the files above live in the per-user data directory, so uninstalling
// removes what was installed and leaves the seller's files.
inline constexpr const char* InstalledMarker = "zainstalowany.txt";
// Written and removed at start to tell whether the directory takes files.
inline constexpr const char* WriteProbe = ".zapis_probny.dk";
// Every file above but the marker: start-up removes what an interrupted save of one of them left
// behind, and nothing else.
inline constexpr std::array<const char*, 9> All = {ObjectAddresses, RightClickText, Keywords,
                                                   Snapshot,        LastClose,      SellerId,
                                                   Preview,         Window,         WriteProbe};
} // namespace files

// The directory of the running executable when the program may write there and was not installed
// there by the installer (files::InstalledMarker), else the per-user
// data directory ($XDG_DATA_HOME/targomat or ~/.local/share/targomat; %APPDATA%\Targomat),
// created (private to the user) when missing. Run as root, the program always takes root's own
// data directory (from the user database, whatever HOME says), never a folder that others may
// write. On POSIX the data directory is checked: it must be this user's own directory (a link to
// it counts), and one that others may read or write is made private. Nothing when neither can be
// had (no home directory, another user's directory): the program must say why and stop.
struct AppDirectoryChoice {
    std::optional<std::filesystem::path> directory;
    std::string problem; // why there is none, as a Windows-1250 sentence
};
AppDirectoryChoice chooseAppDirectory(const std::filesystem::path& executableDirectory,
                                      bool createMissing);
// The directory alone; without createMissing nothing is created (the command-line tool only
// reads).
std::optional<std::filesystem::path>
resolveAppDirectory(const std::filesystem::path& executableDirectory);
std::optional<std::filesystem::path>
resolveAppDirectory(const std::filesystem::path& executableDirectory, bool createMissing);
// Why there is no directory when there is no home directory, as a Windows-1250 sentence.
std::string appDirectoryUnavailableMessage(const std::filesystem::path& executableDirectory);
#ifdef _WIN32
// An environment variable's value (Windows keeps them as UTF-16); nothing when it is not set.
std::optional<std::wstring> environmentVariable(const wchar_t* name);
#endif
// The same on every system, as UTF-8, for an ASCII name (on Windows without the C runtime's
// getenv, which is not safe there).
std::optional<std::string> environmentUtf8(const char* name);

// The directory of the running executable (argv0 is the fallback where the system cannot tell).
std::filesystem::path runningExecutableDirectory(const char* argv0);

// dane.dk: three lines, the object addresses.
FileStatus readObjectAddresses(const std::filesystem::path& file, GeneratorSettings& settings);
FileStatus writeObjectAddresses(const std::filesystem::path& file,
                                const GeneratorSettings& settings);
void parseObjectAddresses(std::string_view content, GeneratorSettings& settings);
std::string buildObjectAddresses(const GeneratorSettings& settings);

// blokada.dk: the right-click alert text, one line without a line end.
struct RightClickText {
    std::string message;    // rightClickMessage: the text, or "zablokowane" for an empty file
    std::string dialogText; // what the right-click dialog starts with: the text, or ""
};
FileStatus readRightClickText(const std::filesystem::path& file, RightClickText& text);
FileStatus writeRightClickText(const std::filesystem::path& file, const std::string& text);
RightClickText parseRightClickText(std::string_view content);

// slowa_kluczowe.txt: one keyword per line. The list for the keywords dialog takes at most
// MaxKeywordEntries lines (a larger file is refused); the keyword text of a restored snapshot
// has no such limit.
inline constexpr std::size_t MaxKeywordEntries = 100'000;
FileStatus readKeywordList(const std::filesystem::path& file, std::vector<std::string>& entries);
FileStatus writeKeywordList(const std::filesystem::path& file,
                            const std::vector<std::string>& entries);
std::vector<std::string> parseKeywordList(std::string_view content);
std::string buildKeywordList(const std::vector<std::string>& entries);
// Every entry followed by one blank.
std::string joinKeywords(const std::vector<std::string>& entries);
// The same text made straight from the file's content.
std::string keywordText(std::string_view content);

// sprzedawca.dk: the seller id, one decimal line; missing or not a number gives 0.
FileStatus readSellerId(const std::filesystem::path& file, std::int32_t& sellerId);
FileStatus writeSellerId(const std::filesystem::path& file, std::int32_t sellerId);
std::int32_t parseSellerIdFile(std::string_view content);
// A whole decimal number from 0 to 2147483647 and nothing else (no sign, no blanks).
bool parseSellerId(std::string_view text, std::int32_t& value);

// What start-up reads from the application directory, after the start entries and scheme 0:
// blokada.dk, the start texts, dane.dk, sprzedawca.dk. With createMissing the side files that
// start-up creates are made empty when missing (the window); without it a missing file counts as
// empty and nothing is created (the command-line tool). Every failure is collected; start-up goes
// on.
struct StartupFiles {
    std::string rightClickDialogText;
    std::vector<FileError> errors;
};
StartupFiles loadStartupFiles(const std::filesystem::path& appDirectory, AuctionProject& project,
                              GeneratorSettings& settings, bool createMissing);

// Snapshot save and restore against the application directory. Restore creates an empty
// schowek.dk when missing (createMissing), reads it into the project and, when the snapshot has a
// line 20, rebuilds project.keywords from slowa_kluczowe.txt (created empty when missing).
FileStatus saveSnapshot(const std::filesystem::path& appDirectory, const AuctionProject& project);
struct SnapshotRestore {
    FileStatus status;
    SnapshotEffects effects;
};
// snapshotKind AnyFile lets a snapshot named on the command line be a pipe or a device.
SnapshotRestore restoreSnapshot(const std::filesystem::path& snapshotFile,
                                const std::filesystem::path& appDirectory, AuctionProject& project,
                                bool createMissing, FileKind snapshotKind = FileKind::RegularOnly);

} // namespace targomat
