// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/PageScan.h"

#include "marketplace/AllegroRules.h"
#include "marketplace/HtmlLexer.h"
#include "model/Cp1250.h"
#include "model/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace targomat {

namespace {

// Collects the constructs found in an HTML page, such as scripts, forms, links, hidden text and
// page-wide styles, each with its offset in the page and the field it belongs to. scanPage drives
// one Scanner through two passes: visit walks the parsed tree, then tricks reads the raw text for
// what the tree does not keep, and both append to found_ through add. The parser counts offsets in
// its UTF-8 input, so they go through HtmlTree::pageOffset before they are reported or compared
// with the PageSources. The free functions after scanPage judge single addresses, attributes and
// styles and keep no state.
constexpr std::size_t WhatLength = 80;

} // namespace

// Takes UTF-8 and returns Windows-1250. Text still in the page's own encoding has to pass through
// cp1250ToUtf8 first, as trick and plainText do.
std::string shortText(std::string_view utf8) {
    std::string text = utf8ToCp1250(trimAscii(utf8));
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    // The cut comes after the conversion, when one byte is one character, so it cannot split a
    // letter. A text of 81 characters keeps its first 79 and gets the ellipsis, which makes 80; a
    // text of exactly 80 stays whole.
    if (text.size() > WhatLength)
        text = text.substr(0, WhatLength - 1) + "\x85"; // an ellipsis
    return text;
}

namespace {

// An address as a browser reads it: control characters and spaces before it dropped, tabs and
// line breaks inside it too, so "java&#9;script:" is a script. Each character read goes to
// `keep`, until it says it has enough.
template <typename Keep> void readAddress(std::string_view address, Keep keep) {
    // The cast matters where char is signed: without it a byte such as 0x9C would be negative,
    // compare below 0x20 and be dropped as if it were a control character.
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20)
        address.remove_prefix(1);
    for (const char c : address)
        if (c != '\t' && c != '\n' && c != '\r' && !keep(c))
            return;
}

// The whole address is kept, unlike in AddressStart, for callers that need the host or a scheme of
// unknown length.
std::string browserAddress(std::string_view address) {
    std::string text;
    readAddress(address, [&text](char c) {
        text.push_back(c);
        return true;
    });
    return text;
}

// The first characters of an address as a browser reads it, enough for its scheme, held in
// place: every attribute's value is read for its scheme a few times.
class AddressStart {
public:
    // The callback returns false once the 16th character is stored, which ends the reading, so
    // text_ is never written past its end. The longest prefixes compared with it, "javascript:"
    // and "data:image/", take 11 characters; a longer prefix than 16 could never match.
    explicit AddressStart(std::string_view address) {
        readAddress(address, [this](char c) {
            text_[size_++] = c;
            return size_ < text_.size();
        });
    }
    // The view points into this object, so it must not outlive it. Callers that use the text more
    // than once keep a named AddressStart.
    std::string_view text() const { return {text_.data(), size_}; }

private:
    std::array<char, 16> text_{};
    std::size_t size_ = 0;
};

// "//host/...": the host of another site, reached with the page's own scheme.
bool isHostRelative(std::string_view start) {
    // Either slash may be a backslash, since browsers read both alike in web addresses: "/\x.pl"
    // leads to another host just as "//x.pl" does. A single slash is a path on the same site and
    // does not count.
    return start.size() >= 2 && (start[0] == '/' || start[0] == '\\') &&
           (start[1] == '/' || start[1] == '\\');
}

bool isAllegroPictureHost(const std::string& host) {
    return ("." + host + "/").ends_with(allegro::rules::AllegroPictureHost);
}

// Elements that end SVG or MathML content when they appear inside it.
bool breaksOutOfForeignContent(std::string_view name) {
    // The names are compared exactly, so the caller has to pass a lower-case name.
    static constexpr std::array<std::string_view, 44> names = {
        "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
        "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
        "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
        "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
        "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gathers the findings of one page. It holds references to the tree and the sources, so both must
// outlive it, and the offsets of the sources must refer to the same page the tree was built from.
class Scanner {
public:
    Scanner(const HtmlTree& tree, const PageSources& sources)
        : tree_(tree), sources_(sources), fields_(sources) {}

    // Moves the findings out, so it is called once, after both passes.
    std::vector<Occurrence> take() { return std::move(found_); }

    // In the order of the page; a stack instead of recursion, so that a page nested a hundred
    // thousand deep does not overflow the call stack. Each element is met again on the way out
    // (`leaving`), where what it started ends.
    void visit(const GumboNode* root) {
        struct Step {
            const GumboNode* node;
            bool leaving;
        };
        // Pairs each node with whether it is being entered or left. The leaving step is pushed
        // before the children and so comes off the stack after all of them.
        std::vector<Step> pending = {{root, false}};
        while (!pending.empty()) {
            const Step step = pending.back();
            pending.pop_back();
            if (step.leaving) {
                // Only the element that set hiddenBy_ may clear it. Elements inside it are left
                // earlier and must not end the hidden range.
                if (step.node == hiddenBy_)
                    hiddenBy_ = nullptr;
                continue;
            }
            const GumboNode* node = step.node;
            const GumboVector* children = childrenOf(node);
            if (children == nullptr)
                continue;
            // Template contents too: a declarative shadow root shows them.
            if (node->type != GUMBO_NODE_DOCUMENT && !element(node))
                continue;
            // An element for which element() returned false never gets here and has no leaving
            // step. Code that sets hiddenBy_ must therefore return true, or the rest of the page
            // would count as hidden.
            pending.push_back({node, true});
            // Pushed from the last to the first, so that the first child is taken next and
            // findings come in page order. Counting down with i-- > 0 also copes with an empty
            // list, where an unsigned length - 1 would wrap around.
            for (unsigned i = children->length; i-- > 0;)
                pending.push_back({static_cast<const GumboNode*>(children->data[i]), false});
        }
    }

    // The event attributes of a tag inside <select>. The tree's walk names the select and does
    // not look inside it, and libgumbo leaves out the tags Chromium's customisable select keeps
    // (buttons, pictures), whose handlers would run there.
    void handlersInSelect(const HtmlToken& token) {
        // Each handler is reported at the start of its tag, because the names taken from the token
        // carry no position of their own.
        for (const std::string& name : attributeNames(token.attributes))
            if (isEventAttribute(name))
                add(Construct::EventAttribute, token.offset, shortText(name));
    }

    // What only the page's text shows: markup that parsers read differently, which the parsed
    // tree no longer holds (an end tag the parser ignored, a style read as text), and handlers
    // inside <select>.
    void tricks(std::string_view page) {
        // The loop below is a small state machine over the tokens: foreign counts how deep in SVG
        // or MathML the text is, and inSelect says whether a SELECT is open. The order of its
        // tests matters, since several of them end with continue.
        HtmlLexer lexer(page);
        HtmlToken token;
        std::size_t foreign = 0; // open SVG and MathML elements
        bool inSelect = false;
        const auto trick = [&] {
            // Shows the tag up to and including its first ">", or the first 80 bytes when no ">"
            // comes within them. The page is in Windows-1250, hence the conversion before
            // shortText.
            std::string_view text = page.substr(token.offset, WhatLength);
            text = text.substr(0, text.find('>') == std::string_view::npos ? text.size()
                                                                           : text.find('>') + 1);
            add(Construct::ParserTrick, token.offset, shortText(cp1250ToUtf8(text)));
        };
        while (lexer.next(token)) {
            const bool start = token.kind == HtmlToken::Kind::StartTag;
            const bool end = token.kind == HtmlToken::Kind::EndTag;
            // A raw text without "<" holds no markup, so both ways of reading it give the same
            // elements and there is nothing to report.
            const bool hidesMarkup = token.rawText.find('<') != std::string_view::npos;
            if (start && ((token.name == "noscript" && hidesMarkup) || token.name == "mglyph" ||
                          token.name == "malignmark")) {
                trick(); // raw text with scripts on, markup with them off; MathML's glyphs
                continue;
            }
            if (start && (token.name == "svg" || token.name == "math")) {
                // A self-closing <svg/> has no end tag to wait for. Counting it would leave
                // foreign above zero, and the ordinary HTML after it would be judged as foreign
                // content.
                foreign += token.selfClosing ? 0 : 1;
                continue;
            }
            // The start of an INPUT, KEYGEN or TEXTAREA ends an open SELECT in the parser, so the
            // state ends with it. These elements then stand in the tree, where visit reads their
            // attributes.
            if (token.name == "select" ||
                (start &&
                 (token.name == "input" || token.name == "keygen" || token.name == "textarea"))) {
                inSelect = start && token.name == "select";
                continue;
            }
            if (start && inSelect)
                handlersInSelect(token);
            // The tests below concern SVG and MathML only. This also guarantees that foreign is at
            // least 1 when an end tag lowers it, so the unsigned count cannot wrap around.
            if (foreign == 0)
                continue;
            // An end tag the parser ignores here, text hidden in CDATA or in a raw-text element
            // that is markup here: read one way inside SVG or MathML, another way outside.
            const bool cdata =
                token.kind == HtmlToken::Kind::Cdata &&
                page.substr(token.offset, lexerEnd(page, token)).find_first_of("<>", 9) !=
                    std::string_view::npos;
            if (end && (token.name == "svg" || token.name == "math")) {
                --foreign;
            } else if ((end && (token.name == "p" || token.name == "br")) || cdata ||
                       (start && isRawTextElement(token.name) && hidesMarkup)) {
                trick();
            } else if (start && breaksOutOfForeignContent(token.name)) {
                // The parser closes all open foreign elements at such a tag, not only the
                // innermost, so the count goes straight to zero. With <svg><svg><div>, the DIV and
                // what follows it are HTML again.
                foreign = 0;
            }
        }
    }

private:
    // The result is a length counted from the token's offset, ready for substr, and not a position
    // in the page. It includes the closing "]]>"; an unclosed section runs to the end of the page.
    static std::size_t lexerEnd(std::string_view page, const HtmlToken& token) {
        const std::size_t end = page.find("]]>", token.offset);
        return (end == std::string_view::npos ? page.size() : end + 3) - token.offset;
    }

    // The offset must already be a page offset, because the field is looked up from it. The amount
    // is used for a picture's width and the host for links; other findings leave them at their
    // defaults.
    void add(Construct construct, std::size_t offset, std::string what, std::size_t amount = 0,
             std::string host = {}) {
        found_.push_back(
            {construct, fields_.at(offset), offset, std::move(what), amount, std::move(host)});
    }

    // Points at the attribute's name, not at its tag, so that two findings in one tag can be told
    // apart and each is matched with the field it came from.
    std::size_t attributeOffset(const GumboAttribute* attribute) const {
        return tree_.pageOffset(attribute->name_start.offset);
    }

    // False when the element's insides are not to be looked at.
    bool element(const GumboNode* node) {
        const std::string name = tagName(node);
        std::size_t offset = 0;
        const bool own = tree_.nodeOffset(node, offset);
        // Done before the check for a made-up element: the parser adds the attributes of a later
        // <body> or <html> tag to an element that it may have made up itself. Such an element has
        // no text of its own, but its attributes do.
        attributes(node, name);
        if (!own)
            return true;
        // A lambda, so that the tag is converted only for an element that has something to report.
        const auto tag = [node] {
            return shortText(pieceText(node->v.element.original_tag));
        };
        if (const std::optional<Construct> active = activeElement(name)) {
            add(*active, offset, tag());
            // The element is reported once as a whole, so its insides would only repeat the
            // finding. Its own attributes have been read by now, so a handler on a BUTTON is still
            // listed.
            return false;
        }
        if (name == "style") {
            // The CSS is read here directly from the STYLE element's text nodes, so the walk has
            // no reason to go inside.
            styleSheet(node);
            return false;
        }
        if (node->type == GUMBO_NODE_TEMPLATE && isShadowRoot(node))
            add(Construct::ShadowRoot, offset, tag());
        if (name == "link" || name == "base")
            add(Construct::OutsideChange, offset, tag());
        if (animatesAddress(node, name))
            add(Construct::Script, offset, tag());
        if (name == "meta")
            meta(node, offset, tag());
        if (name == "img")
            picture(node, offset);
        if (const std::optional<std::string> resource = externalResource(node, name))
            add(Construct::ExternalResource, offset, *resource);
        // hiddenBy_ is tested first, so inside an element already reported no nested tiny font is
        // looked at. Only the element's own style counts, not the rules of a STYLE element.
        if (const GumboAttribute* style = findAttribute(node, "style");
            hiddenBy_ == nullptr && style != nullptr && setsTinyFont(style->value)) {
            const std::string text = textContent(node);
            // Named after the text, not the element around it (the keywords in the box's foot);
            // what it holds is hidden with it and not reported again.
            if (!trimAscii(text).empty()) {
                // The element's own offset is the fallback when no text node has a place in the
                // page.
                add(Construct::HiddenText, firstTextOffset(node).value_or(offset), shortText(text));
                hiddenBy_ = node;
            }
        }
        return true;
    }

    // Walks in page order with a stack, like visit, so deep nesting cannot exhaust the call stack.
    // Nodes of blanks alone have another type in the parser and are passed over, so the offset is
    // that of the first text with something in it.
    std::optional<std::size_t> firstTextOffset(const GumboNode* node) const {
        std::vector<const GumboNode*> pending = {node};
        while (!pending.empty()) {
            const GumboNode* current = pending.back();
            pending.pop_back();
            std::size_t offset = 0;
            if (current->type == GUMBO_NODE_TEXT && tree_.nodeOffset(current, offset))
                return offset;
            if (const GumboVector* children = childrenOf(current))
                for (unsigned i = children->length; i-- > 0;)
                    pending.push_back(static_cast<const GumboNode*>(children->data[i]));
        }
        return std::nullopt;
    }

    // Reports at most one finding per attribute from the chain below, the most serious kinds
    // first, and then looks at a style separately. For href="java&#9;script:x" the parser has
    // already decoded the tab, isScriptAddress skips it, and the link test is never reached.
    void attributes(const GumboNode* node, const std::string& name) {
        const GumboVector& list = node->v.element.attributes;
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
            const std::string_view attributeName = attribute->name;
            // Trimmed here, so the tests below see the value without the blanks around it.
            const std::string_view value = trimAscii(attribute->value);
            const std::size_t at = attributeOffset(attribute);
            if (isEventAttribute(attributeName))
                add(Construct::EventAttribute, at, shortText(attributeName));
            else if (isScriptAddress(value))
                add(Construct::Script, at, shortText(value));
            else if (isDataAddress(attributeName, value, name == "img" && attributeName == "src"))
                add(Construct::DataAddress, at, shortText(value));
            else if (attributeName == "href" && (name == "a" || name == "area"))
                link(value, at);
            else if (attributeName == "background" && name == "body")
                add(Construct::BodyBackground, at, shortText(value));
            else if (attributeName == "background" && isInsecureAddress(value))
                add(Construct::InsecurePicture, at, shortText(value));
            if (attributeName != "style")
                continue;
            // Reported apart from activeStyle, so one style attribute can give both findings.
            if (findNoCase(value, "progid:") != std::string::npos)
                add(Construct::GradientFilter, at, shortText(value));
            if (const std::optional<std::string> active = activeStyle(value))
                add(Construct::ActiveStyle, at, shortText(*active));
        }
    }

    // The tests do not overlap on the scheme: "https:" does not begin with "http:", because its
    // fifth character is "s" and not ":". An address such as "page.html" or "#top" passes none of
    // them and is not reported, as it stays on the site.
    void link(std::string_view address, std::size_t at) {
        if (isMessengerAddress(address))
            add(Construct::MessengerLink, at, shortText(address));
        else if (isInsecureAddress(address))
            add(Construct::InsecureLink, at, shortText(address), 0, addressHost(address));
        else if (const AddressStart start(address);
                 startsWithNoCase(start.text(), "https:") || isHostRelative(start.text()))
            add(Construct::ExternalLink, at, shortText(address), 0, addressHost(address));
        else if (isOtherSchemeAddress(address))
            add(Construct::ExternalLink, at, shortText(address)); // no host of the site's
    }

    void picture(const GumboNode* node, std::size_t offset) {
        const GumboAttribute* src = findAttribute(node, "src");
        // Without a SRC the address is empty and passes neither test below, so attributeOffset is
        // never given a null src.
        const std::string_view address = src != nullptr ? trimAscii(src->value) : "";
        if (isInsecureAddress(address))
            add(Construct::InsecurePicture, attributeOffset(src), shortText(address));
        else if (startsWithNoCase(AddressStart(address).text(), "https:") &&
                 !isAllegroPictureHost(addressHost(address)))
            add(Construct::ForeignPicture, attributeOffset(src), shortText(address));
        // Checked whatever the address is, so one picture can give two findings. The figure goes
        // into both the text and the amount, so that the amount can be compared without reading
        // the text back.
        if (const std::optional<std::size_t> width = pixelWidth(node))
            add(Construct::WidePicture, offset,
                std::to_string(*width) + " px: " + shortText(address), *width);
    }

    void meta(const GumboNode* node, std::size_t offset, const std::string& tag) {
        const std::optional<Construct> kind = metaConstruct(node);
        // metaConstruct returns KeywordsMeta only when a non-empty CONTENT exists, so the
        // attribute found here cannot be null. The keywords themselves are shown; the other kinds
        // show the tag.
        if (kind == Construct::KeywordsMeta)
            add(Construct::KeywordsMeta, offset, shortText(findAttribute(node, "content")->value));
        else if (kind)
            add(*kind, offset, tag);
    }

    // The rules of a STYLE element: those for the whole page, @import, the IE gradient filter
    // and CSS that runs code.
    void styleSheet(const GumboNode* node) {
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE)
                continue;
            // The original text is used because its bytes match the parser's input one to one. An
            // index in css plus start is then an input offset, which pageOffset turns into a place
            // in the page.
            const std::string_view css = pieceText(child->v.text.original_text);
            const unsigned start = child->v.text.start_pos.offset;
            if (const std::size_t import = findNoCase(css, "@import");
                import != std::string_view::npos)
                add(Construct::OutsideChange,
                    tree_.pageOffset(start + static_cast<unsigned>(import)),
                    shortText(css.substr(import, css.find(';', import) - import)));
            // Placed at the start of the text, because activeStyle works on a rewritten copy whose
            // positions no longer match the page.
            if (const std::optional<std::string> active = activeStyle(css))
                add(Construct::ActiveStyle, tree_.pageOffset(start), shortText(*active));
            for (std::size_t pos = 0; pos < css.size();) {
                const std::size_t open = css.find('{', pos);
                if (open == std::string_view::npos)
                    break;
                // The rules inside an at-rule (@media) hold for the page as well.
                if (selectorText(css.substr(pos, open - pos)).starts_with('@')) {
                    // Going on just behind the brace makes the rules inside be read as ordinary
                    // ones. For "@media screen { body { color: red } }" the first round stops
                    // after the outer brace, and the second finds the selector "body".
                    pos = open + 1;
                    continue;
                }
                std::size_t close = css.find('}', open);
                // An unclosed block runs to the end of the text, as in a browser.
                if (close == std::string_view::npos)
                    close = css.size();
                // Both offsets are still in the parser's input; rule converts them.
                rule(css.substr(pos, open - pos), css.substr(open + 1, close - open - 1),
                     start + static_cast<unsigned>(pos), start + static_cast<unsigned>(open + 1));
                pos = close + 1;
            }
        }
    }

    // Looks at one rule in two independent ways: whether its selectors reach the whole page, and
    // whether its block holds the gradient filter. One rule can give both findings.
    void rule(std::string_view selectors, std::string_view block, unsigned selectorAt,
              unsigned blockAt) {
        // Converted because the sources give their ranges in page bytes. In UTF-8 a Polish letter
        // takes two bytes, so any such letter before the block would shift the comparison.
        const std::size_t blockBegin = tree_.pageOffset(blockAt);
        const std::size_t blockEnd =
            tree_.pageOffset(blockAt + static_cast<unsigned>(block.size()));
        if (pageWide(selectors)) {
            // The rule's first value that comes from a field names it (the colour of BODY).
            std::size_t at = tree_.pageOffset(selectorAt);
            // blockEnd doubles as "none found". The sources need not be sorted, as the loop keeps
            // the smallest start inside the block; with none there, the finding stays at the
            // selectors.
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
        // Once the last rule inside "@media" has been read, the outer "}" stands before the next
        // selector. In " } p" everything up to that brace goes, and "p" is left.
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

    // One matching selector in the list is enough: "h1, a:hover" counts because of its second
    // part. The ends with a blank in "body " and "html " catch descendants such as "body td"
    // without taking a longer name for BODY.
    static bool pageWide(std::string_view text) {
        const std::string selectors = selectorText(text);
        // The comparison with <= lets the part after the last comma be read, even when it is
        // empty. The loop still ends, since pos then becomes size + 1.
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
    // Built from the sources and used by add for each finding.
    const FieldLookup fields_;
    std::vector<Occurrence> found_;
    const GumboNode* hiddenBy_ = nullptr; // the element whose tiny font hides what is inside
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
                // Leaves i on the entity's ";", and the loop's own step passes it. "&amp;nbsp;"
                // therefore gives "&nbsp;" as plain characters and is not decoded a second time.
                i += entity.name.size() - 1;
            }
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag) {
            const bool blank = isAsciiBlank(c);
            // A blank is kept only after a character that is not one, which joins runs and drops
            // blanks at the start.
            if (!blank || (!text.empty() && text.back() != ' '))
                text.push_back(blank ? ' ' : c);
        }
    }
    return shortText(cp1250ToUtf8(text));
}

// CSS as a browser reads it for the constructs below: lower case, without comments, escapes
// ("\65xpression", "\:") read.
std::string readCss(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 1;
            continue;
        }
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= css.size()) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            continue;
        }
        std::size_t digits = 0;
        unsigned value = 0;
        // An escape has at most six hexadecimal digits, so value stays within 0xFFFFFF. In
        // "\65xpression" the digits are 6 and 5, since "x" is not one; 0x65 is "e", and the word
        // reads "expression".
        while (digits < 6 && i + 1 + digits < css.size() &&
               std::isxdigit(static_cast<unsigned char>(css[i + 1 + digits])) != 0) {
            const char d = css[i + 1 + digits];
            value = value * 16 + static_cast<unsigned>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            ++digits;
        }
        if (digits == 0) {
            ++i; // "\x": the character itself
            // A backslash before a line break joins the two lines, so neither character is kept.
            if (css[i] != '\n')
                out.push_back(css[i] >= 'A' && css[i] <= 'Z' ? static_cast<char>(css[i] | 0x20)
                                                             : css[i]);
            continue;
        }
        i += digits;
        if (i + 1 < css.size() && isAsciiBlank(css[i + 1]))
            ++i; // one blank ends the escape
        // The names and schemes searched for are plain ASCII, so any other character only has to
        // be something that matches none of them.
        const char decoded = value < 0x80 ? static_cast<char>(value) : '?';
        out.push_back(decoded >= 'A' && decoded <= 'Z' ? static_cast<char>(decoded | 0x20)
                                                       : decoded);
    }
    return out;
}

} // namespace

// Expects the page the tree was parsed from and sources with offsets in that same page. The list
// is not sorted by offset: first the entry for the HTML itself, then the fields' contents, then
// the tree's findings and last those of the raw text.
std::vector<Occurrence> scanPage(std::string_view page, const HtmlTree& tree,
                                 const PageSources& sources) {
    std::vector<Occurrence> found;
    found.push_back({Construct::FreeHtml, PageField::WholePage, 0, "HTML", 0, {}});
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
    scanner.tricks(page);
    std::vector<Occurrence> elements = scanner.take();
    found.insert(found.end(), std::make_move_iterator(elements.begin()),
                 std::make_move_iterator(elements.end()));
    return found;
}

// Expects a lower-case name, as tagName gives it. Scanner::element does not look inside an element
// for which this returns a value.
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

// HTTP-EQUIV is judged first, and a value that is not listed here falls through to NAME. Keywords
// without content give no finding, and Scanner::meta relies on that.
std::optional<Construct> metaConstruct(const GumboNode* meta) {
    static constexpr std::array<std::string_view, 4> transitions = {"page-enter", "page-exit",
                                                                    "site-enter", "site-exit"};
    if (const GumboAttribute* equiv = findAttribute(meta, "http-equiv")) {
        const std::string kind = lowerAscii(trimAscii(equiv->value));
        if (std::find(transitions.begin(), transitions.end(), kind) != transitions.end())
            return Construct::TransitionMeta;
        if (kind == "refresh")
            return Construct::Refresh;
    }
    const GumboAttribute* name = findAttribute(meta, "name");
    const GumboAttribute* content = findAttribute(meta, "content");
    if (name != nullptr && lowerAscii(trimAscii(name->value)) == "keywords" && content != nullptr &&
        !trimAscii(content->value).empty())
        return Construct::KeywordsMeta;
    return std::nullopt;
}

bool isShadowRoot(const GumboNode* templateNode) {
    // "shadowroot" is the attribute's earlier name, still read by some browsers.
    return findAttribute(templateNode, "shadowrootmode") != nullptr ||
           findAttribute(templateNode, "shadowroot") != nullptr;
}

// An animation that sets HREF can give a link a script address after the page has loaded, when no
// HREF in the markup shows it. That is why Scanner::element reports it as a script.
bool animatesAddress(const GumboNode* element, std::string_view name) {
    if (name != "animate" && name != "set")
        return false;
    const GumboAttribute* target = findAttribute(element, "attributename");
    if (target == nullptr)
        return false;
    const std::string attribute = lowerAscii(trimAscii(target->value));
    return attribute == "href" || attribute == "xlink:href";
}

// Any name longer than "on" that begins with it counts, so handlers need no list and new ones are
// covered too.
bool isEventAttribute(std::string_view name) {
    return name.size() > 2 && startsWithNoCase(name, "on");
}

bool isInsecureAddress(std::string_view address) {
    // "http:" followed by anything is read as an http address ("http:\\x.pl", "http:x.pl").
    return startsWithNoCase(AddressStart(address).text(), "http:");
}

bool isScriptAddress(std::string_view address) {
    const AddressStart read(address);
    return startsWithNoCase(read.text(), "javascript:") ||
           startsWithNoCase(read.text(), "vbscript:");
}

bool isMessengerAddress(std::string_view address) {
    return startsWithNoCase(AddressStart(address).text(), "gg:");
}

bool isDataAddress(std::string_view attributeName, std::string_view address, bool pictureSource) {
    static constexpr std::array<std::string_view, 12> addressAttributes = {
        "href",   "src",    "action",     "formaction", "data",     "xlink:href",
        "poster", "srcset", "background", "codebase",   "longdesc", "dynsrc"};
    // The attribute's name is checked first, so a text such as alt="data: 5" is not taken for an
    // address.
    if (std::none_of(
            addressAttributes.begin(), addressAttributes.end(),
            [attributeName](std::string_view name) { return equalsNoCase(attributeName, name); }))
        return false;
    const AddressStart read(address);
    if (!startsWithNoCase(read.text(), "data:"))
        return false;
    // Only the SRC of a picture may hold image data. The same "data:image/png" in a HREF is
    // reported.
    return !(pictureSource && startsWithNoCase(read.text(), "data:image/"));
}

// Reads the whole address, since a scheme may be longer than the 16 characters AddressStart holds.
// "mailto:x" gives true; "page?x=a:b" gives false, because "?" cannot be part of a scheme.
bool isOtherSchemeAddress(std::string_view address) {
    const std::string read = lowerAscii(browserAddress(address));
    const std::size_t colon = read.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(read[0])))
        return false;
    // A scheme is letters, digits, "+", "-" and "." before the colon; "a/b:c" is a path.
    const std::string_view scheme = std::string_view(read).substr(0, colon);
    if (scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") !=
        std::string_view::npos)
        return false;
    return scheme != "http" && scheme != "https";
}

std::string addressHost(std::string_view address) {
    const std::string read = browserAddress(address);
    std::size_t start = 0;
    if (startsWithNoCase(read, "http:"))
        start = 5;
    else if (startsWithNoCase(read, "https:"))
        start = 6;
    else if (!isHostRelative(read))
        return {};
    start = std::min(read.find_first_not_of("/\\", start), read.size());
    // The authority ends at the path, the query or the fragment; a browser reads a backslash as
    // "/" in a web address.
    const std::size_t end = std::min(read.find_first_of("/\\?#", start), read.size());
    std::string host = lowerAscii(std::string_view(read).substr(start, end - start));
    // "user:password@host:port": the user part ends at the last "@".
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    if (host.starts_with('[')) {
        // The colons inside an IPv6 address are not a port, so "[::1]:80" is cut after the
        // bracket. Without a "]" npos + 1 wraps to 0, and the host becomes empty.
        host.erase(std::min(host.find(']') + 1, host.size()));
    } else if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        // Must come after the user part is removed, or the colon in "user:password@" would be
        // taken for the port's.
        host.erase(colon);
    }
    while (host.ends_with('.')) // "ebay.com." is ebay.com
        host.pop_back();
    return host;
}

namespace {

// The number at the start of `text` and what follows it, e.g. "1pt" -> 1, "pt".
std::optional<double> leadingNumber(std::string_view text, std::string_view& unit) {
    // A sign is not accepted, so "-5px" gives nullopt, and so does a lone ".", which from_chars
    // rejects. The unit is set only when a number is returned.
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

// "name ... (" or "name ... :" in read CSS, the name standing alone.
std::size_t findCall(const std::string& css, std::string_view name, char follows) {
    for (std::size_t at = css.find(name); at != std::string::npos; at = css.find(name, at + 1)) {
        // Only the character before the name decides whether it stands alone: "scroll-behavior:"
        // is not "behavior:". Blanks may stand between the name and the expected character.
        const bool alone = at == 0 || !(std::isalnum(static_cast<unsigned char>(css[at - 1])) ||
                                        css[at - 1] == '-' || css[at - 1] == '_');
        std::size_t next = at + name.size();
        while (next < css.size() && isAsciiBlank(css[next]))
            ++next;
        if (alone && next < css.size() && css[next] == follows)
            return at;
    }
    return std::string::npos;
}

} // namespace

namespace {

// Where each url(...) of CSS read by readCss begins (the "url") and where its argument does, its
// blanks and opening quote passed over.
std::vector<std::pair<std::size_t, std::size_t>> urlArguments(const std::string& read) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t at = read.find("url"); at != std::string::npos;
         at = read.find("url", at + 3)) {
        std::size_t open = at + 3;
        while (open < read.size() && isAsciiBlank(read[open]))
            ++open;
        if (open >= read.size() || read[open] != '(')
            continue;
        ++open;
        while (open < read.size() &&
               (isAsciiBlank(read[open]) || read[open] == '"' || read[open] == '\''))
            ++open;
        found.emplace_back(at, open);
    }
    return found;
}

} // namespace

// Returns up to 40 characters of the CSS from the first match on, in its rewritten form: lower
// case, escapes decoded. Properties that run code are looked for before script addresses inside
// url().
std::optional<std::string> activeStyle(std::string_view css) {
    const std::string read = readCss(css);
    const auto piece = [&read](std::size_t at) {
        return read.substr(at, std::min<std::size_t>(40, read.size() - at));
    };
    for (const auto& [name, follows] : {std::pair<std::string_view, char>{"expression", '('},
                                        {"behavior", ':'},
                                        {"-moz-binding", ':'}})
        if (const std::size_t at = findCall(read, name, follows); at != std::string::npos)
            return piece(at);
    for (const auto& [at, open] : urlArguments(read)) {
        // Going through AddressStart drops tabs and line breaks inside the scheme here too. The
        // text is already lower case, so plain comparisons are enough.
        const AddressStart start(std::string_view(read).substr(open));
        const std::string_view address = start.text();
        if (address.starts_with("javascript:") || address.starts_with("vbscript:") ||
            (address.starts_with("data:") && !address.starts_with("data:image/")))
            return piece(at);
    }
    return std::nullopt;
}

bool setsTinyFont(std::string_view style) {
    const std::optional<std::string_view> size = cssDeclaration(style, "font-size");
    if (!size)
        return false;
    std::string_view unit;
    const std::optional<double> value = leadingNumber(*size, unit);
    // Only the first two letters are compared, so "1pt !important" still has the unit "pt". With
    // no unit the result is empty, and only a size of 0 then counts: "1.5px" is tiny, while "2px"
    // and "0.5em" are not.
    const std::string lowerUnit = lowerAscii(unit.substr(0, 2));
    // A size of 0 needs no unit.
    return value && (*value == 0 || (*value < 2 && (lowerUnit == "pt" || lowerUnit == "px")));
}

namespace {

// Each of these names may be a declaration in a style or an SVG attribute of its own, such as
// fill="url(...)". loadsExternalResource uses the one list for both.
constexpr std::array<std::string_view, 8> ResourceProperties = {
    "clip-path", "filter", "mask", "marker-start", "marker-mid", "marker-end", "fill", "stroke"};

// url() of another document (not "#id", an element of the page itself) in a property's value.
bool externalUrl(std::string_view value) {
    const std::string read = readCss(value);
    for (const auto& [at, open] : urlArguments(read))
        if (open < read.size() && read[open] != '#' && read[open] != ')')
            return true;
    return false;
}

} // namespace

// A style is split into its declarations first, so a url() in a property outside the list, such as
// a background picture, does not count.
bool loadsExternalResource(std::string_view attributeName, std::string_view value) {
    if (equalsNoCase(attributeName, "style"))
        return std::any_of(ResourceProperties.begin(), ResourceProperties.end(),
                           [value](std::string_view property) {
                               const std::optional<std::string_view> declared =
                                   cssDeclaration(value, property);
                               return declared && externalUrl(*declared);
                           });
    return std::any_of(ResourceProperties.begin(), ResourceProperties.end(),
                       [attributeName](std::string_view property) {
                           return equalsNoCase(attributeName, property);
                       }) &&
           externalUrl(value);
}

// VIDEO and AUDIO are reported by their tag whatever their attributes say. For other elements the
// first matching attribute is enough, so each element gives at most one such finding.
std::optional<std::string> externalResource(const GumboNode* element, std::string_view name) {
    if (name == "video" || name == "audio")
        return shortText(pieceText(element->v.element.original_tag));
    const GumboVector& list = element->v.element.attributes;
    for (unsigned i = 0; i < list.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
        if (loadsExternalResource(attribute->name, attribute->value))
            return shortText(attribute->value);
    }
    return std::nullopt;
}

// The WIDTH attribute goes first; if it is not in pixels, as with "50%", the inline style is
// tried. "600" and "600px" both give 600, and a fraction is cut off.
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
        if (const std::optional<std::string_view> width = cssDeclaration(style->value, "width")) {
            const std::optional<double> value = leadingNumber(*width, unit);
            // Unlike the attribute, a style's width needs its unit. Comparing two letters leaves
            // room for "!important" after it.
            if (value && lowerAscii(unit.substr(0, 2)) == "px")
                return pixels(*value);
        }
    return std::nullopt;
}

} // namespace targomat
