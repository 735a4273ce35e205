// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/PageSource.h"

#include "model/Cp1250.h"

#include <algorithm>
#include <array>

namespace targomat {

// Tells which form field a byte of the generated page comes from, and gives that field's caption
// in Windows-1250. fieldAt scans every range for one offset; FieldLookup runs that scan once per
// cut point, leaving at() a binary search.
const std::string& fieldCaption(PageField field) {
    // Converted once, in the order of the list; looked up by the field's value.
    static const std::array<std::string, PageFieldCount> captions = [] {
        std::array<std::string, PageFieldCount> converted;
        for (const PageFieldName& name : PageFieldNames)
            converted.at(static_cast<std::size_t>(name.field)) =
                utf8ToCp1250(std::string(name.caption));
        return converted;
    }();
    return captions.at(static_cast<std::size_t>(field));
}

PageField fieldAt(const PageSources& sources, std::size_t offset) {
    const PageSource* narrowest = nullptr;
    // The width test is strict, so of two equally narrow ranges the earlier in the list wins.
    for (const PageSource& source : sources)
        if (source.begin <= offset && offset < source.end &&
            (narrowest == nullptr || source.end - source.begin < narrowest->end - narrowest->begin))
            narrowest = &source;
    return narrowest != nullptr ? narrowest->field : PageField::WholePage;
}

FieldLookup::FieldLookup(const PageSources& sources) {
    // Ends are cut points too, as an enclosing range resumes there: [0,10) and [3,5) give starts
    // 0, 3, 5, 10, the last piece being WholePage.
    for (const PageSource& source : sources) {
        starts_.push_back(source.begin);
        starts_.push_back(source.end);
    }
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    // No range begins or ends inside a piece, so its first byte's field is every byte's.
    fields_.reserve(starts_.size());
    for (std::size_t start : starts_)
        fields_.push_back(fieldAt(sources, start));
}

PageField FieldLookup::at(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    // Before the first start, or with no ranges, there is no piece to step back to.
    if (after == starts_.begin())
        return PageField::WholePage;
    // With starts 0, 3, 5, 10, offset 4 finds index 2 and takes piece 1.
    return fields_[static_cast<std::size_t>(after - starts_.begin() - 1)];
}

} // namespace targomat
