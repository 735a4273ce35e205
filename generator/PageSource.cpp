// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/PageSource.h"

#include "model/Cp1250.h"

#include <array>

namespace targomat {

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
    for (const PageSource& source : sources)
        if (source.begin <= offset && offset < source.end &&
            (narrowest == nullptr || source.end - source.begin < narrowest->end - narrowest->begin))
            narrowest = &source;
    return narrowest != nullptr ? narrowest->field : PageField::WholePage;
}

} // namespace targomat
