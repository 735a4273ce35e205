// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Which offer file is a translation of which, kept beside them in the file "tlumaczenia.txt" of
// their folder, so the offer files themselves keep their format and a folder moved as a whole
// keeps its links. One line a link, tab-separated, UTF-8: the main file's name, the language
// ("cs-CZ"), the translation's file name (names within the folder, no paths).

#include "storage/FileStatus.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace targomat {

inline constexpr const char* TranslationLinksFileName = "tlumaczenia.txt";

struct TranslationLink {
    std::filesystem::path main; // full paths, in the links' folder
    std::string language;
    std::filesystem::path translation;
};

// The links of `folder`; a missing file is no link. Lines that do not read are left out.
FileStatus readTranslationLinks(const std::filesystem::path& folder,
                                std::vector<TranslationLink>& links);
// `translation` (in the folder of `main`) is the translation of `main` into `language`,
// replacing an earlier link of the same language; written through the safe writer.
FileStatus linkTranslation(const std::filesystem::path& main, const std::string& language,
                           const std::filesystem::path& translation);

// The translations of `main`, in the order they were made; empty when it has none or the links
// cannot be read.
std::vector<TranslationLink> translationsOf(const std::filesystem::path& main);
// The link that makes `file` a translation, if it is one.
std::optional<TranslationLink> translationLinkOf(const std::filesystem::path& file);

// "rower górski (cs-CZ).dk" beside "rower górski.dk".
std::filesystem::path translationFileFor(const std::filesystem::path& main,
                                         const std::string& language);

} // namespace targomat
