// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/HtmlLexer.h"

#include "model/Text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace targomat {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return at <= text.size() && targomat::startsWithNoCase(text.substr(at), prefix);
}

// Where the raw text of `name` ends: at "</name" followed by a blank, "/" or ">".
std::size_t rawTextEnd(std::string_view html, std::size_t from, std::string_view name) {
    for (std::size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        // The character after the name decides: for "style", "</styles>" does not end the raw
        // text, but "</style" cut off by the end of the page does.
        const std::size_t after = at + 2 + name.size();
        if (startsWithNoCase(html, at + 2, name) &&
            (after >= html.size() || isAsciiBlank(html[after]) || html[after] == '/' ||
             html[after] == '>'))
            return at;
    }
    // Without an end tag the rest of the page is raw text.
    return html.size();
}

// Reads the attributes from `i` to the tag's ">" (or the end) as the tokenizer's attribute states
// do: a name (its first character may be "="), then perhaps "=" and a value; a quoted value may
// hold ">". Counts them, and collects their names in lower case when asked.
std::size_t readAttributes(std::string_view html, std::size_t i, std::size_t& count,
                           std::vector<std::string>* names) {
    const std::size_t n = html.size();
    while (i < n && html[i] != '>') {
        if (isAsciiBlank(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        ++count;
        const std::size_t nameStart = i++;
        while (i < n && !isAsciiBlank(html[i]) && html[i] != '/' && html[i] != '>' &&
               html[i] != '=')
            ++i;
        if (names != nullptr)
            names->push_back(lowerAscii(html.substr(nameStart, i - nameStart)));
        while (i < n && isAsciiBlank(html[i]))
            ++i;
        if (i >= n || html[i] != '=')
            continue;
        ++i;
        while (i < n && isAsciiBlank(html[i]))
            ++i;
        if (i < n && (html[i] == '"' || html[i] == '\'')) {
            const std::size_t close = html.find(html[i], i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else {
            while (i < n && !isAsciiBlank(html[i]) && html[i] != '>')
                ++i;
        }
    }
    return i;
}

} // namespace

std::vector<std::string> attributeNames(std::string_view attributes) {
    std::vector<std::string> names;
    std::size_t count = 0;
    readAttributes(attributes, 0, count, &names);
    return names;
}

// Compares exactly, so `name` must be lower case, as `HtmlToken::name` is.
bool isRawTextElement(std::string_view name) {
    static constexpr std::array<std::string_view, 10> names = {
        "script",   "style",    "xmp",      "iframe", "noembed",
        "noframes", "noscript", "textarea", "title",  "plaintext"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool HtmlLexer::next(HtmlToken& token) {
    while (at_ < html_.size()) {
        const std::size_t open = html_.find('<', at_);
        const std::size_t textEnd = open == std::string_view::npos ? html_.size() : open;
        const std::string_view text = html_.substr(at_, textEnd - at_);
        if (!text.empty() &&
            (blanks_ == Blanks::Tokens ||
             std::any_of(text.begin(), text.end(), [](char c) { return !isAsciiBlank(c); }))) {
            token.clear();
            token.offset = at_;
            at_ = textEnd;
            return true;
        }
        at_ = textEnd;
        if (at_ >= html_.size())
            return false;
        token.clear();
        token.offset = at_;
        const std::size_t after = tag(at_, token);
        const bool found = after != at_;
        at_ = found ? after : at_ + 1;
        if (found && !token.name.empty())
            return true;
        if (found && token.kind == HtmlToken::Kind::Cdata)
            return true;
    }
    return false;
}

// Reads the markup at `at` (a "<"): fills the token and returns where it ends, or returns `at`
// when the "<" is text. A comment or declaration gives a token without a name.
std::size_t HtmlLexer::tag(std::size_t at, HtmlToken& token) {
    const std::size_t n = html_.size();
    if (html_.compare(at, 4, "<!--") == 0) {
        const std::size_t end = html_.find("-->", at + 4);
        return end == std::string_view::npos ? n : end + 3;
    }
    if (startsWithNoCase(html_, at, "<![cdata[")) {
        token.kind = HtmlToken::Kind::Cdata;
        const std::size_t end = html_.find("]]>", at + 9);
        return end == std::string_view::npos ? n : end + 3;
    }
    const bool closing = at + 1 < n && html_[at + 1] == '/';
    const std::size_t nameStart = at + (closing ? 2 : 1);
    if (nameStart >= n || !isLetter(html_[nameStart])) {
        // "<!...>", "<?...>" and "</ ...>" are bogus comments up to the next ">".
        if (nameStart < n && (html_[at + 1] == '!' || html_[at + 1] == '?' || closing)) {
            const std::size_t end = html_.find('>', at + 1);
            return end == std::string_view::npos ? n : end + 1;
        }
        return at;
    }
    std::size_t i = nameStart;
    while (i < n && !isAsciiBlank(html_[i]) && html_[i] != '/' && html_[i] != '>')
        ++i;
    token.kind = closing ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
    token.name.assign(html_, nameStart, i - nameStart);
    for (char& c : token.name)
        c = lowerAsciiChar(c);
    const std::size_t attributesStart = i;
    i = readAttributes(html_, i, token.attributeCount, nullptr);
    token.attributes = html_.substr(attributesStart, std::min(i, n) - attributesStart);
    token.selfClosing = !token.attributes.empty() && token.attributes.back() == '/';
    std::size_t end = i < n ? i + 1 : n;
    if (!closing && isRawTextElement(token.name)) {
        const std::size_t rawEnd =
            token.name == "plaintext" ? n : rawTextEnd(html_, end, token.name);
        token.rawText = html_.substr(end, rawEnd - end);
        end = rawEnd;
    }
    return end;
}

} // namespace targomat
