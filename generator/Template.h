// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// One value for a printf-like template: a text for "%s" or an integer for "%d".
class TemplateArg {
public:
    TemplateArg(std::string_view text) : text_(text), isText_(true) {}
    TemplateArg(const std::string& text) : text_(text), isText_(true) {}
    TemplateArg(const char* text) : text_(text), isText_(true) {}
    TemplateArg(int number) : number_(number), isText_(false) {}
    TemplateArg(long long number) : number_(number), isText_(false) {}

    bool isText() const { return isText_; }
    std::string_view text() const { return text_; }
    long long number() const { return number_; }

    // A number of the caller's choice that comes back with the range the value fills.
    TemplateArg tagged(int tag) const {
        TemplateArg copy = *this;
        copy.tag_ = tag;
        return copy;
    }
    int tag() const { return tag_; }

private:
    std::string_view text_;
    long long number_ = 0;
    bool isText_;
    int tag_ = -1;
};

// Where a tagged value went in the output: bytes [begin, end).
struct TaggedRange {
    std::size_t begin;
    std::size_t end;
    int tag;
};

// Fills a template like printf: "%s" inserts a text verbatim, "%d" a signed decimal integer,
// "%%" gives one "%". Values are used in order of appearance and never escaped. A "%" followed by
// anything else is copied as it stands. Supplying too few values, or a value of the wrong kind,
// is a programming error and throws std::logic_error. With `tagged`, the range of every tagged
// value is added to it.
void appendTemplate(std::string& out, std::string_view tmpl, std::span<const TemplateArg> args,
                    std::vector<TaggedRange>* tagged = nullptr);
inline void appendTemplate(std::string& out, std::string_view tmpl,
                           std::initializer_list<TemplateArg> args,
                           std::vector<TaggedRange>* tagged = nullptr) {
    appendTemplate(out, tmpl, std::span<const TemplateArg>(args.begin(), args.size()), tagged);
}
std::string fillTemplate(std::string_view tmpl, std::initializer_list<TemplateArg> args);

} // namespace targomat
