// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/FileStatus.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// How the seller left the window: the live preview shown or not, where the splitter between the
// form and the preview stood, the preview's tab and its phone switch. Kept in okno.dk, one
// "name=value" line each; a missing file, an unknown line or a bad value gives the default, so a
// damaged file never stops the start.
struct WindowSettings {
    bool livePreview = false;
    std::vector<int> splitterSizes; // empty: the window's own split
    int previewTab = 0;
    bool phoneWidth = false;

    bool operator==(const WindowSettings&) const = default;
};

WindowSettings parseWindowSettings(std::string_view content);
std::string buildWindowSettings(const WindowSettings& settings);

// A missing file reads as the defaults without an error.
FileStatus readWindowSettings(const std::filesystem::path& file, WindowSettings& settings);
FileStatus writeWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

} // namespace targomat
