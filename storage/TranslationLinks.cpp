// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TranslationLinks.h"

#include "model/Text.h"
#include "storage/AtomicFile.h"

#include <algorithm>
#include <sstream>

namespace targomat {
namespace {

namespace fs = std::filesystem;

fs::path linksFile(const fs::path& folder) {
    return folder / TranslationLinksFileName;
}

// A name of the folder: no separator, no "..", nothing a line could not hold.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\\t\r\n") == std::string::npos;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace

FileStatus readTranslationLinks(const fs::path& folder, std::vector<TranslationLink>& links) {
    links.clear();
    const fs::path file = linksFile(folder);
    if (std::error_code code; !fs::exists(file, code))
        return {};
    std::string content;
    if (FileStatus read = readWholeFile(file, content); !read)
        return read;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (fields.size() != 3 || !plainName(fields[0]) || !plainName(fields[2]) ||
            fields[1].empty())
            continue;
        links.push_back(
            {folder / pathFromUtf8(fields[0]), fields[1], folder / pathFromUtf8(fields[2])});
    }
    return {};
}

FileStatus linkTranslation(const fs::path& main, const std::string& language,
                           const fs::path& translation) {
    const fs::path folder = main.parent_path();
    std::vector<TranslationLink> links;
    if (FileStatus read = readTranslationLinks(folder, links); !read)
        return read;
    std::erase_if(links, [&](const TranslationLink& link) {
        return (sameFile(link.main, main) && link.language == language) ||
               sameFile(link.translation, translation);
    });
    links.push_back({main, language, translation});
    std::string content;
    for (const TranslationLink& link : links)
        content += utf8FromPath(link.main.filename()) + "\t" + link.language + "\t" +
                   utf8FromPath(link.translation.filename()) + "\n";
    return writeFileAtomically(linksFile(folder), content, FileKind::RegularOnly);
}

std::vector<TranslationLink> translationsOf(const fs::path& main) {
    std::vector<TranslationLink> links;
    if (!readTranslationLinks(main.parent_path(), links))
        return {};
    std::erase_if(links, [&](const TranslationLink& link) { return !sameFile(link.main, main); });
    return links;
}

std::optional<TranslationLink> translationLinkOf(const fs::path& file) {
    std::vector<TranslationLink> links;
    if (!readTranslationLinks(file.parent_path(), links))
        return std::nullopt;
    const auto found = std::find_if(links.begin(), links.end(), [&](const TranslationLink& link) {
        return sameFile(link.translation, file);
    });
    if (found == links.end())
        return std::nullopt;
    return *found;
}

fs::path translationFileFor(const fs::path& main, const std::string& language) {
    fs::path name = main.stem();
    name += pathFromUtf8(" (" + language + ")");
    name += main.extension().empty() ? fs::path(".dk") : main.extension();
    return main.parent_path() / name;
}

} // namespace targomat
