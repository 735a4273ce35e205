// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/EbayPage.h"

#include "generator/Templates.h"
#include "marketplace/ComplianceRules.h"
#include "marketplace/HtmlLexer.h"
#include "marketplace/HtmlTree.h"
#include "marketplace/PageScan.h"
#include "model/Cp1250.h"
#include "model/Text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace targomat {

namespace {

// Elements whose insides never show on a page of today (a browser with plug-ins and frames
// shows neither NOEMBED nor NOFRAMES).
bool isHeadElement(std::string_view name) {
    static constexpr std::array<std::string_view, 9> names = {
        "style", "meta", "head", "title", "link", "noscript", "base", "noembed", "noframes"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose text shows as it is written, tags included: written as PRE with the text
// escaped, which shows the same (the text of XMP and PLAINTEXT cannot be escaped in place).
bool isLiteralTextElement(std::string_view name) {
    return name == "xmp" || name == "plaintext";
}

// Elements that HTML parsers read in different ways: raw-text elements inside SVG or MathML,
// MathML's glyphs, NOSCRIPT holding markup (raw text with scripts on, markup without).
bool isParserTrick(const GumboNode* node, std::string_view name) {
    if (name == "mglyph" || name == "malignmark")
        return true;
    if (name == "noscript") {
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT ||
                (child->type == GUMBO_NODE_TEXT &&
                 std::string_view(child->v.text.text).find('<') != std::string_view::npos))
                return true;
        }
        return false;
    }
    return node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML && isRawTextElement(name);
}

bool isVoidElement(std::string_view name) {
    static constexpr std::array<std::string_view, 13> names = {
        "area",  "base", "br",   "col",   "embed",  "hr", "img",
        "input", "link", "meta", "param", "source", "wbr"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Text for HTML (UTF-8 in, Windows-1250 out), with the characters that would start markup
// written as references, appended to `out`. The text between them is converted piece by piece:
// they are whole characters, so no piece ends inside one.
void appendEscaped(std::string& out, std::string_view utf8, bool attribute) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        std::string_view reference;
        if (c == '&')
            reference = "&amp;";
        else if (c == '<')
            reference = "&lt;";
        else if (c == '>')
            reference = "&gt;";
        else if (c == '"' && attribute)
            reference = "&quot;";
        else if (c == '\xC2' && i + 1 < utf8.size() && utf8[i + 1] == '\xA0')
            reference = "&nbsp;";
        else
            continue;
        appendUtf8AsCp1250(out, utf8.substr(from, i - from));
        out += reference;
        if (c == '\xC2')
            ++i;
        from = i + 1;
    }
    appendUtf8AsCp1250(out, utf8.substr(from));
}

std::string escaped(std::string_view utf8, bool attribute) {
    std::string text;
    appendEscaped(text, utf8, attribute);
    return text;
}

// A colour from the form as CSS takes it: a name, "#hex" or a function such as rgb(...). Anything
// else (a ";", a ":", an address) would write more than a colour into the page's styles.
std::optional<std::string> cssColour(std::string_view cp1250) {
    const std::string value(trimAscii(cp1250));
    constexpr std::string_view Allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789#(),.% -";
    if (value.empty() || value.find_first_not_of(Allowed) != std::string::npos ||
        activeStyle("color: " + value))
        return std::nullopt;
    return value;
}

// "property: value" as CSS reads it, with nothing in the value that could end the declaration,
// the rule or the attribute, or run anything; the property's name in lower case, or nullopt.
std::optional<std::string> plainDeclaration(std::string_view one) {
    const std::size_t colon = one.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string property = lowerAscii(trimAscii(one.substr(0, colon)));
    const std::string_view value = trimAscii(one.substr(colon + 1));
    const auto nameCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    };
    const bool named = !property.empty() && !(property[0] >= '0' && property[0] <= '9') &&
                       std::all_of(property.begin(), property.end(), nameCharacter);
    const bool plainValue =
        !value.empty() && value.find("/*") == std::string_view::npos &&
        std::none_of(value.begin(), value.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                   std::string_view("\"'\\<>{}").find(c) != std::string_view::npos;
        });
    if (!named || !plainValue || activeStyle(one) || isScriptAddress(one) || isScriptAddress(value))
        return std::nullopt;
    return property;
}

// An inline style with its width and height left out and a relative width instead, never wider
// than eBay allows. Only declarations read whole and judged safe are kept: a piece the rewrite
// could not read would otherwise move to the front of the style, where a browser may read it as
// something else.
std::string relativeWidth(std::string_view style) {
    std::string kept;
    for (std::size_t pos = 0; pos <= style.size();) {
        std::size_t end = style.find(';', pos);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string_view one = trimAscii(style.substr(pos, end - pos));
        const std::optional<std::string> property = plainDeclaration(one);
        if (property && *property != "width" && *property != "height") {
            kept += one;
            kept += "; ";
        }
        pos = end + 1;
    }
    return kept + "width: 100%; max-width: " + std::to_string(EbayWidestPicture) +
           "px; height: auto";
}

class EbayWriter {
public:
    EbayWriter(const HtmlTree& tree, const PageSources& sources, const AuctionProject& project)
        : tree_(tree), fields_(sources), project_(project) {}
    EbayPage write(const GumboNode* head, const GumboNode* body) {
        // The parser puts the page's first META, SCRIPT and STYLE elements in the head; none of
        // them is written, but each is reported.
        if (head != nullptr)
            writeChildren(head, PageField::WholePage);
        out_.clear();
        sourcesOut_.clear();
        // The page's background colour and picture, once on the page's own outer element.
        const std::size_t begin = out_.size();
        std::string style;
        if (const std::optional<std::string> colour = cssColour(project_.backgroundColor))
            style = "background-color: " + *colour + ";";
        if (const GumboAttribute* picture = findAttribute(body, "background")) {
            const std::string_view address = trimAscii(picture->value);
            if (isInsecureAddress(address) || isScriptAddress(address) || address.empty() ||
                isDataAddress("background", address, true)) {
                leave(PageField::BackgroundImage, Construct::BodyBackground, address);
            } else {
                std::string quoted(address);
                for (std::size_t at = quoted.find('\''); at != std::string::npos;
                     at = quoted.find('\'', at))
                    quoted.replace(at, 1, "%27"); // the CSS string is in single quotes
                style += " background-image: url('" + escaped(quoted, true) + "');";
            }
        }
        out_ += "<div style=\"" + style + "\">";
        sourcesOut_.push_back({begin, out_.size(), PageField::BackgroundColor});
        writeChildren(body, PageField::WholePage);
        out_ += "</div>";
        EbayPage page;
        page.page = std::move(out_);
        page.sources = std::move(sourcesOut_);
        page.leftOut = std::move(leftOut_);
        return page;
    }

private:
    PageField fieldOf(const GumboNode* node, PageField parent) const {
        std::size_t offset = 0;
        return tree_.nodeOffset(node, offset) ? fields_.at(offset) : parent;
    }

    // One entry per box, kind and text: the same picture again and again is counted, while
    // different addresses stay apart (a count beside the first would claim they are all it).
    void leave(PageField field, Construct construct, std::string_view utf8What) {
        std::string what = shortText(utf8What);
        for (LeftOut& left : leftOut_)
            if (left.field == field && left.construct == construct && left.what == what) {
                ++left.count;
                return;
            }
        leftOut_.push_back({field, construct, std::move(what), 1});
    }

    // A node still to be written, or (without a node) the end of an element whose children are
    // written: its end tag and its range.
    struct Pending {
        const GumboNode* node;
        PageField parent;
        PageField field = PageField::WholePage;
        std::size_t begin = 0;
        std::string endTag;
    };

    // Writes the node's children. A stack instead of recursion: a page nested a hundred thousand
    // deep must not overflow the call stack.
    void writeChildren(const GumboNode* node, PageField field) {
        children(node, field);
        while (!pending_.empty()) {
            Pending next = std::move(pending_.back());
            pending_.pop_back();
            if (next.node != nullptr) {
                writeNode(next.node, next.parent);
                continue;
            }
            out_ += next.endTag;
            if (next.field != next.parent && out_.size() > next.begin)
                sourcesOut_.push_back({next.begin, out_.size(), next.field});
        }
    }

    // The children are written after what is pending now, before the end of their parent.
    void children(const GumboNode* node, PageField field) {
        const GumboVector& list = node->v.element.children;
        for (unsigned i = list.length; i-- > 0;)
            pending_.push_back({static_cast<const GumboNode*>(list.data[i]), field, field, 0, {}});
    }

    void writeNode(const GumboNode* node, PageField parent) {
        const PageField field = fieldOf(node, parent);
        end_ = pending_.size();
        pending_.push_back({nullptr, parent, field, out_.size(), {}});
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
            appendEscaped(out_, node->v.text.text, false);
        else if (node->type == GUMBO_NODE_ELEMENT)
            element(node, field);
        else if (node->type == GUMBO_NODE_TEMPLATE && isShadowRoot(node))
            leave(field, Construct::ShadowRoot, pieceText(node->v.element.original_tag));
        // A TEMPLATE's content is not shown (but a shadow root's, left out above).
    }

    void element(const GumboNode* node, PageField field) {
        const std::string name = tagName(node);
        const std::string_view tag = pieceText(node->v.element.original_tag);
        if (const std::optional<Construct> active = activeElement(name)) {
            leave(field, *active, tag);
            return;
        }
        if (isParserTrick(node, name)) {
            leave(field, Construct::ParserTrick, tag);
            return;
        }
        if (animatesAddress(node, name)) {
            leave(field, Construct::Script, tag);
            return;
        }
        if (name == "video" || name == "audio") { // with its fallback: eBay shows neither
            leave(field, Construct::ExternalResource, tag);
            return;
        }
        if (isHeadElement(name)) {
            if (name == "style")
                styleSheet(node, field, tag);
            else if (name == "link" || name == "base")
                leave(field, Construct::OutsideChange, tag);
            else if (name == "meta")
                if (const std::optional<Construct> meta = metaConstruct(node))
                    leave(field, *meta, tag);
            return;
        }
        const GumboAttribute* style = findAttribute(node, "style");
        if (style != nullptr && setsTinyFont(style->value) &&
            !trimAscii(textContent(node)).empty()) {
            // Named after the text, not the element around it (the keywords in the box's foot).
            const GumboVector& inside = node->v.element.children;
            const PageField textField =
                inside.length > 0 ? fieldOf(static_cast<const GumboNode*>(inside.data[0]), field)
                                  : field;
            leave(textField, Construct::HiddenText, textContent(node));
            return;
        }
        const bool madeUp = node->v.element.original_tag.length == 0;
        if (madeUp || name == "html" || name == "body") {
            children(node, field);
            return;
        }
        if (name == "img" && !picture(node, field))
            return;
        if (name == "a" && !link(node, field)) {
            children(node, field); // the text stays, the link goes
            return;
        }
        const std::string written = isLiteralTextElement(name) ? "pre" : name;
        out_ += "<" + written;
        attributes(node, name, field);
        out_ += ">";
        if (isVoidElement(name))
            return;
        pending_[end_].endTag = "</" + written + ">";
        children(node, field);
    }

    // A STYLE element is left out; what it did beyond the page's style is named too.
    void styleSheet(const GumboNode* node, PageField field, std::string_view tag) {
        leave(field, Construct::PageStyle, tag);
        const std::string css = textContent(node);
        if (const std::size_t import = findNoCase(css, "@import"); import != std::string::npos)
            leave(field, Construct::OutsideChange,
                  css.substr(import, css.find(';', import) - import));
        if (const std::optional<std::string> active = activeStyle(css))
            leave(field, Construct::ActiveStyle, *active);
    }

    // False when the picture is left out.
    bool picture(const GumboNode* node, PageField field) {
        const GumboAttribute* src = findAttribute(node, "src");
        const std::string_view address = src != nullptr ? trimAscii(src->value) : "";
        if (isInsecureAddress(address) || isScriptAddress(address)) {
            leave(field, Construct::InsecurePicture, address);
            return false;
        }
        if (isDataAddress("src", address, true)) {
            leave(field, Construct::DataAddress, address);
            return false;
        }
        return true;
    }

    // False when the link is left out.
    bool link(const GumboNode* node, PageField field) {
        const GumboAttribute* href = findAttribute(node, "href");
        const std::string_view address = href != nullptr ? trimAscii(href->value) : "";
        if (isMessengerAddress(address))
            leave(field, Construct::MessengerLink, address);
        else if (isInsecureAddress(address))
            leave(field, Construct::InsecureLink, address);
        else if (isScriptAddress(address))
            leave(field, Construct::Script, address);
        else if (isDataAddress("href", address, false))
            leave(field, Construct::DataAddress, address);
        else
            return true;
        return false;
    }

    void attributes(const GumboNode* node, const std::string& name, PageField field) {
        const bool widePicture = name == "img" && pixelWidth(node).value_or(0) > EbayWidestPicture;
        bool styled = false;
        const GumboVector& list = node->v.element.attributes;
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
            const std::string_view attributeName = attribute->name;
            std::string value = attribute->value;
            if (isEventAttribute(attributeName)) {
                leave(field, Construct::EventAttribute, attributeName);
                continue;
            }
            if (isScriptAddress(value)) {
                leave(field, Construct::Script, value);
                continue;
            }
            if (attributeName == "background" && isInsecureAddress(value)) {
                leave(field, Construct::InsecurePicture, value);
                continue;
            }
            if (isDataAddress(attributeName, value, name == "img" && attributeName == "src")) {
                leave(field, Construct::DataAddress, value);
                continue;
            }
            if (attributeName == "style") {
                if (const std::optional<std::string> active = activeStyle(value)) {
                    leave(field, Construct::ActiveStyle, *active);
                    continue;
                }
            }
            if (loadsExternalResource(attributeName, value)) {
                leave(field, Construct::ExternalResource, value);
                continue;
            }
            // The width goes into the style (relative, capped); a height would stretch it.
            if (widePicture && (attributeName == "height" || attributeName == "width"))
                continue;
            if (widePicture && attributeName == "style") {
                value = relativeWidth(value);
                styled = true;
            }
            if (name == "a" && attributeName == "style") {
                value.insert(0, linkColour());
                styled = true;
            }
            out_ += ' ';
            out_ += attributeName;
            out_ += "=\"";
            appendEscaped(out_, value, true);
            out_ += '"';
        }
        if (name == "a" && !styled)
            out_ += " style=\"" + escaped(linkColour(), true) + "\"";
        if (widePicture && !styled)
            out_ += " style=\"" + relativeWidth({}) + "\"";
    }

    // The colour the page's style gave to links, written on each link instead.
    std::string linkColour() const {
        const std::optional<std::string> colour = cssColour(project_.activeLinkColor);
        return colour ? "color: " + *colour + "; " : std::string();
    }

    const HtmlTree& tree_;
    const FieldLookup fields_;
    const AuctionProject& project_;
    std::string out_;
    PageSources sourcesOut_;
    std::vector<LeftOut> leftOut_;
    std::vector<Pending> pending_;
    std::size_t end_ = 0; // where the end of the node being written waits in pending_
};

// The HEAD or BODY that the parser always makes.
const GumboNode* part(const HtmlTree& tree, GumboTag tag) {
    const GumboVector& children = tree.root()->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

} // namespace

EbayPage ebayPageOf(const HtmlTree& tree, const PageSources& sources,
                    const AuctionProject& project) {
    const GumboNode* body = part(tree, GUMBO_TAG_BODY);
    return EbayWriter(tree, sources, project)
        .write(part(tree, GUMBO_TAG_HEAD), body != nullptr ? body : tree.root());
}

EbayPage generateEbayPage(const AuctionProject& project, const GeneratorSettings& settings) {
    GeneratedPage run = generatePage(project, settings);
    if (!run.page)
        return {std::nullopt, std::move(run.messages), {}, {}};
    if (const std::optional<HtmlRefusal> refusal = htmlRefusal(*run.page)) {
        // The box where the bound is passed, when it is one.
        const PageField box = fieldAt(run.sources, refusal->offset);
        const std::string where = box == PageField::WholePage
                                      ? ""
                                      : "pole \"" + std::string(fieldCaptionUtf8(box)) + "\": ";
        run.messages.push_back(
            {utf8ToCp1250("Nie utworzono wersji dla eBay: " + where + refusalText(*refusal) + "."),
             templates::informationTitle()});
        return {std::nullopt, std::move(run.messages), {}, {}};
    }
    const HtmlTree tree(*run.page);
    EbayPage page = ebayPageOf(tree, run.sources, project);
    page.messages = std::move(run.messages);
    return page;
}

} // namespace targomat
