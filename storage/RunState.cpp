// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/RunState.h"

#include "model/ColorScheme.h"
#include "storage/AtomicFile.h"

namespace targomat {

// Holds one run's project, generator settings and right-click text, and moves them between memory
// and the files of the application directory. The fixed file names are joined to the directory
// stored here, so this call comes before the other methods. Saves pass a member or an argument to
// a writer and return its status, while the snapshot restores share restoreInto, which works on a
// copy of the project. Defaults, list entries and colours are set before loading, so the loader
// starts from a filled project.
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
    // A member of a local object is not moved by a plain return, so std::move spares a copy of the
    // list.
    return std::move(startup.errors);
}

// The run takes the new addresses before the write, so they stay in use even when the returned
// status reports a failure.
FileStatus RunState::saveObjectAddresses(const GeneratorSettings& settings) {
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
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return targomat::readKeywordList(file, entries);
}

FileStatus RunState::saveKeywordList(const std::vector<std::string>& entries) const {
    return writeKeywordList(appDirectory_ / files::Keywords, entries);
}

FileStatus RunState::saveSnapshot() const {
    return targomat::saveSnapshot(appDirectory_, project_);
}

SnapshotRestore RunState::restoreSnapshot() {
    // May create the file when the run was started with MissingFiles::Create; the other two
    // restores pass false whatever the run's mode.
    return restoreInto(appDirectory_ / files::Snapshot, createMissing(), FileKind::RegularOnly);
}

SnapshotRestore RunState::restoreLastClose() {
    return restoreInto(appDirectory_ / files::LastClose, false, FileKind::RegularOnly);
}

SnapshotRestore RunState::restoreNamedSnapshot(const std::filesystem::path& file) {
    return restoreInto(file, false, FileKind::AnyFile);
}

// The parameter hides the member function createMissing(), so each caller decides about creation.
// The copy replaces project_ whatever the outcome says; an exception is what skips that step.
SnapshotRestore RunState::restoreInto(const std::filesystem::path& file, bool createMissing,
                                      FileKind kind) {
    AuctionProject restored = project_;
    SnapshotRestore outcome =
        targomat::restoreSnapshot(file, appDirectory_, restored, createMissing, kind);
    project_ = std::move(restored);
    return outcome;
}

FileStatus RunState::saveLastClose() const {
    return writeFileAtomically(appDirectory_ / files::LastClose, buildSnapshot(project_));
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

// Reads straight into project_, with no copy between as in restoreInto, so lines already taken
// over stay.
FileStatus RunState::readProjectData(const std::filesystem::path& file) {
    return readProjectDataFile(file, project_);
}

FileStatus RunState::saveScheme(const std::filesystem::path& file) const {
    return writeSchemeFile(file, project_);
}

FileStatus RunState::readScheme(const std::filesystem::path& file, SchemeImport& outcome) {
    return readSchemeFile(file, project_, outcome);
}

} // namespace targomat
