// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TextLines.h"

#include <algorithm>
#include <cstring>

namespace targomat {

std::vector<std::string_view> splitLines(std::string_view content, std::size_t maxLines,
                                         LineEnd lineEnd) {
    std::vector<std::string_view> lines;
    if (maxLines == 0)
        return lines;
    // Stops early by handing only the start that holds maxLines lines to the walk.
    std::size_t end = 0;
    for (std::size_t n = 0; n < maxLines && end < content.size(); ++n) {
        const std::size_t lf = content.find('\n', end);
        end = lf == std::string_view::npos ? content.size() : lf + 1;
    }
    forEachLine(content.substr(0, end), lineEnd,
                [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::size_t countLines(std::string_view content) {
    const auto breaks = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    return breaks + (!content.empty() && content.back() != '\n' ? 1 : 0);
}

namespace {

const char* findByte(const char* from, const char* end, char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

} // namespace

void appendValueLine(std::string& out, std::string_view value) {
    // memchr for each of the two bytes: long descriptions go through at memory speed.
    out.reserve(out.size() + value.size() + 2);
    const char* run = value.data();
    const char* const end = run + value.size();
    const char* nextCr = findByte(run, end, '\r');
    const char* nextLf = findByte(run, end, '\n');
    while (nextCr != end || nextLf != end) {
        const char* brk = std::min(nextCr, nextLf);
        out.append(run, brk);
        out.push_back('\r');
        run = brk + 1;
        if (brk == nextCr && run != end && *run == '\n') // CR LF is one line break
            ++run;
        if (nextCr < run)
            nextCr = findByte(run, end, '\r');
        if (nextLf < run)
            nextLf = findByte(run, end, '\n');
    }
    out.append(run, end);
    out.append("\r\n");
}

std::string decodeValueLine(std::string_view line) {
    // Each CR grows by one byte; counting them first builds a long description in one piece.
    std::size_t breaks = 0;
    for (std::size_t at = line.find('\r'); at != std::string_view::npos;
         at = line.find('\r', at + 1))
        ++breaks;
    if (breaks == 0)
        return std::string(line);
    std::string text;
    std::size_t start = 0;
    std::size_t cr = line.find('\r');
    text.reserve(line.size() + breaks);
    while (cr != std::string_view::npos) {
        text.append(line.substr(start, cr - start));
        text.append("\r\n");
        start = cr + 1;
        cr = line.find('\r', start);
    }
    text.append(line.substr(start));
    return text;
}

} // namespace targomat
