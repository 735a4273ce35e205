// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "storage/AppFiles.h"
#include "storage/FileStatus.h"
#include "storage/ProjectFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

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
    // The form in a snapshot of its own, written on every close so that nothing typed is lost.
    FileStatus saveLastClose() const;
    std::filesystem::path previewFile() const;
    FileStatus savePreview(const std::string& page) const;

    // The files the user names: project data and colour scheme.
    FileStatus saveProjectData(const std::filesystem::path& file) const;
    FileStatus readProjectData(const std::filesystem::path& file);
    FileStatus saveScheme(const std::filesystem::path& file) const;
    FileStatus readScheme(const std::filesystem::path& file, SchemeImport& outcome);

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

    std::filesystem::path appDirectory_;
    AuctionProject project_;
    GeneratorSettings settings_;
    std::string rightClickText_;
    MissingFiles missing_ = MissingFiles::Create;
};

} // namespace targomat
