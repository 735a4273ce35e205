// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "storage/AppFiles.h"
#include "storage/FileStatus.h"
#include "storage/ProjectFiles.h"
#include "storage/WindowSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// One write of the recovery snapshot, built in the run and done by whoever holds it (the window
// does it off its own thread): the form into ostatni.dk, and first, when `previous` is set, the
// form that ostatni.dk held into `previous`, so the last run's form is not lost.
struct LastCloseSave {
    std::filesystem::path file;
    std::filesystem::path previous;
    std::string content;
    FileStatus write() const;
};

// The state of one run of the program: the application directory, the project, the generator
// settings, the right-click text and the seller number. Start-up runs here once, and every file
// the run writes is written by one of the save functions below, each reporting its own status.
// The window and the command-line tool hold one each; the window's dialogs only edit values.
class RunState {
public:
    // The window creates the side files that start-up reads when they are missing; the
    // command-line tool only reads and takes a missing file as empty.
    enum class MissingFiles { Create, ReadAsEmpty };

    // The start-up sequence: entry 0 in every list, colour scheme 0, blokada.dk, the start
    // texts, dane.dk and sprzedawca.dk. Every file that fails is reported; start-up goes on with
    // the values that stood before.
    std::vector<FileError> start(const std::filesystem::path& appDirectory,
                                 MissingFiles missing = MissingFiles::Create);

    const std::filesystem::path& appDirectory() const { return appDirectory_; }
    // Whether a file can be written into `directory` (the application directory): a small file
    // is written there and removed again. Touches nothing of a run, so any thread may ask.
    static FileStatus checkWritable(const std::filesystem::path& directory);
    AuctionProject& project() { return project_; }
    const AuctionProject& project() const { return project_; }
    const GeneratorSettings& generatorSettings() const { return settings_; }
    // What the right-click dialog shows: the text of blokada.dk, later the text last confirmed.
    // The page's alert text is the project's rightClickMessage.
    const std::string& rightClickText() const { return rightClickText_; }
    std::int32_t sellerId() const { return project_.sellerId; }

    // Addresses for this run only ("własny" chosen in a list); nothing is written.
    void setGeneratorSettings(const GeneratorSettings& settings) { settings_ = settings; }

    // The side files. Each save takes the value for the run, writes its file and reports it;
    // the right-click text and the seller number change only when their file was written.
    FileStatus saveObjectAddresses(const GeneratorSettings& settings);
    FileStatus saveRightClickText(const std::string& text);
    FileStatus saveSellerId(std::int32_t sellerId);
    // The keyword list lives only in its file: reading creates it empty when missing.
    FileStatus readKeywordList(std::vector<std::string>& entries) const;
    FileStatus saveKeywordList(const std::vector<std::string>& entries) const;

    // The snapshot schowek.dk and the preview page podglad.html in the application directory.
    FileStatus saveSnapshot() const;
    // schowek.dk. Restored into a copy, so a restore cut short by lack of memory leaves the
    // project whole.
    SnapshotRestore restoreSnapshot();
    // The form kept on the last close (ostatni.dk); reported, not made, when missing.
    SnapshotRestore restoreLastClose();
    // A snapshot the user names outside the application directory, which may be a pipe
    // (/dev/stdin); never created. The keyword file is still the application directory's.
    SnapshotRestore restoreNamedSnapshot(const std::filesystem::path& file);
    // The form in the recovery snapshot ostatni.dk, written a few seconds after a change and on
    // every close so that nothing typed is lost. Until the form first differs from the one
    // start-up showed nothing is written, so a close right after a start keeps the last run's
    // form; the first write of a run keeps that form in przedostatni.dk. A form already written
    // is not written again.
    FileStatus saveLastClose();
    // The same for `form`, the form as it stands in the window (which may differ from the
    // project while a command holds it).
    FileStatus saveLastClose(const AuctionProject& form);
    // The same write handed out, nothing when there is nothing to write. A caller whose write
    // failed says so with lastCloseNotWritten(), so the next save writes the form again.
    // Both kept forms name the current form file after the form's lines, and restoring one makes
    // that file current again.
    std::optional<LastCloseSave> lastCloseSave();
    std::optional<LastCloseSave> lastCloseSave(const AuctionProject& form);
    void lastCloseNotWritten() { lastCloseWritten_.reset(); }
    // A new or opened form replaced the one last kept: it is written only once it changes, and
    // that write keeps ostatni.dk in przedostatni.dk first, so the form it replaced is not lost.
    void formReplaced();
    // ostatni.dk holds a form other than the one start-up showed.
    bool lastCloseDiffersFromStart() const;
    // The form kept in przedostatni.dk; reported, not made, when missing.
    SnapshotRestore restorePreviousClose();

    // The whole form in a file the user names, in the snapshot format (".dk").
    // Opening starts from a new form, so a short file leaves the start values; the keyword text
    // comes from the application directory's keyword file, as for schowek.dk. Both make the file
    // the current one and put it first among the recent files.
    FileStatus saveFormFile(const std::filesystem::path& file);
    SnapshotRestore openFormFile(const std::filesystem::path& file);
    // A new form, as start-up shows it; the installation's values (the right-click text, the
    // seller's number) stay. No file is current afterwards.
    void newForm();
    const std::optional<std::filesystem::path>& currentFile() const { return currentFile_; }
    // The recent files, the newest first, at most MaxRecentFiles; kept in ostatnie_pliki.txt.
    static constexpr std::size_t MaxRecentFiles = 8;
    const std::vector<std::filesystem::path>& recentFiles() const { return recentFiles_; }
    FileStatus readRecentFiles();
    FileStatus forgetRecentFile(const std::filesystem::path& file);
    std::filesystem::path previewFile() const;
    FileStatus savePreview(const std::string& page) const;

    // The files the user names: project data and colour scheme.
    FileStatus saveProjectData(const std::filesystem::path& file) const;
    FileStatus readProjectData(const std::filesystem::path& file);
    FileStatus saveScheme(const std::filesystem::path& file) const;
    FileStatus readScheme(const std::filesystem::path& file, SchemeImport& outcome);
    // A file the user names for something the run exports (the JSON of the Allegro
    // description), written as every other file of the run.
    FileStatus saveExport(const std::filesystem::path& file, const std::string& contents) const;

    // okno.dk: how the window was left. A missing file reads as the defaults.
    FileStatus readWindowSettings(WindowSettings& settings) const;
    FileStatus saveWindowSettings(const WindowSettings& settings) const;
    // The files of sending to Allegro (the picture addresses, the saved previous descriptions,
    // the recent offers and, where no secret store runs, the tokens), in the folder "allegro" of
    // the application directory; `name` may hold one subfolder ("poprzednie/123.json").
    std::filesystem::path allegroFile(const std::string& name) const;
    // A missing file reads as empty.
    FileStatus readAllegroFile(const std::string& name, std::string& content) const;
    // Creates the folders as needed (private to the user). With `ownerOnly` the file is readable
    // and writable by its owner only, whatever it was before.
    FileStatus saveAllegroFile(const std::string& name, std::string_view content,
                               bool ownerOnly = false) const;

private:
    bool createMissing() const { return missing_ == MissingFiles::Create; }
    SnapshotRestore restoreInto(const std::filesystem::path& file, bool createMissing,
                                FileKind kind);
    SnapshotRestore restoreKept(const std::filesystem::path& file);

    std::filesystem::path appDirectory_;
    AuctionProject project_;
    GeneratorSettings settings_;
    std::string rightClickText_;
    MissingFiles missing_ = MissingFiles::Create;

    FileStatus rememberRecentFile(const std::filesystem::path& file);
    FileStatus saveRecentFiles() const;

    std::string startSnapshot_;                   // the form start-up showed, as a snapshot
    std::optional<std::size_t> lastCloseWritten_; // hash of the snapshot last handed out to write
    bool previousKept_ = false;                   // przedostatni.dk was handed out this run
    std::optional<std::filesystem::path> currentFile_;
    std::vector<std::filesystem::path> recentFiles_;
};

} // namespace targomat
