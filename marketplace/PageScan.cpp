#include "marketplace/PageScan.h"

#include "model/Cp1250.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace targomat {

namespace {

constexpr std::size_t WhatLength = 80;

} // namespace

std::string shortText(std::string_view utf8) {
    std::string text = utf8ToCp1250(trimAscii(utf8));
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    if (text.size() > WhatLength)
        text = text.substr(0, WhatLength - 1) + "\x85"; // an ellipsis
    return text;
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return lowerAscii(text.substr(0, prefix.size())) == prefix;
}

// The start of an address as a browser reads it (enough for its scheme): control characters and
// spaces before it dropped, tabs and line breaks inside it too, so "java&#9;script:" is a script.
std::string addressStart(std::string_view address) {
    constexpr std::size_t Enough = 16;
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20)
        address.remove_prefix(1);
    std::string text;
    for (std::size_t i = 0; i < address.size() && text.size() < Enough; ++i)
        if (address[i] != '\t' && address[i] != '\n' && address[i] != '\r')
            text.push_back(address[i]);
    return text;
}

// "//host/...": the host of another site, reached with the page's own scheme.
bool isHostRelative(std::string_view start) {
    return start.size() >= 2 && (start[0] == '/' || start[0] == '\\') &&
           (start[1] == '/' || start[1] == '\\');
}

std::size_t findNoCase(std::string_view text, std::string_view part, std::size_t from = 0) {
    return lowerAscii(text).find(part, from);
}

class Scanner {
public:
    Scanner(const HtmlTree& tree, const PageSources& sources) : tree_(tree), sources_(sources) {}

    std::vector<Occurrence> take() { return std::move(found_); }

    // In the order of the page; a stack instead of recursion, so that a page nested a hundred
    // thousand deep does not overflow the call stack.
    void visit(const GumboNode* root) {
        std::vector<const GumboNode*> pending = {root};
        while (!pending.empty()) {
            const GumboNode* node = pending.back();
            pending.pop_back();
            if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
                continue;
            if (node->type == GUMBO_NODE_ELEMENT && !element(node))
                continue;
            const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT
                                              ? node->v.document.children
                                              : node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }

private:
    void add(Construct construct, std::size_t offset, std::string what, std::size_t amount = 0,
             std::string host = {}) {
        found_.push_back({construct, fieldAt(sources_, offset), offset, std::move(what), amount,
                          std::move(host)});
    }

    std::size_t attributeOffset(const GumboAttribute* attribute) const {
        return tree_.pageOffset(attribute->name_start.offset);
    }

    // False when the element's insides are not to be looked at.
    bool element(const GumboNode* node) {
        const std::string name = tagName(node);
        std::size_t offset = 0;
        const bool own = tree_.nodeOffset(node, offset);
        attributes(node, name);
        if (!own)
            return true;
        const auto tag = [node] {
            return shortText(pieceText(node->v.element.original_tag));
        };
        if (const std::optional<Construct> active = activeElement(name)) {
            add(*active, offset, tag());
            return false;
        }
        if (name == "style") {
            styleSheet(node);
            return false;
        }
        if (name == "meta")
            meta(node, offset, tag());
        if (name == "img")
            picture(node, offset);
        if (const GumboAttribute* style = findAttribute(node, "style");
            style != nullptr && setsTinyFont(style->value)) {
            const std::string text = textContent(node);
            // Named after the text, not the element around it (the keywords in the box's foot).
            if (!trimAscii(text).empty())
                add(Construct::HiddenText, firstTextOffset(node).value_or(offset), shortText(text));
        }
        return true;
    }

    std::optional<std::size_t> firstTextOffset(const GumboNode* node) const {
        if (node->type == GUMBO_NODE_TEXT) {
            std::size_t offset = 0;
            if (tree_.nodeOffset(node, offset))
                return offset;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            return std::nullopt;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (const auto offset =
                    firstTextOffset(static_cast<const GumboNode*>(children.data[i])))
                return offset;
        return std::nullopt;
    }

    void attributes(const GumboNode* node, const std::string& name) {
        const GumboVector& list = node->v.element.attributes;
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
            const std::string_view attributeName = attribute->name;
            const std::string_view value = trimAscii(attribute->value);
            const std::size_t at = attributeOffset(attribute);
            if (isEventAttribute(attributeName))
                add(Construct::EventAttribute, at, shortText(attributeName));
            else if (isScriptAddress(value))
                add(Construct::Script, at, shortText(value));
            else if (attributeName == "href" && name == "a")
                link(value, at);
            else if (attributeName == "background" && name == "body")
                add(Construct::BodyBackground, at, shortText(value));
            else if (attributeName == "background" && isInsecureAddress(value))
                add(Construct::InsecurePicture, at, shortText(value));
            else if (attributeName == "style" && findNoCase(value, "progid:") != std::string::npos)
                add(Construct::GradientFilter, at, shortText(value));
        }
    }

    void link(std::string_view address, std::size_t at) {
        if (isMessengerAddress(address))
            add(Construct::MessengerLink, at, shortText(address));
        else if (isInsecureAddress(address))
            add(Construct::InsecureLink, at, shortText(address), 0, addressHost(address));
        else if (const std::string start = addressStart(address);
                 startsWithNoCase(start, "https:") || isHostRelative(start))
            add(Construct::ExternalLink, at, shortText(address), 0, addressHost(address));
    }

    void picture(const GumboNode* node, std::size_t offset) {
        const GumboAttribute* src = findAttribute(node, "src");
        const std::string_view address = src != nullptr ? trimAscii(src->value) : "";
        if (isInsecureAddress(address))
            add(Construct::InsecurePicture, attributeOffset(src), shortText(address));
        if (const std::optional<std::size_t> width = pixelWidth(node))
            add(Construct::WidePicture, offset,
                std::to_string(*width) + " px: " + shortText(address), *width);
    }

    void meta(const GumboNode* node, std::size_t offset, const std::string& tag) {
        const std::optional<Construct> kind = metaConstruct(node);
        if (kind == Construct::TransitionMeta)
            add(Construct::TransitionMeta, offset, tag);
        else if (kind == Construct::KeywordsMeta)
            add(Construct::KeywordsMeta, offset, shortText(findAttribute(node, "content")->value));
    }

    // The rules of a STYLE element: those for the whole page and the IE gradient filter.
    void styleSheet(const GumboNode* node) {
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE)
                continue;
            const std::string_view css = pieceText(child->v.text.original_text);
            const unsigned start = child->v.text.start_pos.offset;
            for (std::size_t pos = 0; pos < css.size();) {
                const std::size_t open = css.find('{', pos);
                if (open == std::string_view::npos)
                    break;
                // The rules inside an at-rule (@media) hold for the page as well.
                if (selectorText(css.substr(pos, open - pos)).starts_with('@')) {
                    pos = open + 1;
                    continue;
                }
                std::size_t close = css.find('}', open);
                if (close == std::string_view::npos)
                    close = css.size();
                rule(css.substr(pos, open - pos), css.substr(open + 1, close - open - 1),
                     start + static_cast<unsigned>(pos), start + static_cast<unsigned>(open + 1));
                pos = close + 1;
            }
        }
    }

    void rule(std::string_view selectors, std::string_view block, unsigned selectorAt,
              unsigned blockAt) {
        const std::size_t blockBegin = tree_.pageOffset(blockAt);
        const std::size_t blockEnd =
            tree_.pageOffset(blockAt + static_cast<unsigned>(block.size()));
        if (pageWide(selectors)) {
            // The rule's first value that comes from a field names it (the colour of BODY).
            std::size_t at = tree_.pageOffset(selectorAt);
            std::size_t first = blockEnd;
            for (const PageSource& source : sources_)
                if (source.begin >= blockBegin && source.begin < first)
                    first = source.begin;
            if (first < blockEnd)
                at = first;
            add(Construct::PageStyle, at, shortText(selectors) + " {\x85}");
        }
        if (const std::size_t filter = findNoCase(block, "progid:"); filter != std::string::npos)
            add(Construct::GradientFilter,
                tree_.pageOffset(blockAt + static_cast<unsigned>(filter)),
                shortText(block.substr(filter)));
    }

    // The selectors before a block without comments and without the end of an at-rule before
    // them.
    static std::string selectorText(std::string_view text) {
        if (const std::size_t end = text.rfind('}'); end != std::string_view::npos)
            text.remove_prefix(end + 1);
        std::string selectors(text);
        for (std::size_t at = selectors.find("/*"); at != std::string::npos;
             at = selectors.find("/*", at)) {
            const std::size_t end = selectors.find("*/", at + 2);
            selectors.replace(at, end == std::string::npos ? std::string::npos : end + 2 - at, " ");
        }
        return std::string(trimAscii(selectors));
    }

    static bool pageWide(std::string_view text) {
        const std::string selectors = selectorText(text);
        for (std::size_t pos = 0; pos <= selectors.size();) {
            std::size_t comma = selectors.find(',', pos);
            if (comma == std::string_view::npos)
                comma = selectors.size();
            const std::string one = lowerAscii(trimAscii(selectors.substr(pos, comma - pos)));
            if (one == "body" || one == "html" || one == "*" || one == "a" ||
                one.starts_with("a:") || one.starts_with("body ") || one.starts_with("html "))
                return true;
            pos = comma + 1;
        }
        return false;
    }

    const HtmlTree& tree_;
    const PageSources& sources_;
    std::vector<Occurrence> found_;
};

// The visible text of a range of the page: tags left out, blanks joined, the entities of the
// page's own templates read.
std::string plainText(std::string_view html) {
    struct Entity {
        std::string_view name;
        char character;
    };
    static constexpr std::array<Entity, 3> entities = {{
        {"&nbsp;", ' '},
        {"&quot;", '"'},
        {"&amp;", '&'},
    }};
    std::string text;
    bool inTag = false;
    // A few characters more than a finding shows are enough.
    for (std::size_t i = 0; i < html.size() && text.size() <= WhatLength; ++i) {
        char c = html[i];
        for (const Entity& entity : entities)
            if (!inTag && html.substr(i, entity.name.size()) == entity.name) {
                c = entity.character;
                i += entity.name.size() - 1;
            }
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag) {
            const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            if (!blank || (!text.empty() && text.back() != ' '))
                text.push_back(blank ? ' ' : c);
        }
    }
    return shortText(cp1250ToUtf8(text));
}

} // namespace

std::vector<Occurrence> scanPage(std::string_view page, const PageSources& sources) {
    std::vector<Occurrence> found;
    found.push_back({Construct::FreeHtml, PageField::WholePage, 0, "HTML", 0, {}});
    const HtmlTree tree(page);
    const std::size_t utf8Bytes = tree.utf8Size();
    found.push_back({Construct::SizeBytes,
                     PageField::WholePage,
                     0,
                     std::to_string(utf8Bytes) + " B (UTF-8)",
                     utf8Bytes,
                     {}});
    found.push_back({Construct::SizeCharacters,
                     PageField::WholePage,
                     0,
                     std::to_string(page.size()) + utf8ToCp1250(" znaków"),
                     page.size(),
                     {}});
    for (const PageSource& source : sources) {
        // A box and the text typed into it are one piece of content.
        const bool inner = std::any_of(sources.begin(), sources.end(), [&](const PageSource& o) {
            return o.field == source.field && o.begin <= source.begin && source.end <= o.end &&
                   o.end - o.begin > source.end - source.begin;
        });
        if (inner)
            continue;
        found.push_back({Construct::FieldContent,
                         source.field,
                         source.begin,
                         plainText(page.substr(source.begin, source.end - source.begin)),
                         0,
                         {}});
    }

    Scanner scanner(tree, sources);
    scanner.visit(tree.document());
    std::vector<Occurrence> elements = scanner.take();
    found.insert(found.end(), std::make_move_iterator(elements.begin()),
                 std::make_move_iterator(elements.end()));
    return found;
}

std::optional<Construct> activeElement(std::string_view tagName) {
    struct Entry {
        std::string_view name;
        Construct construct;
    };
    static constexpr std::array<Entry, 12> elements = {{
        {"script", Construct::Script},
        {"object", Construct::PlugIn},
        {"embed", Construct::PlugIn},
        {"applet", Construct::PlugIn},
        {"form", Construct::Form},
        {"input", Construct::Form},
        {"button", Construct::Form},
        {"select", Construct::Form},
        {"textarea", Construct::Form},
        {"iframe", Construct::Frame},
        {"frame", Construct::Frame},
        {"frameset", Construct::Frame},
    }};
    for (const Entry& entry : elements)
        if (entry.name == tagName)
            return entry.construct;
    return std::nullopt;
}

std::optional<Construct> metaConstruct(const GumboNode* meta) {
    static constexpr std::array<std::string_view, 4> transitions = {"page-enter", "page-exit",
                                                                    "site-enter", "site-exit"};
    if (const GumboAttribute* equiv = findAttribute(meta, "http-equiv")) {
        const std::string kind = lowerAscii(trimAscii(equiv->value));
        if (std::find(transitions.begin(), transitions.end(), kind) != transitions.end())
            return Construct::TransitionMeta;
    }
    const GumboAttribute* name = findAttribute(meta, "name");
    const GumboAttribute* content = findAttribute(meta, "content");
    if (name != nullptr && lowerAscii(trimAscii(name->value)) == "keywords" && content != nullptr &&
        !trimAscii(content->value).empty())
        return Construct::KeywordsMeta;
    return std::nullopt;
}

bool isEventAttribute(std::string_view name) {
    return name.size() > 2 && startsWithNoCase(name, "on");
}

bool isInsecureAddress(std::string_view address) {
    // "http:" followed by anything is read as an http address ("http:\\x.pl", "http:x.pl").
    return startsWithNoCase(addressStart(address), "http:");
}

bool isScriptAddress(std::string_view address) {
    const std::string read = addressStart(address);
    return startsWithNoCase(read, "javascript:") || startsWithNoCase(read, "vbscript:");
}

bool isMessengerAddress(std::string_view address) {
    return startsWithNoCase(addressStart(address), "gg:");
}

std::string addressHost(std::string_view address) {
    address = trimAscii(address);
    std::size_t start = 0;
    if (startsWithNoCase(address, "http:"))
        start = 5;
    else if (startsWithNoCase(address, "https:"))
        start = 6;
    else if (!isHostRelative(address))
        return {};
    start = std::min(address.find_first_not_of("/\\", start), address.size());
    // A browser reads a backslash as "/" in a web address.
    std::size_t end = address.find_first_of("/\\?#:", start);
    if (end == std::string_view::npos)
        end = address.size();
    std::string host = lowerAscii(address.substr(start, end - start));
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    return host;
}

namespace {

// The number at the start of `text` and what follows it, e.g. "1pt" -> 1, "pt".
std::optional<double> leadingNumber(std::string_view text, std::string_view& unit) {
    text = trimAscii(text);
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    if (end == 0)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + end, value);
    if (result.ec != std::errc())
        return std::nullopt;
    unit = trimAscii(text.substr(end));
    return value;
}

// The value of a declaration in an inline style, e.g. "font-size" in "font-size: 1pt".
std::optional<std::string_view> declaration(std::string_view style, std::string_view property) {
    const std::string lower = lowerAscii(style);
    for (std::size_t at = lower.find(property); at != std::string::npos;
         at = lower.find(property, at + 1)) {
        if (at > 0 && lower[at - 1] != ';' && lower[at - 1] != ' ' && lower[at - 1] != '{' &&
            lower[at - 1] != '\t')
            continue; // e.g. "max-width" when looking for "width"
        std::size_t colon = at + property.size();
        while (colon < lower.size() && lower[colon] == ' ')
            ++colon;
        if (colon >= lower.size() || lower[colon] != ':')
            continue;
        std::size_t end = style.find(';', colon);
        if (end == std::string_view::npos)
            end = style.size();
        return style.substr(colon + 1, end - colon - 1);
    }
    return std::nullopt;
}

} // namespace

bool setsTinyFont(std::string_view style) {
    const std::optional<std::string_view> size = declaration(style, "font-size");
    if (!size)
        return false;
    std::string_view unit;
    const std::optional<double> value = leadingNumber(*size, unit);
    const std::string lowerUnit = lowerAscii(unit.substr(0, 2));
    // A size of 0 needs no unit.
    return value && (*value == 0 || (*value < 2 && (lowerUnit == "pt" || lowerUnit == "px")));
}

std::optional<std::size_t> pixelWidth(const GumboNode* element) {
    // A width beyond a billion pixels counts as a billion: a larger figure may not fit a size_t.
    const auto pixels = [](double value) {
        constexpr double Widest = 1e9;
        return static_cast<std::size_t>(std::min(value, Widest));
    };
    std::string_view unit;
    if (const GumboAttribute* width = findAttribute(element, "width")) {
        const std::optional<double> value = leadingNumber(width->value, unit);
        if (value && (unit.empty() || lowerAscii(unit) == "px"))
            return pixels(*value);
    }
    if (const GumboAttribute* style = findAttribute(element, "style"))
        if (const std::optional<std::string_view> width = declaration(style->value, "width")) {
            const std::optional<double> value = leadingNumber(*width, unit);
            if (value && lowerAscii(unit.substr(0, 2)) == "px")
                return pixels(*value);
        }
    return std::nullopt;
}

} // namespace targomat
