#include "storage/TextLines.h"

namespace targomat {

std::vector<std::string_view> splitLines(std::string_view content, std::size_t maxLines,
                                         LineEnd lineEnd) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < content.size() && lines.size() < maxLines) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        std::size_t end = lf;
        if (lineEnd == LineEnd::Keep)
            end = lf + 1;
        else if (end > start && content[end - 1] == '\r')
            --end;
        lines.push_back(content.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

void appendValueLine(std::string& out, std::string_view value) {
    std::size_t start = 0;
    while (start < value.size()) {
        const std::size_t brk = value.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            out.append(value.substr(start));
            break;
        }
        out.append(value.substr(start, brk - start));
        out.push_back('\r');
        // CR LF is one line break.
        start =
            brk + (value[brk] == '\r' && brk + 1 < value.size() && value[brk + 1] == '\n' ? 2 : 1);
    }
    out.append("\r\n");
}

std::string decodeValueLine(std::string_view line) {
    std::string text;
    std::size_t start = 0;
    std::size_t cr = line.find('\r');
    if (cr == std::string_view::npos)
        return std::string(line);
    text.reserve(line.size() + 16);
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
