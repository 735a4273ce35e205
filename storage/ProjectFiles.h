// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "storage/FileStatus.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace targomat {

// Project data file (nine lines: ask-seller option, phone, messenger number, account number,
// terms, four shipping lines). Reading changes only the fields whose lines are present.
std::string buildProjectDataFile(const AuctionProject& project);
void parseProjectDataFile(std::string_view content, AuctionProject& project);
FileStatus writeProjectDataFile(const std::filesystem::path& path, const AuctionProject& project);
FileStatus readProjectDataFile(const std::filesystem::path& path, AuctionProject& project);

// What the window shows when a scheme file is refused: "Niepoprawny plik schematu!".
const std::string& invalidSchemeFileMessage();

// Scheme file: one line of the ten colours in scheme order, 70 characters, no line end.
enum class SchemeImport { Applied, EmptyFile, Invalid };
std::string buildSchemeFile(const AuctionProject& project);
// On Applied the ten colours are set and project.scheme becomes the "własny" entry.
SchemeImport parseSchemeFile(std::string_view content, AuctionProject& project);
FileStatus writeSchemeFile(const std::filesystem::path& path, const AuctionProject& project);
FileStatus readSchemeFile(const std::filesystem::path& path, AuctionProject& project,
                          SchemeImport& outcome);

// Snapshot file schowek.dk (38 lines).
struct SnapshotEffects {
    bool galleryMarked = false; // line 15 read "TRUE": disable the gallery box, mark the editor
    bool hasSchemeLine = false; // line 20 present: the keyword text must be rebuilt
};
std::string buildSnapshot(const AuctionProject& project);
SnapshotEffects parseSnapshot(std::string_view content, AuctionProject& project);

} // namespace targomat
