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
#include <unordered_map>

namespace targomat {

// ---- Before parsing ----

namespace {

// What the stack's walks ask of an element, looked up once per tag rather than at every step.
enum Trait : unsigned {
    Special = 1,
    Boundary = 2,   // of the parser's scopes
    Formatting = 4, // reopened by the parser
    Heading = 8,
    List = 16,      // UL, OL: the scope of a list item
    Foreign = 32,   // SVG, MathML
    TableRoot = 64, // HTML, TEMPLATE: where a table's scope ends
    Table = 128,
    AddressDivP = 256,      // special, but passed by <li>, <dd>, <dt>
    Void = 512,             // nothing inside, no end tag
    ClosesParagraph = 1024, // its start tag closes an open paragraph first
    TablePart = 2048,       // its start tag is ignored outside a table
};

unsigned traitsOf(std::string_view name) {
    static const std::unordered_map<std::string_view, unsigned> traits = [] {
        std::unordered_map<std::string_view, unsigned> all;
        for (std::string_view n :
             {"address",    "applet",   "area",       "article",  "aside",   "base",
              "basefont",   "bgsound",  "blockquote", "body",     "br",      "button",
              "caption",    "center",   "col",        "colgroup", "dd",      "details",
              "dir",        "div",      "dl",         "dt",       "embed",   "fieldset",
              "figcaption", "figure",   "footer",     "form",     "frame",   "frameset",
              "h1",         "h2",       "h3",         "h4",       "h5",      "h6",
              "head",       "header",   "hgroup",     "hr",       "html",    "iframe",
              "img",        "input",    "keygen",     "li",       "link",    "listing",
              "main",       "marquee",  "menu",       "meta",     "nav",     "noembed",
              "noframes",   "noscript", "object",     "ol",       "p",       "param",
              "plaintext",  "pre",      "script",     "search",   "section", "select",
              "source",     "style",    "summary",    "table",    "tbody",   "td",
              "template",   "textarea", "tfoot",      "th",       "thead",   "title",
              "tr",         "track",    "ul",         "wbr",      "xmp"})
            all[n] |= Special;
        for (std::string_view n : {"html", "table", "td", "th", "caption", "button", "object",
                                   "applet", "marquee", "template", "svg", "math"})
            all[n] |= Boundary;
        for (std::string_view n : {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
                                   "strike", "strong", "tt", "u"})
            all[n] |= Formatting;
        for (std::string_view n : {"h1", "h2", "h3", "h4", "h5", "h6"})
            all[n] |= Heading;
        all["ul"] |= List;
        all["ol"] |= List;
        all["svg"] |= Foreign;
        all["math"] |= Foreign;
        all["html"] |= TableRoot;
        all["template"] |= TableRoot;
        all["table"] |= Table;
        for (std::string_view n : {"address", "div", "p"})
            all[n] |= AddressDivP;
        for (std::string_view n :
             {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
              "input", "keygen", "link", "meta", "param", "source", "track", "wbr", "image"})
            all[n] |= Void;
        for (std::string_view n :
             {"address", "article", "aside",   "blockquote", "center",     "details", "dialog",
              "dir",     "div",     "dl",      "fieldset",   "figcaption", "figure",  "footer",
              "form",    "h1",      "h2",      "h3",         "h4",         "h5",      "h6",
              "header",  "hgroup",  "hr",      "main",       "menu",       "nav",     "ol",
              "p",       "pre",     "section", "summary",    "ul",         "li",      "dd",
              "dt",      "listing", "xmp",     "plaintext"})
            all[n] |= ClosesParagraph;
        for (std::string_view n :
             {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"})
            all[n] |= TablePart;
        return all;
    }();
    const auto found = traits.find(name);
    return found == traits.end() ? 0 : found->second;
}

// The stack of open elements as the parser would keep it, roughly: enough to see how deep the
// page nests and how often unclosed formatting elements are opened again. Where it cannot follow
// the parser exactly it keeps an element rather than drop one, so that it never sees a page
// shallower than the parser builds it.
class ShapeScan {
public:
    std::optional<HtmlRefusal> run(std::string_view html) {
        // Blank text too: the parser opens formatting elements again before it as before any.
        HtmlLexer lexer(html, HtmlLexer::Blanks::Tokens);
        HtmlToken token;
        while (lexer.next(token)) {
            using K = HtmlRefusal::Kind;
            attributes_ += token.attributeCount;
            if (const std::size_t one = elementAttributes(token); one > MaxAttributesPerElement)
                return HtmlRefusal{K::ManyAttributes, one, token.offset};
            if (token.kind == HtmlToken::Kind::Text)
                reopen();
            else if (token.kind == HtmlToken::Kind::StartTag)
                start(token, traitsOf(token.name));
            else if (token.kind == HtmlToken::Kind::EndTag)
                end(token.name, traitsOf(token.name));
            // Named after the middle of the open elements (the part of the page that opened most
            // of them holds it) and the element opened again, not the tag that tipped the scale.
            if (stack_.size() > MaxNesting)
                return HtmlRefusal{K::TooDeep, stack_.size(), stack_[stack_.size() / 2].offset};
            if (reopened_ > MaxReopenedFormatting)
                return HtmlRefusal{K::UnclosedFormatting, reopened_, lastReopened_};
            if (attributes_ > MaxAttributes)
                return HtmlRefusal{K::AttributesInAll, attributes_, token.offset};
        }
        return std::nullopt;
    }

private:
    struct Open {
        std::string name;
        std::size_t offset = 0; // of its start tag
        unsigned traits = 0;    // traitsOf(name)
        // Formatting elements the parser opens again: their attributes as written (which, with
        // the name, tell copies apart) and how many, copied each time the element is reopened.
        bool reopened = false;
        std::string_view attributesText = {};
        std::size_t attributes = 0;
    };

    // The attributes the parser compares the token's with: a later <html> or <body> tag's go onto
    // the first one's element, one at a time.
    std::size_t elementAttributes(const HtmlToken& token) {
        if (token.kind == HtmlToken::Kind::StartTag && token.name == "html")
            return htmlAttributes_ += token.attributeCount;
        if (token.kind == HtmlToken::Kind::StartTag && token.name == "body")
            return bodyAttributes_ += token.attributeCount;
        return token.attributeCount;
    }

    void start(const HtmlToken& token, unsigned traits) {
        const std::string& name = token.name;
        if ((traits & Foreign) != 0) {
            reopen();
            if (!token.selfClosing)
                push({name, token.offset, traits});
            return;
        }
        if (foreign_ > 0) {
            if (!token.selfClosing)
                push({name, token.offset, traits});
            return;
        }
        // Outside a table the parser ignores the table's parts.
        if ((traits & TablePart) != 0 && !tableInScope())
            return;
        if ((traits & ClosesParagraph) != 0) {
            closeParagraph();
            if (name == "li")
                closeListItem({"li"});
            else if (name == "dd" || name == "dt")
                closeListItem({"dd", "dt"});
        } else {
            reopen();
            if (name == "tr")
                closeSibling({"tr"}, {"table"});
            else if (name == "td" || name == "th")
                closeSibling({"td", "th"}, {"tr", "table"});
            else if (name == "tbody" || name == "thead" || name == "tfoot")
                closeSibling({"tbody", "thead", "tfoot"}, {"table"});
            else if ((name == "option" || name == "optgroup") && !stack_.empty() &&
                     (stack_.back().name == "option" ||
                      (name == "optgroup" && stack_.back().name == "optgroup")))
                stack_.pop_back(); // only the current node
        }
        if ((traits & Void) != 0 || isRawTextElement(name))
            return;
        Open open{name, token.offset, traits};
        if ((traits & Formatting) != 0) {
            open.reopened = true;
            open.attributesText = token.attributes;
            open.attributes = token.attributeCount;
        }
        push(std::move(open));
    }

    void end(const std::string& name, unsigned traits) {
        if (name == "br") { // read as <br>
            reopen();
            return;
        }
        const std::optional<std::size_t> open = closedBy(name, traits);
        if (!open) {
            // An end tag without its element: a formatting element closed before it was
            // reopened.
            if ((traits & Formatting) != 0)
                for (std::size_t i = offStack_.size(); i-- > 0;)
                    if (offStack_[i].name == name) {
                        offStack_.erase(offStack_.begin() + static_cast<std::ptrdiff_t>(i));
                        return;
                    }
            return;
        }
        if ((traits & Formatting) != 0) {
            // The adoption agency: with a special element inside it, the formatting element moves
            // below that element and everything stays open (the parser may close some of what lies
            // between, never more).
            for (std::size_t j = *open + 1; j < stack_.size(); ++j)
                if ((stack_[j].traits & Special) != 0) {
                    Open moved = std::move(stack_[*open]);
                    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(*open));
                    stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(j),
                                  std::move(moved));
                    return;
                }
        }
        popTo(*open, true);
    }

    // The open element an end tag closes, as the parser looks for it: within the scope the tag
    // has (a table's, a list's, a button's), and past no special element for an end tag of an
    // ordinary element.
    std::optional<std::size_t> closedBy(const std::string& name, unsigned traits) const {
        const bool passesSpecial = (traits & (Special | Formatting)) != 0 || foreign_ > 0;
        const bool listItem = name == "li";
        for (std::size_t i = stack_.size(); i-- > 0;) {
            const Open& open = stack_[i];
            if (open.name == name || (traits & open.traits & Heading) != 0)
                return i;
            if ((foreign_ > 0 && (open.traits & Foreign) != 0) ||
                (!passesSpecial && (open.traits & Special) != 0) || (open.traits & Boundary) != 0 ||
                (listItem && (open.traits & List) != 0))
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool tableInScope() const {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if ((stack_[i].traits & Table) != 0)
                return true;
            if ((stack_[i].traits & TableRoot) != 0)
                return false;
        }
        return false;
    }

    // <li>, <dd>, <dt> close the open item unless a special element other than ADDRESS, DIV or
    // P comes first.
    void closeListItem(std::initializer_list<std::string_view> names) {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            const std::string& name = stack_[i].name;
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                popTo(i, true);
                return;
            }
            if ((stack_[i].traits & (Special | AddressDivP)) == Special)
                return;
        }
    }

    void push(Open open) {
        if ((open.traits & Foreign) != 0)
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
            if ((open.traits & Foreign) != 0)
                --foreign_;
            const bool target = closingTheElement && stack_.size() == index;
            if (!target && open.reopened)
                keepActive(std::move(open));
        }
    }

    // At most three identical formatting elements stay active (the parser's "Noah's Ark").
    void keepActive(Open open) {
        std::size_t same = 0;
        std::size_t earliest = offStack_.size();
        for (std::size_t i = 0; i < offStack_.size(); ++i)
            if (offStack_[i].name == open.name &&
                offStack_[i].attributesText == open.attributesText && same++ == 0)
                earliest = i;
        if (same >= 3)
            offStack_.erase(offStack_.begin() + static_cast<std::ptrdiff_t>(earliest));
        offStack_.insert(offStack_.begin(), std::move(open)); // the innermost is reopened last
    }

    void reopen() {
        reopened_ += offStack_.size();
        for (Open& open : offStack_) {
            attributes_ += open.attributes;
            lastReopened_ = open.offset;
            stack_.push_back(std::move(open));
        }
        offStack_.clear();
    }

    void closeParagraph() {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].name == "p") {
                popTo(i, true);
                return;
            }
            if ((stack_[i].traits & Boundary) != 0)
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
            if ((stack_[i].traits & TableRoot) != 0 ||
                std::find(stops.begin(), stops.end(), name) != stops.end())
                return;
        }
    }

    std::vector<Open> stack_;
    std::vector<Open> offStack_; // outermost first
    std::size_t foreign_ = 0;    // open SVG and MathML elements
    std::size_t reopened_ = 0;
    std::size_t lastReopened_ = 0;
    std::size_t attributes_ = 0; // in all, with the copies of reopened elements
    std::size_t htmlAttributes_ = 0;
    std::size_t bodyAttributes_ = 0;
};

} // namespace

std::optional<HtmlRefusal> htmlRefusal(std::string_view html) {
    if (html.size() > MaxParsedBytes)
        return HtmlRefusal{HtmlRefusal::Kind::TooLarge, html.size(), MaxParsedBytes};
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
    case HtmlRefusal::Kind::ManyAttributes:
        return "jeden znacznik ma " + groupedFigure(refusal.figure) +
               " atrybutów, a program czyta najwyżej " + groupedFigure(MaxAttributesPerElement) +
               " w znaczniku; usuń zbędne atrybuty";
    case HtmlRefusal::Kind::AttributesInAll:
        return "znaczniki mają razem ponad " + groupedFigure(MaxAttributes) +
               " atrybutów (licząc kopie znaczników formatowania otwieranych na nowo), a program "
               "czyta najwyżej tyle; usuń zbędne atrybuty";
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
        // Zeroed: libgumbo 0.10 never sets a fragment's quirks mode yet reads it at a <table>
        // inside a <p>, so memory left as it was would decide the tree.
        void* memory = std::calloc(1, sizeof(Block) + size);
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
    chunkSteps_.reserve(utf8_.size() / StepChunk + 2);
    for (std::size_t chunk = 0, step = 0; chunk * StepChunk <= utf8_.size() + StepChunk; ++chunk) {
        while (step < steps_.size() && steps_[step].first < chunk * StepChunk)
            ++step;
        chunkSteps_.push_back(step);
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
    // The last step at or before the offset; ASCII bytes after it map one to one. Steps before
    // the offset's chunk lie before it, steps after the chunk after it.
    const std::size_t chunk = inputOffset / StepChunk;
    const auto from = steps_.begin() + static_cast<std::ptrdiff_t>(
                                           chunkSteps_[std::min(chunk, chunkSteps_.size() - 1)]);
    const auto to = chunk + 1 < chunkSteps_.size()
                        ? steps_.begin() + static_cast<std::ptrdiff_t>(chunkSteps_[chunk + 1])
                        : steps_.end();
    const auto after = std::upper_bound(
        from, to,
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
    std::optional<std::string_view> value;
    for (std::size_t at = findNoCase(style, property); at != std::string_view::npos;
         at = findNoCase(style, property, at + 1)) {
        if (at > 0 && style[at - 1] != ';' && style[at - 1] != '{' && !isAsciiBlank(style[at - 1]))
            continue; // e.g. "max-width" when looking for "width"
        std::size_t colon = at + property.size();
        while (colon < style.size() && isAsciiBlank(style[colon]))
            ++colon;
        if (colon >= style.size() || style[colon] != ':')
            continue;
        std::size_t end = style.find(';', colon);
        if (end == std::string_view::npos)
            end = style.size();
        value = style.substr(colon + 1, end - colon - 1);
    }
    return value;
}

} // namespace targomat
