// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// How the one line reader treats line ends.
enum class LineEnd {
    Remove, // drop the LF and a CR right before it
    Keep,   // the LF (and any CR) stays part of the line
};

// Splits `content` into lines ending at LF, as every reader of the program's files does. A last
// line without a line end is taken whole; an empty content has no lines. Lines have no length
// limit. At most `maxLines` lines are returned; the rest of the content is not looked at.
std::vector<std::string_view> splitLines(std::string_view content, std::size_t maxLines = SIZE_MAX,
                                         LineEnd lineEnd = LineEnd::Remove);

// The same lines handed to `visit` one by one, so a long file needs no list of them all.
template <class Visit> void forEachLine(std::string_view content, LineEnd lineEnd, Visit&& visit) {
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            visit(content.substr(start));
            return;
        }
        std::size_t end = lf;
        if (lineEnd == LineEnd::Keep)
            end = lf + 1;
        else if (end > start && content[end - 1] == '\r')
            --end;
        visit(content.substr(start, end - start));
        start = lf + 1;
    }
}

// The number of lines splitLines would give.
std::size_t countLines(std::string_view content);

// Line breaks inside a value of the project data file and the snapshot: written as a lone CR,
// so a multi-line value stays on its line; read back, every CR left in a line becomes CR LF.
// Files of the old format hold no lone CR and read as before.
void appendValueLine(std::string& out, std::string_view value); // value, then CR LF
std::string decodeValueLine(std::string_view line);

} // namespace targomat
