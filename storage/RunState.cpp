// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/RunState.h"

#include "model/ColorScheme.h"
#include "model/Text.h"
#include "storage/AtomicFile.h"
#include "storage/TextLines.h"

#include <algorithm>
#include <functional>
#include <system_error>

namespace targomat {
namespace {

// Holds the form being edited in one run and moves it between memory and the files of the
// application directory or those the user names. start() comes first: it sets the directory the
// other calls build their paths from and records the form as first shown. The recovery save
// compares the current form with that record, or with the hash of what was last handed out, to
// decide whether there is anything to write. The current file's name travels with the recovery
// copies, so restoring one can bring it back.
bool missingFile(const FileStatus& status) {
    return !status && status.error().code == std::errc::no_such_file_or_directory;
}

// The line after a kept form's lines that names its form file (UTF-8); readers of snapshots
// ignore it, as they ignore every line beyond theirs.
constexpr std::string_view KeptFileLine = "Plik formularza: ";

// Counted from a default form, so it relies on a snapshot having the same number of lines whatever
// the form holds.
std::size_t snapshotLineCount() {
    static const std::size_t count = countLines(buildSnapshot(AuctionProject()));
    return count;
}

std::string keptForm(const AuctionProject& form, const std::optional<std::filesystem::path>& file) {
    std::string content = buildSnapshot(form);
    if (file) {
        // UTF-8 whatever the platform's narrow encoding, so that keptFile() can rebuild the same
        // path.
        const std::u8string name = file->u8string();
        content += KeptFileLine;
        content.append(reinterpret_cast<const char*>(name.data()), name.size());
        content += "\r\n";
    }
    return content;
}

std::optional<std::filesystem::path> keptFile(std::string_view content) {
    // Asks for one line more than a form has. With 38 form lines, a file of 38 names no form file,
    // and in a file of 39 the last line is the candidate.
    const std::vector<std::string_view> lines = splitLines(content, snapshotLineCount() + 1);
    if (lines.size() <= snapshotLineCount())
        return std::nullopt;
    std::string_view line = lines.back();
    if (!line.starts_with(KeptFileLine) || line.size() == KeptFileLine.size())
        return std::nullopt;
    line.remove_prefix(KeptFileLine.size());
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(line.data()), line.size()));
}

} // namespace

// The order matters: `file` still holds the earlier form until the second write, so it has to be
// copied to `previous` before that.
FileStatus LastCloseSave::write() const {
    FileStatus kept;
    if (!previous.empty()) {
        std::string before;
        // No earlier file is normal on a first run and is not reported; any other read failure is.
        // If the file already holds this same content, `previous` is left as it was.
        FileStatus read = readWholeFile(file, before);
        if (read && before != content)
            kept = writeFileAtomically(previous, before);
        else if (!read && !missingFile(read))
            kept = read;
    }
    // What was typed now comes first: it is written even when the earlier form could not be kept.
    FileStatus written = writeFileAtomically(file, content);
    // A failure to write the current form outranks a failure to keep the earlier one.
    return written ? kept : written;
}

std::vector<FileError> RunState::start(const std::filesystem::path& appDirectory,
                                       MissingFiles missing) {
    appDirectory_ = appDirectory;
    missing_ = missing;
    project_ = AuctionProject();
    settings_ = GeneratorSettings();
    selectStartEntries(project_);
    applyColorScheme(project_, project_.scheme);
    StartupFiles startup = loadStartupFiles(appDirectory_, project_, settings_, createMissing());
    rightClickText_ = std::move(startup.rightClickDialogText);
    // Taken after the files are loaded, so that values read from them do not look like changes
    // made by the user.
    startSnapshot_ = buildSnapshot(project_);
    lastCloseWritten_.reset();
    previousKept_ = false;
    currentFile_.reset();
    // A member of a local variable is not moved on return by itself, hence the explicit move.
    return std::move(startup.errors);
}

// The probe is empty and goes through the same atomic write as real files. Failing to remove it
// does not change the answer.
FileStatus RunState::checkWritable(const std::filesystem::path& directory) {
    const std::filesystem::path probe = directory / files::WriteProbe;
    FileStatus status = writeFileAtomically(probe, "");
    std::error_code ignored;
    if (status)
        std::filesystem::remove(probe, ignored);
    return status;
}

FileStatus RunState::saveObjectAddresses(const GeneratorSettings& settings) {
    // Taken for the run before writing, so the addresses apply even when the file could not be
    // saved.
    settings_ = settings;
    return writeObjectAddresses(appDirectory_ / files::ObjectAddresses, settings_);
}

FileStatus RunState::saveRightClickText(const std::string& text) {
    FileStatus status = writeRightClickText(appDirectory_ / files::RightClickText, text);
    if (status)
        rightClickText_ = text;
    return status;
}

FileStatus RunState::saveSellerId(std::int32_t sellerId) {
    FileStatus status = writeSellerId(appDirectory_ / files::SellerId, sellerId);
    if (status)
        project_.sellerId = sellerId;
    return status;
}

FileStatus RunState::readKeywordList(std::vector<std::string>& entries) const {
    const std::filesystem::path file = appDirectory_ / files::Keywords;
    if (FileStatus created = createFileIfMissing(file); !created)
        return created;
    // The member function hides the free one of the same name, so the namespace must be spelled
    // out; the same goes for the other targomat:: calls here.
    return targomat::readKeywordList(file, entries);
}

FileStatus RunState::saveKeywordList(const std::vector<std::string>& entries) const {
    return writeKeywordList(appDirectory_ / files::Keywords, entries);
}

FileStatus RunState::saveSnapshot() const {
    return targomat::saveSnapshot(appDirectory_, project_);
}

SnapshotRestore RunState::restoreSnapshot() {
    return restoreInto(appDirectory_ / files::Snapshot, createMissing(), FileKind::RegularOnly);
}

SnapshotRestore RunState::restoreLastClose() {
    return restoreKept(appDirectory_ / files::LastClose);
}

SnapshotRestore RunState::restoreKept(const std::filesystem::path& file) {
    SnapshotRestore outcome = restoreInto(file, false, FileKind::RegularOnly);
    // A failed or empty restore keeps the current file as it was.
    if (!outcome.status || outcome.effects.lines == 0)
        return outcome;
    std::string content;
    // The file is read a second time because the line naming the form file is not among the form's
    // own lines. When that line is absent, no file is current afterwards.
    if (readWholeFile(file, content))
        currentFile_ = keptFile(content);
    return outcome;
}

SnapshotRestore RunState::restoreNamedSnapshot(const std::filesystem::path& file) {
    return restoreInto(file, false, FileKind::AnyFile);
}

SnapshotRestore RunState::restoreInto(const std::filesystem::path& file, bool createMissing,
                                      FileKind kind) {
    // The copy starts from the current project, not from a new form as in openFormFile(). An
    // exception during the restore leaves project_ untouched.
    AuctionProject restored = project_;
    SnapshotRestore outcome =
        targomat::restoreSnapshot(file, appDirectory_, restored, createMissing, kind);
    project_ = std::move(restored);
    return outcome;
}

std::optional<LastCloseSave> RunState::lastCloseSave() {
    return lastCloseSave(project_);
}

// Right after start() the content equals startSnapshot_ and nothing is returned. The first change
// returns a save with `previous` set, a further change one without it, and an unchanged form
// nothing again.
std::optional<LastCloseSave> RunState::lastCloseSave(const AuctionProject& form) {
    std::string content = keptForm(form, currentFile_);
    // Must be computed before `content` is moved into the save below.
    const std::size_t hash = std::hash<std::string>{}(content);
    if (lastCloseWritten_ ? *lastCloseWritten_ == hash : content == startSnapshot_)
        return std::nullopt;
    LastCloseSave save{appDirectory_ / files::LastClose, {}, std::move(content)};
    if (!previousKept_)
        save.previous = appDirectory_ / files::PreviousClose;
    previousKept_ = true;
    // Recorded when the save is handed out, not when it is written, so a caller whose write fails
    // has to call lastCloseNotWritten() or the same form will be skipped next time.
    lastCloseWritten_ = hash;
    return save;
}

FileStatus RunState::saveLastClose() {
    return saveLastClose(project_);
}

FileStatus RunState::saveLastClose(const AuctionProject& form) {
    std::optional<LastCloseSave> save = lastCloseSave(form);
    // Nothing to write counts as success.
    if (!save)
        return {};
    FileStatus status = save->write();
    if (!status)
        lastCloseNotWritten();
    return status;
}

// Call it after the new form and its current file are in place, since the hash is taken from both.
// Clearing previousKept_ makes the next save set `previous` again.
void RunState::formReplaced() {
    lastCloseWritten_ = std::hash<std::string>{}(keptForm(project_, currentFile_));
    previousKept_ = false;
}

bool RunState::lastCloseDiffersFromStart() const {
    std::string kept;
    // A missing or unreadable file answers false.
    return readWholeFile(appDirectory_ / files::LastClose, kept).ok() && kept != startSnapshot_;
}

SnapshotRestore RunState::restorePreviousClose() {
    return restoreKept(appDirectory_ / files::PreviousClose);
}

FileStatus RunState::saveFormFile(const std::filesystem::path& file) {
    FileStatus status = writeFileAtomically(file, buildSnapshot(project_));
    if (!status)
        return status;
    // Reached only once the form is on disk. A failure returned from the next line therefore
    // concerns the list of recent files, not the form.
    currentFile_ = file;
    return rememberRecentFile(file);
}

SnapshotRestore RunState::openFormFile(const std::filesystem::path& file) {
    // Built apart from project_, so a file that cannot be read leaves the open form and its
    // current file alone.
    AuctionProject opened = startupProject();
    opened.rightClickMessage = project_.rightClickMessage;
    opened.sellerId = project_.sellerId;
    SnapshotRestore outcome = targomat::restoreSnapshot(file, appDirectory_, opened, false);
    if (!outcome.status)
        return outcome;
    project_ = std::move(opened);
    currentFile_ = file;
    // The form is already open here; a failed status together with a changed project means the
    // recent list could not be saved.
    outcome.status = rememberRecentFile(file);
    return outcome;
}

// The last-close bookkeeping is not touched here or in openFormFile(); formReplaced() does that as
// a separate call.
void RunState::newForm() {
    AuctionProject fresh = startupProject();
    fresh.rightClickMessage = project_.rightClickMessage;
    fresh.sellerId = project_.sellerId;
    project_ = std::move(fresh);
    currentFile_.reset();
}

FileStatus RunState::readRecentFiles() {
    // Cleared first, so a read failure leaves an empty list and not the old one.
    recentFiles_.clear();
    std::string content;
    FileStatus status = readWholeFile(appDirectory_ / files::RecentFiles, content);
    if (missingFile(status))
        return {};
    if (!status)
        return status;
    for (std::string_view line : splitLines(content, MaxRecentFiles))
        if (!line.empty())
            recentFiles_.push_back(pathFromUtf8(line));
    return {};
}

FileStatus RunState::rememberRecentFile(const std::filesystem::path& file) {
    std::error_code ignored;
    // A relative name would point elsewhere from another working directory, and the same file
    // could be listed twice. From /home/u, "a.dk" is stored as /home/u/a.dk.
    std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
    if (absolute.empty())
        absolute = file;
    // Removing the old entry before inserting moves a known file to the front without a duplicate.
    // A ninth file makes the list nine long, and the resize drops the oldest.
    std::erase(recentFiles_, absolute);
    recentFiles_.insert(recentFiles_.begin(), absolute);
    if (recentFiles_.size() > MaxRecentFiles)
        recentFiles_.resize(MaxRecentFiles);
    return saveRecentFiles();
}

FileStatus RunState::forgetRecentFile(const std::filesystem::path& file) {
    // Matches the exact path, so pass it as recentFiles() gives it. When nothing matches, the file
    // is not rewritten.
    if (std::erase(recentFiles_, file) == 0)
        return {};
    return saveRecentFiles();
}

// One UTF-8 path to a line, newest first, the form readRecentFiles() takes back.
FileStatus RunState::saveRecentFiles() const {
    std::string content;
    for (const std::filesystem::path& file : recentFiles_) {
        content += utf8FromPath(file);
        content += "\r\n";
    }
    return writeFileAtomically(appDirectory_ / files::RecentFiles, content);
}

std::filesystem::path RunState::previewFile() const {
    return appDirectory_ / files::Preview;
}

FileStatus RunState::savePreview(const std::string& page) const {
    return writeFileAtomically(previewFile(), page);
}

FileStatus RunState::saveProjectData(const std::filesystem::path& file) const {
    return writeProjectDataFile(file, project_);
}

FileStatus RunState::saveExport(const std::filesystem::path& file,
                                const std::string& contents) const {
    // A name chosen in a dialog: a regular file, the user's own link to a missing one made.
    return writeFileAtomically(file, contents, FileKind::RegularOnly);
}

FileStatus RunState::readProjectData(const std::filesystem::path& file) {
    // Reads straight into the open project, without the copy that snapshots are restored through.
    return readProjectDataFile(file, project_);
}

FileStatus RunState::saveScheme(const std::filesystem::path& file) const {
    return writeSchemeFile(file, project_);
}

FileStatus RunState::readScheme(const std::filesystem::path& file, SchemeImport& outcome) {
    return readSchemeFile(file, project_, outcome);
}

FileStatus RunState::readWindowSettings(WindowSettings& settings) const {
    return targomat::readWindowSettings(appDirectory_ / files::Window, settings);
}

FileStatus RunState::saveWindowSettings(const WindowSettings& settings) const {
    return writeWindowSettings(appDirectory_ / files::Window, settings);
}

} // namespace targomat
