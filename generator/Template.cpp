// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/Template.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace targomat {

// Expands printf-like templates by appending to a string, copying literal stretches whole and
// taking one value for each placeholder. The number and kinds of the values are checked while the
// text is written, so when it throws, `out` may already hold part of the template. Tagged ranges
// are offsets into the whole of `out`, not into the template's own text.
void appendTemplate(std::string& out, std::string_view tmpl, std::span<const TemplateArg> args,
                    std::vector<TaggedRange>* tagged) {
    // The longest long long, -9223372036854775808, takes 20 characters.
    std::size_t extra = 0;
    for (const TemplateArg& arg : args)
        extra += arg.isText() ? arg.text().size() : 20;
    // Grow geometrically: an exact reserve on every call would copy a growing page each time.
    const std::size_t needed = out.size() + tmpl.size() + extra;
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));

    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < tmpl.size()) {
        const std::size_t percent = tmpl.find('%', pos);
        // A "%" as the very last character has nothing after it to read and is copied as it is.
        if (percent == std::string_view::npos || percent + 1 >= tmpl.size()) {
            out.append(tmpl.substr(pos));
            break;
        }
        out.append(tmpl.substr(pos, percent - pos));
        const char kind = tmpl[percent + 1];
        if (kind == '%') {
            out.push_back('%');
        } else if (kind == 's' || kind == 'd') {
            if (next == args.end())
                throw std::logic_error("template has more placeholders than values");
            if (next->isText() != (kind == 's'))
                throw std::logic_error("template value of the wrong kind");
            const std::size_t begin = out.size();
            if (kind == 's') {
                out.append(next->text());
            } else {
                char buffer[24];
                const auto result = std::to_chars(buffer, buffer + sizeof buffer, next->number());
                out.append(buffer, result.ptr);
            }
            // An untagged value has tag -1. A tagged empty text is still recorded, with begin
            // equal to end.
            if (tagged != nullptr && next->tag() >= 0)
                tagged->push_back({begin, out.size(), next->tag()});
            ++next;
        } else {
            out.append(tmpl.substr(percent, 2));
        }
        pos = percent + 2;
    }
    if (next != args.end())
        throw std::logic_error("template has fewer placeholders than values");
}

std::string fillTemplate(std::string_view tmpl, std::initializer_list<TemplateArg> args) {
    std::string out;
    appendTemplate(out, tmpl, args);
    return out;
}

} // namespace targomat
