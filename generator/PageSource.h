// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/ProjectField.h"

#include <cstddef>
#include <string>
#include <vector>

namespace targomat {

// The caption of the field's box on the main form (Windows-1250).
const std::string& fieldCaption(PageField field);

// Bytes [begin, end) of a page come from `field`. Ranges nest: a box's range holds the ranges of
// the texts typed into it, and the narrowest range names the field.
struct PageSource {
    std::size_t begin = 0;
    std::size_t end = 0;
    PageField field = PageField::WholePage;

    bool operator==(const PageSource&) const = default;
};
using PageSources = std::vector<PageSource>;

// The field of the narrowest range that holds the byte at `offset`; WholePage outside them all.
PageField fieldAt(const PageSources& sources, std::size_t offset);

// fieldAt for the many offsets of one page (each node of its tree): the ranges cut where any of
// them begins or ends, each piece with its field, a piece found by a binary search.
class FieldLookup {
public:
    explicit FieldLookup(const PageSources& sources);
    PageField at(std::size_t offset) const;

private:
    std::vector<std::size_t> starts_; // of the pieces, ascending
    std::vector<PageField> fields_;   // of each piece, up to the next one's start
};

} // namespace targomat
