// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/Pieces.h"

#include <algorithm>
#include <vector>

namespace targomat::pieces {

void append(PageOutput& out, std::string_view tmpl, std::initializer_list<TemplateArg> args) {
    // Most pieces carry no field's value; they are filled as they stand.
    if (std::none_of(args.begin(), args.end(), [](const TemplateArg& a) { return a.tag() >= 0; })) {
        appendTemplate(out.text, tmpl, args);
        return;
    }
    std::vector<TaggedRange> tagged;
    appendTemplate(out.text, tmpl, args, &tagged);
    // An empty argument gives a range whose ends are equal; it is dropped, since it covers no
    // text.
    for (const TaggedRange& range : tagged)
        if (range.begin < range.end)
            out.sources.push_back({range.begin, range.end, static_cast<PageField>(range.tag)});
}

// The range is recorded when the scope ends, so ranges added inside it come earlier in sources. A
// scope that wrote nothing leaves no entry.
FieldScope::~FieldScope() {
    if (begin_ < out_.text.size())
        out_.sources.push_back({begin_, out_.text.size(), field_});
}

} // namespace targomat::pieces
