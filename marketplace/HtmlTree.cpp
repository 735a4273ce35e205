// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/HtmlTree.h"

#include "marketplace/Figures.h"
#include "marketplace/HtmlLexer.h"
#include "model/Cp1250.h"
#include "model/Text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <new>

namespace targomat {

// ---- Before parsing ----

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame",
                          "hr", "img", "input", "keygen", "link", "meta", "param", "source",
                          "track", "wbr", "image"});
}

bool isFormatting(std::string_view name) {
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
                          "strike", "strong", "tt", "u"});
}

// Start tags that close an open paragraph first.
bool closesParagraph(std::string_view name) {
    return isOneOf(name, {"address", "article", "aside",    "blockquote", "center",   "details",
                          "dialog",  "dir",     "div",      "dl",         "fieldset", "figcaption",
                          "figure",  "footer",  "form",     "h1",         "h2",       "h3",
                          "h4",      "h5",      "h6",       "header",     "hgroup",   "hr",
                          "main",    "menu",    "nav",      "ol",         "p",        "pre",
                          "section", "summary", "ul",       "li",         "dd",       "dt",
                          "listing", "xmp",     "plaintext"});
}

bool isScopeBoundary(std::string_view name) {
    return isOneOf(name, {"html", "table", "td", "th", "caption", "button", "object", "applet",
                          "marquee", "template", "svg", "math"});
}

// The stack of open elements as the parser would keep it, roughly: enough to see how deep the
// page nests and how often unclosed formatting elements are opened again.
class ShapeScan {
public:
    std::optional<HtmlRefusal> run(std::string_view html) {
        HtmlLexer lexer(html);
        HtmlToken token;
        while (lexer.next(token)) {
            if (token.kind == HtmlToken::Kind::Text)
                reopen();
            else if (token.kind == HtmlToken::Kind::StartTag)
                start(token);
            else if (token.kind == HtmlToken::Kind::EndTag)
                end(token.name);
            if (stack_.size() > MaxNesting)
                return HtmlRefusal{HtmlRefusal::Kind::TooDeep, stack_.size()};
            if (reopened_ > MaxReopenedFormatting)
                return HtmlRefusal{HtmlRefusal::Kind::UnclosedFormatting, reopened_};
        }
        return std::nullopt;
    }

private:
    struct Open {
        std::string name;
        std::string key; // formatting elements: the name and the attributes as written
    };

    void start(const HtmlToken& token) {
        const std::string& name = token.name;
        if (name == "svg" || name == "math") {
            reopen();
            if (!token.selfClosing)
                push({name, {}});
            return;
        }
        if (foreign_ > 0) {
            if (!token.selfClosing)
                push({name, {}});
            return;
        }
        if (closesParagraph(name)) {
            closeParagraph();
            if (name == "li")
                closeSibling({"li"}, {"ul", "ol"});
            else if (name == "dd" || name == "dt")
                closeSibling({"dd", "dt"}, {"dl"});
        } else {
            reopen();
            if (name == "tr")
                closeSibling({"tr"}, {"table"});
            else if (name == "td" || name == "th")
                closeSibling({"td", "th"}, {"tr", "table"});
            else if (isOneOf(name, {"tbody", "thead", "tfoot"}))
                closeSibling({"tbody", "thead", "tfoot"}, {"table"});
            else if (name == "option" || name == "optgroup")
                closeSibling({"option"}, {"select"});
        }
        if (isVoid(name) || isRawTextElement(name))
            return;
        Open open{name, {}};
        if (isFormatting(name))
            open.key = name + std::string(token.attributes);
        push(std::move(open));
    }

    void end(const std::string& name) {
        for (std::size_t i = stack_.size(); i-- > 0;)
            if (stack_[i].name == name) {
                popTo(i, true);
                return;
            }
        // An end tag without its element: a formatting element closed before it was reopened.
        for (std::size_t i = offStack_.size(); i-- > 0;)
            if (offStack_[i].name == name) {
                offStack_.erase(offStack_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    void push(Open open) {
        if (open.name == "svg" || open.name == "math")
            ++foreign_;
        stack_.push_back(std::move(open));
    }

    // Pops the element at `index` and everything above it. Formatting elements closed only
    // because an element around them closed stay active: the parser opens them again at the next
    // text.
    void popTo(std::size_t index, bool closingTheElement) {
        while (stack_.size() > index) {
            Open open = std::move(stack_.back());
            stack_.pop_back();
            if (open.name == "svg" || open.name == "math")
                --foreign_;
            const bool target = closingTheElement && stack_.size() == index;
            if (!target && !open.key.empty())
                keepActive(std::move(open));
        }
    }

    // At most three identical formatting elements stay active (the parser's "Noah's Ark").
    void keepActive(Open open) {
        std::size_t same = 0;
        std::size_t earliest = offStack_.size();
        for (std::size_t i = 0; i < offStack_.size(); ++i)
            if (offStack_[i].key == open.key && same++ == 0)
                earliest = i;
        if (same >= 3)
            offStack_.erase(offStack_.begin() + static_cast<std::ptrdiff_t>(earliest));
        offStack_.insert(offStack_.begin(), std::move(open)); // the innermost is reopened last
    }

    void reopen() {
        reopened_ += offStack_.size();
        for (Open& open : offStack_)
            stack_.push_back(std::move(open));
        offStack_.clear();
    }

    void closeParagraph() {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].name == "p") {
                popTo(i, true);
                return;
            }
            if (isScopeBoundary(stack_[i].name))
                return;
        }
    }

    // Closes the nearest open element named in `names` unless one in `stops` (or the page's own
    // boundaries) comes first.
    void closeSibling(std::initializer_list<std::string_view> names,
                      std::initializer_list<std::string_view> stops) {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            const std::string& name = stack_[i].name;
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                popTo(i, true);
                return;
            }
            if (name == "html" || name == "template" ||
                std::find(stops.begin(), stops.end(), name) != stops.end())
                return;
        }
    }

    std::vector<Open> stack_;
    std::vector<Open> offStack_; // outermost first
    std::size_t foreign_ = 0;    // open SVG and MathML elements
    std::size_t reopened_ = 0;
};

} // namespace

std::optional<HtmlRefusal> htmlRefusal(std::string_view html) {
    if (html.size() > MaxParsedBytes)
        return HtmlRefusal{HtmlRefusal::Kind::TooLarge, html.size()};
    return ShapeScan().run(html);
}

std::string refusalText(const HtmlRefusal& refusal) {
    using allegro::groupedFigure;
    switch (refusal.kind) {
    case HtmlRefusal::Kind::TooLarge:
        return "tekst ma " + groupedFigure(refusal.figure) + " bajtów, a żaden serwis nie " +
               "przyjmie więcej niż " + groupedFigure(MaxParsedBytes);
    case HtmlRefusal::Kind::TooDeep:
        return "znaczniki są zagnieżdżone głębiej niż na " + groupedFigure(MaxNesting) +
               " poziomów (przeglądarki pokazują taki kod każda inaczej); zamknij otwarte "
               "znaczniki";
    case HtmlRefusal::Kind::UnclosedFormatting:
        return "niezamknięte znaczniki formatowania (<b>, <i>, <font>…) musiałyby być otwierane "
               "na nowo w kolejnych akapitach ponad " +
               groupedFigure(MaxReopenedFormatting) + " razy; zamknij je";
    }
    return {};
}

// ---- The parsed tree ----

namespace {

// gumbo reads a numeric character reference past U+10FFFF into an int that overflows, which gives
// any character at all (half a surrogate pair, not UTF-8, among them); a browser shows U+FFFD.
// Written so, with leading zeros, the reference keeps its length and every offset stays.
void mendOverflowingReferences(std::string& text) {
    const std::size_t n = text.size();
    for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        std::size_t i = at + 2;
        const bool hex = i < n && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t start = i;
        bool over = false;
        unsigned long value = 0;
        for (; i < n; ++i) {
            const char c = text[i];
            const bool digit = c >= '0' && c <= '9';
            const bool hexLetter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            if (!digit && !hexLetter)
                break;
            const unsigned long d = digit ? static_cast<unsigned long>(c - '0')
                                          : static_cast<unsigned long>((c | 0x20) - 'a' + 10);
            if (!over && (value = value * (hex ? 16 : 10) + d) > 0x10FFFF)
                over = true;
        }
        if (!over)
            continue;
        // Past U+10FFFF takes at least 7 decimal or 6 hexadecimal digits: room for these.
        const std::string_view replacement = hex ? "FFFD" : "65533";
        text.replace(start, i - start,
                     std::string(i - start - replacement.size(), '0') + std::string(replacement));
    }
}

} // namespace

// Every block the parser takes, linked in one list so that the tree is freed in one pass and
// nothing is left behind when the parser is stopped half-way by std::bad_alloc.
struct HtmlTree::Arena {
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };
    Block* first = nullptr;

    static void* allocate(void* userdata, std::size_t size) {
        auto* arena = static_cast<Arena*>(userdata);
        void* memory = std::malloc(sizeof(Block) + size);
        if (memory == nullptr)
            throw std::bad_alloc(); // the parser would go on with NULL and crash
        auto* block = static_cast<Block*>(memory);
        block->previous = nullptr;
        block->next = arena->first;
        if (arena->first != nullptr)
            arena->first->previous = block;
        arena->first = block;
        return block + 1;
    }

    static void deallocate(void* userdata, void* pointer) {
        if (pointer == nullptr)
            return;
        auto* arena = static_cast<Arena*>(userdata);
        Block* block = static_cast<Block*>(pointer) - 1;
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            arena->first = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        std::free(block);
    }

    ~Arena() {
        while (first != nullptr) {
            Block* next = first->next;
            std::free(first);
            first = next;
        }
    }
};

HtmlTree::HtmlTree(std::string_view page, Kind kind) {
    utf8_.reserve(page.size() + page.size() / 8);
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto byte = static_cast<unsigned char>(page[i]);
        if (byte < 0x80) {
            utf8_.push_back(static_cast<char>(byte));
            continue;
        }
        utf8_ += cp1250ToUtf8(page.substr(i, 1));
        steps_.emplace_back(utf8_.size(), i + 1);
    }
    mendOverflowingReferences(utf8_);
    arena_ = new Arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::deallocate;
    options.userdata = arena_;
    // Each recorded error copies the stack of open elements, so deeply nested tags would take
    // memory by the square of their depth; nothing reads the errors.
    options.max_errors = 0;
    if (kind == Kind::Fragment)
        options.fragment_context = GUMBO_TAG_DIV;
    try {
        output_ = gumbo_parse_with_options(&options, utf8_.data(), utf8_.size());
    } catch (...) {
        delete arena_;
        throw;
    }
    if (output_ == nullptr) {
        delete arena_;
        throw std::bad_alloc();
    }
}

HtmlTree::~HtmlTree() {
    // The whole tree at once: gumbo's own destroy recurses into the tree.
    delete arena_;
}

std::size_t HtmlTree::pageOffset(unsigned inputOffset) const {
    // The last step at or before the offset; ASCII bytes after it map one to one.
    const auto after = std::upper_bound(
        steps_.begin(), steps_.end(),
        std::pair<std::size_t, std::size_t>(inputOffset, std::numeric_limits<std::size_t>::max()));
    if (after == steps_.begin())
        return inputOffset;
    const auto& [input, pageAt] = *(after - 1);
    return pageAt + (inputOffset - input);
}

bool HtmlTree::nodeOffset(const GumboNode* node, std::size_t& offset) const {
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        if (node->v.element.original_tag.length == 0)
            return false;
        offset = pageOffset(node->v.element.start_pos.offset);
        return true;
    }
    if (node->type == GUMBO_NODE_DOCUMENT)
        return false;
    offset = pageOffset(node->v.text.start_pos.offset);
    return true;
}

std::string_view pieceText(const GumboStringPiece& piece) {
    return piece.data == nullptr ? std::string_view() : std::string_view(piece.data, piece.length);
}

const GumboAttribute* findAttribute(const GumboNode* element, const char* name) {
    return gumbo_get_attribute(&element->v.element.attributes, name);
}

std::string tagName(const GumboNode* element) {
    const GumboElement& e = element->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(e.tag);
    GumboStringPiece name = e.original_tag;
    gumbo_tag_from_original_text(&name);
    return lowerAscii(pieceText(name));
}

const GumboVector* childrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

std::string textContent(const GumboNode* node) {
    // Without recursion: deeply nested tags must not exhaust the stack.
    std::string out;
    std::vector<const GumboNode*> pending{node};
    while (!pending.empty()) {
        const GumboNode* current = pending.back();
        pending.pop_back();
        if (current->type == GUMBO_NODE_TEXT || current->type == GUMBO_NODE_WHITESPACE ||
            current->type == GUMBO_NODE_CDATA) {
            out += current->v.text.text;
            continue;
        }
        if (const GumboVector* children = childrenOf(current))
            for (unsigned i = children->length; i > 0; --i) // the first child on top
                pending.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
    }
    return out;
}

// ---- Text ----

std::optional<std::string_view> cssDeclaration(std::string_view style, std::string_view property) {
    const std::string lower = lowerAscii(style);
    std::optional<std::string_view> value;
    for (std::size_t at = lower.find(property); at != std::string::npos;
         at = lower.find(property, at + 1)) {
        if (at > 0 && lower[at - 1] != ';' && lower[at - 1] != '{' && !isAsciiBlank(lower[at - 1]))
            continue; // e.g. "max-width" when looking for "width"
        std::size_t colon = at + property.size();
        while (colon < lower.size() && isAsciiBlank(lower[colon]))
            ++colon;
        if (colon >= lower.size() || lower[colon] != ':')
            continue;
        std::size_t end = style.find(';', colon);
        if (end == std::string_view::npos)
            end = style.size();
        value = style.substr(colon + 1, end - colon - 1);
    }
    return value;
}

} // namespace targomat
