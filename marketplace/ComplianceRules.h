// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageSource.h"
#include "marketplace/ComplianceTerms.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace targomat {

// A set of fields; empty means every field.
using FieldSet = std::uint32_t;
static_assert(PageFieldCount <= 32);

constexpr FieldSet fieldSet(std::initializer_list<PageField> fields) {
    FieldSet set = 0;
    for (PageField field : fields)
        set |= FieldSet{1} << static_cast<unsigned>(field);
    return set;
}

constexpr bool holdsField(FieldSet set, PageField field) {
    return set == 0 || (set & (FieldSet{1} << static_cast<unsigned>(field))) != 0;
}

// What a site does with one construct. The texts are UTF-8; "{limit}" in a reason stands for the
// limit, written as a figure.
struct ComplianceRule {
    Construct construct;
    Site site;
    Verdict verdict;
    FieldSet fields;   // the rule holds only for constructs that come from these fields
    std::size_t limit; // sizes: the most allowed; pictures: the widest allowed in pixels
    const char* reason;
    const char* source;
};

// eBay's limits (its listing policies).
inline constexpr std::size_t EbayMaxCharacters = 500000; // the description, HTML included
inline constexpr std::size_t EbayWidestPicture = 700;    // pixels

// Every rule of every site, in one table.
std::span<const ComplianceRule> complianceRules();

// Whether the host (lower case) belongs to the site itself, so a link to it stays on the site.
bool isSiteHost(Site site, std::string_view host);

} // namespace targomat
