// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/WindowSettings.h"

#include "storage/AtomicFile.h"
#include "storage/TextLines.h"

#include <charconv>
#include <system_error>

namespace targomat {
namespace {

// Converts the window's state to a short text of name=value lines and back, and reads or writes
// that text as a file. The keys here serve both directions, so a changed key makes older files
// fall back to the default for that value. Reading starts from a default WindowSettings and lets
// each recognised line replace one field. The small parsers report failure by their result and
// leave the target alone.
constexpr std::string_view LivePreviewKey = "podglad_na_zywo";
constexpr std::string_view SplitterKey = "podzial";
constexpr std::string_view TabKey = "karta";
constexpr std::string_view PhoneKey = "telefon";

// A whole non-negative number below a million (a pixel size or a tab); nothing else.
bool parseCount(std::string_view text, int& value) {
    // Six digits at most keep the number at 999999 or below, so it fits an int.
    if (text.empty() || text.size() > 6)
        return false;
    int number = 0;
    // from_chars stops at the first character that is no digit: "12a" ends before the "a" and is
    // refused by the end check. A minus sign is parsed, hence the test for negative numbers.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 0)
        return false;
    value = number;
    return true;
}

bool parseFlag(std::string_view text, bool& value) {
    if (text != "0" && text != "1")
        return false;
    value = text == "1";
    return true;
}

// One bad piece drops the whole list: "300,,500" gives an empty vector, as its second piece is
// empty. "300,500" gives both sizes, and a comma at the very end adds nothing.
std::vector<int> parseSizes(std::string_view text) {
    std::vector<int> sizes;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        int size = 0;
        // Without a comma the position is npos, and substr then takes the rest of the text.
        if (!parseCount(text.substr(0, comma), size))
            return {};
        sizes.push_back(size);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return sizes;
}

} // namespace

WindowSettings parseWindowSettings(std::string_view content) {
    WindowSettings settings;
    for (std::string_view line : splitLines(content)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // The result may be ignored because a refused value leaves the field as it was. When a key
        // appears twice, the later good value wins; for the splitter a later bad one empties the
        // list.
        if (key == LivePreviewKey)
            parseFlag(value, settings.livePreview);
        else if (key == SplitterKey)
            settings.splitterSizes = parseSizes(value);
        else if (key == TabKey)
            parseCount(value, settings.previewTab);
        else if (key == PhoneKey)
            parseFlag(value, settings.phoneWidth);
    }
    return settings;
}

std::string buildWindowSettings(const WindowSettings& settings) {
    // With no sizes the line is written with nothing after the equals sign, which parseSizes reads
    // back as an empty list.
    std::string sizes;
    for (int size : settings.splitterSizes) {
        if (!sizes.empty())
            sizes += ',';
        sizes += std::to_string(size);
    }
    const auto line = [](std::string_view key, const std::string& value) {
        return std::string(key) + '=' + value + "\r\n";
    };
    return line(LivePreviewKey, settings.livePreview ? "1" : "0") + line(SplitterKey, sizes) +
           line(TabKey, std::to_string(settings.previewTab)) +
           line(PhoneKey, settings.phoneWidth ? "1" : "0");
}

FileStatus readWindowSettings(const std::filesystem::path& file, WindowSettings& settings) {
    // Resetting first means that a missing file or a failed read leaves defaults, not the caller's
    // earlier values.
    settings = WindowSettings();
    std::error_code error;
    // Tests for not_found alone, so another failure, such as a folder that may not be searched,
    // goes on to the read and is reported by it.
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found)
        return {};
    std::string content;
    FileStatus status = readWholeFile(file, content);
    if (status)
        settings = parseWindowSettings(content);
    return status;
}

FileStatus writeWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
    return writeFileAtomically(file, buildWindowSettings(settings));
}

} // namespace targomat
