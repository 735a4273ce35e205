// SPDX-License-Identifier: GPL-3.0-or-later
// A project's form turned into Allegro's sections description. The free HTML of the description
// is parsed by gumbo, an implementation of the browsers' parsing algorithm, so that unclosed,
// stray and misnested tags give the text a browser shows; that text is then rewritten in the
// subset Allegro takes.

#include "marketplace/AllegroDescription.h"
#include "marketplace/AllegroRules.h"
#include "marketplace/Figures.h"
#include "marketplace/HtmlTree.h"

#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "generator/Templates.h"
#include "model/Cp1250.h"
#include "model/Enumerations.h"
#include "model/Text.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace targomat::allegro {
namespace {

// These titles are used twice: in the finding that tells the user where a value went, and as the
// title of the tab in the result. Keeping one constant for both makes the two agree.
constexpr const char* SellerTab = "O sprzedającym";
constexpr const char* DeliveryTab = "Dostawa i płatność";
constexpr const char* ReturnsTab = "Zwroty / Reklamacje / Gwarancja";
constexpr const char* SheetName = "\"Pozostałe zakładki\"";

Finding finding(PageField field, std::string text) {
    return {field, std::move(text)};
}

const char* attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found == nullptr ? nullptr : found->value;
}

// The text editor writes bold as style="font-weight: 700"; a browser shows that as bold.
bool hasBoldStyle(const GumboElement& element) {
    const char* style = attribute(element, "style");
    if (style == nullptr)
        return false;
    const std::optional<std::string_view> weight = cssDeclaration(style, "font-weight");
    if (!weight)
        return false;
    // Whatever follows an exclamation mark is cut before comparing, so "700 !important" is
    // compared as "700". Without the mark find gives npos and substr keeps the whole value.
    const std::string value = lowerAscii(trimAscii(weight->substr(0, weight->find('!'))));
    return value == "bold" || value == "bolder" || value == "600" || value == "700" ||
           value == "800" || value == "900";
}

// What the walk asks of an element, looked up once per element by its name.
enum ElementTrait : unsigned {
    Hidden = 1,         // its content is not shown as text
    Block = 2,          // stands on lines of its own
    Kept = 4,           // keeps its meaning in Allegro's subset; every other one is formatting
    TablePart = 8,      // replaced by its rows' text
    Heading = 16,       // h1..h6
    MinorHeading = 32,  // h3..h6: bold paragraphs
    ListElement = 64,   // its items are list items
    Preformatted = 128, // keeps its line breaks
};

unsigned elementTraits(std::string_view name) {
    static const std::unordered_map<std::string_view, unsigned> traits = [] {
        std::unordered_map<std::string_view, unsigned> all;
        const auto mark = [&all](unsigned trait, std::initializer_list<std::string_view> names) {
            for (std::string_view n : names)
                all[n] |= trait;
        };
        mark(Hidden,
             {"script", "style", "template", "title", "noscript", "head", "meta", "link", "base",
              "iframe", "noframes", "noembed", "param", "object", "embed", "applet"});
        mark(Block,
             {"address",  "article",    "aside",  "blockquote", "body",    "caption",  "center",
              "dd",       "details",    "dialog", "dir",        "div",     "dl",       "dt",
              "fieldset", "figcaption", "figure", "footer",     "form",    "frameset", "h1",
              "h2",       "h3",         "h4",     "h5",         "h6",      "header",   "hgroup",
              "hr",       "html",       "legend", "li",         "listing", "main",     "menu",
              "nav",      "ol",         "p",      "plaintext",  "pre",     "section",  "summary",
              "table",    "tbody",      "td",     "tfoot",      "th",      "thead",    "tr",
              "ul",       "xmp",        "option", "optgroup",   "select",  "textarea"});
        mark(Kept, {"p", "b", "strong", "br", "ul", "ol", "li", "h1", "h2", "img", "html", "body",
                    "galeria"});
        mark(TablePart,
             {"table", "caption", "colgroup", "col", "thead", "tbody", "tfoot", "tr", "td", "th"});
        mark(Heading, {"h1", "h2", "h3", "h4", "h5", "h6"});
        mark(MinorHeading, {"h3", "h4", "h5", "h6"});
        mark(ListElement, {"ul", "ol", "dir", "menu"});
        mark(Preformatted, {"pre", "listing", "xmp", "plaintext", "textarea"});
        return all;
    }();
    const auto found = traits.find(name);
    return found == traits.end() ? 0 : found->second;
}

// Quotes are left alone because the result is used only as element text, not inside attribute
// values. Working byte by byte is fine for UTF-8, since the bytes of a multibyte character are
// never equal to these three ASCII signs.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

// BoldParagraph is an ordinary paragraph whose whole text is bold. It stands for h3 to h6, and for
// any heading inside a list item.
enum class BlockKind { Paragraph, Heading1, Heading2, BoldParagraph };

// What a description shows, in order: TEXT blocks and pictures.
struct Unit {
    bool image = false;
    std::string value; // HTML of consecutive blocks, or the picture's address
};

// Characters that show nothing but a replacement mark: C0 and C1 controls (the five bytes
// Windows-1250 leaves unassigned come through as C1 controls) and U+FFFD itself. Returns the
// length of such a character at `i`, 0 for any other.
std::size_t unshownCharacter(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && !isAsciiBlank(static_cast<char>(c))) || c == 0x7F)
        return 1;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
        return 2;
    if (text.substr(i, 3) == "\xEF\xBF\xBD")
        return 3;
    return 0;
}

// A byte the builder only copies, whatever comes before it: not a blank or control character,
// not one escaped, not the first byte of a no-break space, a C1 control or U+FFFD.
bool isPlainByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F && c != '&' && c != '<' && c != '>' && byte != 0xC2 &&
           byte != 0xEF;
}

// Builds blocks from the text and structure of a parsed HTML tree. With `plain` the same walk
// gives plain text (one line per paragraph) for the sheet of the other tabs.
class BlockBuilder {
public:
    struct Options {
        bool plain = false;
        bool listMarks = false;  // in plain text, each list item starts with "- " or "1. "
        bool blankLines = false; // in plain text, a line break on an empty line keeps the line
    };
    explicit BlockBuilder(Options options) : options_(options) {}

    // Inline text, whitespace collapsed as a browser collapses it.
    void text(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (const std::size_t unshown = unshownCharacter(text, i); unshown > 0) {
                droppedCharacters_ = true;
                i += unshown - 1;
                continue;
            }
            const char c = text[i];
            if (c == '\n' && preDepth_ > 0) {
                endParagraph();
                continue;
            }
            if (isAsciiBlank(c)) {
                spacePending_ = started_;
                continue;
            }
            // A visible character (or the start of one, for UTF-8 sequences).
            const bool noBreakSpace = c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0';
            if (!started_) {
                started_ = true;
                kind_ = currentKind();
            }
            // A blank between a bold run and plain text stays outside the <b>.
            const bool bold = wantsBold();
            if (!bold)
                setBold(false);
            if (!separator_.empty()) {
                paragraph_ += separator_;
                plainParagraph_ += separator_;
                separator_.clear();
                spacePending_ = false;
            }
            if (spacePending_) {
                paragraph_ += ' ';
                plainParagraph_ += ' ';
                spacePending_ = false;
            }
            // A no-break space alone never opens a bold run: <b>&nbsp;</b> counts as empty.
            if (!noBreakSpace)
                setBold(bold);
            if (noBreakSpace) {
                paragraph_ += "\xC2\xA0";
                plainParagraph_ += ' ';
                ++i;
                continue;
            }
            visible_ = true;
            plainParagraph_ += c;
            if (options_.plain)
                paragraph_ += c;
            else
                appendEscaped(paragraph_, std::string_view(&text[i], 1));
            // The plain bytes after it change nothing but the text: taken in one piece.
            std::size_t end = i + 1;
            while (end < text.size() && isPlainByte(text[end]))
                ++end;
            const std::string_view run = text.substr(i + 1, end - i - 1);
            plainParagraph_ += run;
            paragraph_ += run;
            i = end - 1;
        }
    }

    // The end of a block. Inside a table row the cells' blocks only part words: the row is one
    // paragraph.
    void endParagraph() {
        if (inRow_) {
            spacePending_ = spacePending_ || started_;
            return;
        }
        setBold(false);
        if (visible_) {
            paragraphs_.push_back(plainParagraph_);
            if (tableWantsName_) {
                tableNames_.back() = plainParagraph_;
                tableWantsName_ = false;
            }
            if (listDepth_ > 0) {
                itemParagraphs_.push_back(std::move(paragraph_));
            } else if (options_.plain) {
                addText(paragraph_ + "\n");
            } else {
                const char* tag = kind_ == BlockKind::Heading1   ? "h1"
                                  : kind_ == BlockKind::Heading2 ? "h2"
                                                                 : "p";
                addText(std::string("<") + tag + ">" + paragraph_ + "</" + tag + ">");
            }
        }
        paragraph_.clear();
        plainParagraph_.clear();
        separator_.clear();
        started_ = visible_ = spacePending_ = false;
    }

    // <br>: in plain text with blank lines kept, a break on an empty line is a line of its own.
    void lineBreak() {
        if (options_.plain && options_.blankLines && !inRow_ && !visible_ && listDepth_ == 0 &&
            !units_.empty())
            addText("\n");
        endParagraph();
    }

    void enterBold() { ++boldDepth_; }
    void leaveBold() { --boldDepth_; }
    void enterPre() { ++preDepth_; }
    void leavePre() { --preDepth_; }

    void enterHeading(BlockKind kind) {
        endParagraph();
        headings_.push_back(kind);
    }
    void leaveHeading() {
        // The text must be flushed before the pop. A paragraph keeps the kind it started with, but
        // any text that follows has to begin a new one, outside the heading.
        endParagraph();
        headings_.pop_back();
    }

    // Lists nested in lists are flattened: their items become items of the outer list.
    void enterList(bool ordered) {
        if (listDepth_ == 0) {
            endParagraph();
            listTag_ = ordered ? "ol" : "ul";
            itemNumber_ = 0;
            orderedListSplit_ = false;
        } else {
            endItem();
        }
        ++listDepth_;
    }
    void leaveList() {
        endItem();
        if (--listDepth_ == 0)
            endList();
    }
    void itemBoundary() { endItem(); }

    // A table: named by its first paragraph in the notes.
    void enterTable() {
        tableNames_.emplace_back();
        tableWantsName_ = true;
    }
    // A table without text stays without a name; the text after it is not its name.
    void leaveTable() { tableWantsName_ = false; }
    // A row of cells with text only: one paragraph, "Marka – Kross", or with a header cell first
    // "<b>Marka:</b> Kross".
    // A row of header cells only is bold, as a browser shows it.
    void enterRow(bool labelled, bool headings) {
        endParagraph();
        inRow_ = true;
        rowLabelled_ = labelled;
        rowBold_ = headings;
        if (rowBold_)
            enterBold();
        cell_ = 0;
    }
    void enterCell() {
        if (!inRow_)
            return;
        if (visible_)
            separator_ = rowLabelled_ && cell_ == 1 ? " " : " \xE2\x80\x93 ";
        if (rowLabelled_ && cell_ == 0)
            enterBold();
    }
    void leaveCell() {
        if (!inRow_)
            return;
        if (rowLabelled_ && cell_ == 0) {
            if (visible_) {
                spacePending_ = false;
                text(":");
            }
            leaveBold();
        }
        ++cell_;
    }
    void leaveRow() {
        if (!inRow_)
            return;
        inRow_ = false;
        endParagraph();
        if (rowBold_)
            leaveBold();
        rowBold_ = false;
    }

    void picture(std::string address) {
        if (listDepth_ > 0) {
            endItem();
            if (listTag_ == "ol" && !list_.empty())
                orderedListSplit_ = true;
            endList();
        } else {
            endParagraph();
        }
        if (!options_.plain)
            units_.push_back({true, std::move(address)});
    }

    std::vector<Unit> finish() {
        inRow_ = false;
        while (listDepth_ > 0)
            leaveList();
        endParagraph();
        return std::move(units_);
    }

    std::string finishPlain() {
        std::string out;
        for (const Unit& unit : finish())
            out += unit.value;
        return out;
    }

    // Each paragraph, heading and list item shown, as plain text, in order.
    const std::vector<std::string>& paragraphs() const { return paragraphs_; }
    // The first paragraph of each table ("" for a table without text).
    const std::vector<std::string>& tableNames() const { return tableNames_; }
    bool droppedCharacters() const { return droppedCharacters_; }
    bool numberingRestarted() const { return numberingRestarted_; }

private:
    BlockKind currentKind() const {
        // Only the innermost heading counts, which is why the headings are kept as a stack and not
        // as one value.
        if (headings_.empty())
            return BlockKind::Paragraph;
        const BlockKind kind = headings_.back();
        // A list item holds no headings; its heading text is bold instead.
        return listDepth_ > 0 && kind != BlockKind::Paragraph ? BlockKind::BoldParagraph : kind;
    }

    bool wantsBold() const {
        if (options_.plain || kind_ == BlockKind::Heading1 || kind_ == BlockKind::Heading2)
            return false;
        return boldDepth_ > 0 || kind_ == BlockKind::BoldParagraph;
    }

    void setBold(bool bold) {
        if (bold == boldOpen_)
            return;
        paragraph_ += bold ? "<b>" : "</b>";
        boldOpen_ = bold;
    }

    void endItem() {
        endParagraph();
        if (itemParagraphs_.empty())
            return;
        if (options_.plain) {
            ++itemNumber_;
            const std::string mark = !options_.listMarks ? ""
                                     : listTag_ == "ol"  ? std::to_string(itemNumber_) + ". "
                                                         : "- ";
            for (const std::string& paragraph : itemParagraphs_)
                list_ += mark + paragraph + "\n";
        } else if (itemParagraphs_.size() == 1) {
            list_ += "<li>" + itemParagraphs_.front() + "</li>";
        } else {
            list_ += "<li>";
            for (const std::string& paragraph : itemParagraphs_)
                list_ += "<p>" + paragraph + "</p>";
            list_ += "</li>";
        }
        itemParagraphs_.clear();
    }

    void endList() {
        if (!list_.empty()) {
            // A part of a numbered list after a picture starts again at 1 on Allegro.
            if (orderedListSplit_ && listTag_ == "ol")
                numberingRestarted_ = true;
            addText(options_.plain ? list_ : "<" + listTag_ + ">" + list_ + "</" + listTag_ + ">");
        }
        list_.clear();
    }

    void addText(std::string html) {
        // Consecutive text is gathered in one unit, so two text units never follow each other;
        // only a picture starts a new one. In plain mode there are no picture units and the whole
        // text is a single unit.
        if (units_.empty() || units_.back().image)
            units_.push_back({false, std::move(html)});
        else
            units_.back().value += html;
    }

    Options options_;
    std::vector<Unit> units_;
    std::string paragraph_;
    std::string plainParagraph_; // the same paragraph as plain text, for the notes
    BlockKind kind_ = BlockKind::Paragraph;
    bool started_ = false;      // something shown in the paragraph, a no-break space included
    bool visible_ = false;      // a visible character in the paragraph
    bool spacePending_ = false; // collapsed blanks before the next character
    std::string separator_;     // between the cells of a row, before the next character
    bool boldOpen_ = false;
    int boldDepth_ = 0;
    int preDepth_ = 0;
    std::vector<BlockKind> headings_;
    int listDepth_ = 0;
    std::string listTag_;
    std::string list_;
    std::vector<std::string> itemParagraphs_;
    int itemNumber_ = 0;
    bool orderedListSplit_ = false;
    bool numberingRestarted_ = false;
    bool inRow_ = false;
    bool rowLabelled_ = false;
    bool rowBold_ = false;
    int cell_ = 0;
    std::vector<std::string> paragraphs_;
    std::vector<std::string> tableNames_;
    bool tableWantsName_ = false;
    bool droppedCharacters_ = false;
};

// What the walk of the description noticed, for the findings: one kind of change each.
struct Noticed {
    bool headings = false;            // h3..h6 made bold paragraphs
    bool tables = false;              // table elements replaced by their rows' text
    bool fonts = false;               // fonts, colours, alignment and other formatting
    std::set<std::string> attributes; // attribute names left out
    bool links = false;
    bool scripts = false;
    bool hiddenText = false; // display:none and the like
    bool gallery = false;
    std::vector<std::string> refusedPictures; // not https, each address once
    std::vector<std::string> foreignPictures; // https, but not on Allegro's servers
    bool pictureWithoutAddress = false;
    bool pictures = false; // any <img>, kept or not

    bool anyFormatting() const {
        return headings || tables || fonts || !attributes.empty() || links || scripts ||
               hiddenText || gallery;
    }
};

bool isCell(std::string_view name) {
    return name == "td" || name == "th";
}

// An element a browser does not draw: style="display:none" (or visibility:hidden) or the
// hidden attribute.
bool isHiddenByStyle(const GumboElement& element) {
    if (gumbo_get_attribute(&element.attributes, "hidden") != nullptr)
        return true;
    const char* style = attribute(element, "style");
    if (style == nullptr)
        return false;
    std::string compact;
    for (const char c : lowerAscii(style))
        if (!isAsciiBlank(c))
            compact += c;
    return compact.find("display:none") != std::string::npos ||
           compact.find("visibility:hidden") != std::string::npos;
}

// A row whose cells hold text only (no blocks, lists, pictures or nested tables) reads as one
// line; `labelled` when its first cell is a header cell followed by data cells, `headings` when
// all its cells are header cells. The search stops at the first block, so the rows of a layout
// table cost no more than their text.
bool isTextRow(const GumboNode* row, bool& labelled, bool& headings) {
    const GumboVector& children = row->v.element.children;
    std::vector<std::string> cells;
    std::vector<const GumboNode*> pending;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type != GUMBO_NODE_ELEMENT)
            continue;
        std::string name = tagName(child);
        if (!isCell(name))
            continue;
        cells.push_back(std::move(name));
        const GumboVector& content = child->v.element.children;
        for (unsigned k = 0; k < content.length; ++k)
            pending.push_back(static_cast<const GumboNode*>(content.data[k]));
    }
    if (cells.size() < 2)
        return false;
    labelled = cells.front() == "th" &&
               std::find(cells.begin() + 1, cells.end(), std::string("td")) != cells.end();
    headings = std::find(cells.begin(), cells.end(), std::string("td")) == cells.end();
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const std::string name = tagName(node);
        const unsigned traits = elementTraits(name);
        if ((traits & Block) != 0 || name == "img" || name == "galeria")
            return false;
        if ((traits & Hidden) != 0)
            continue;
        const GumboVector& inner = node->v.element.children;
        for (unsigned i = 0; i < inner.length; ++i)
            pending.push_back(static_cast<const GumboNode*>(inner.data[i]));
    }
    return true;
}

// Walks the tree without recursion: deeply nested tags must not exhaust the stack.
// With `pictureAddress`, every picture with an address is kept under the address it gives.
void walk(const GumboNode* root, BlockBuilder& builder, Noticed& noticed,
          const std::function<std::string(const std::string&)>* pictureAddress = nullptr,
          unsigned first = 0, unsigned last = std::numeric_limits<unsigned>::max()) {
    struct Step {
        const GumboNode* node;
        std::string name;
        unsigned traits; // elementTraits(name)
        bool bold;
        bool row;      // a row of text cells, one paragraph
        unsigned next; // the next child to visit
    };
    std::vector<Step> stack;
    const auto enter = [&](const GumboNode* node) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            builder.text(node->v.text.text);
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            return; // comments and the document node
        const GumboElement& element = node->v.element;
        std::string name = tagName(node);
        const unsigned traits = elementTraits(name);
        if ((traits & Hidden) != 0) {
            noticed.scripts = noticed.scripts || name == "script" || name == "style";
            return;
        }
        if (isHiddenByStyle(element)) {
            noticed.hiddenText = true;
            return;
        }
        if ((traits & MinorHeading) != 0)
            noticed.headings = true;
        else if ((traits & TablePart) != 0)
            noticed.tables = true;
        else if (name != "a" && (traits & Kept) == 0)
            noticed.fonts = true;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string attributeName = lowerAscii(attribute->name);
            // A picture's address and a link's target are taken as the picture and the text.
            if (!(name == "img" && attributeName == "src") &&
                !(name == "a" && attributeName == "href"))
                noticed.attributes.insert(attributeName);
        }
        if (name == "a" && attribute(element, "href") != nullptr)
            noticed.links = true;
        if (name == "galeria")
            noticed.gallery = true;
        bool row = false;
        if (name == "tr") {
            bool labelled = false;
            bool headings = false;
            row = isTextRow(node, labelled, headings);
            if (row)
                builder.enterRow(labelled, headings);
        }
        if (isCell(name))
            builder.enterCell();
        if ((traits & Block) != 0)
            builder.endParagraph();
        if (name == "table")
            builder.enterTable();
        if (name == "br") {
            builder.lineBreak();
        } else if (name == "img") {
            noticed.pictures = true;
            const char* source = attribute(element, "src");
            // Attribute values keep their blanks; a browser ignores those around an address.
            std::string address(trimAscii(source == nullptr ? "" : source));
            if (address.empty()) {
                noticed.pictureWithoutAddress = true;
            } else if (pictureAddress != nullptr && *pictureAddress) {
                builder.picture((*pictureAddress)(address));
            } else if (!lowerAscii(address).starts_with(rules::PictureAddressStart)) {
                if (std::find(noticed.refusedPictures.begin(), noticed.refusedPictures.end(),
                              address) == noticed.refusedPictures.end())
                    noticed.refusedPictures.push_back(address);
            } else {
                // The scheme in the case Allegro expects; the rest of the address as written.
                address.replace(0, rules::PictureAddressStart.size(), rules::PictureAddressStart);
                if (address.find(rules::AllegroPictureHost) == std::string::npos)
                    noticed.foreignPictures.push_back(address);
                builder.picture(address);
            }
        } else if (name == "h1") {
            builder.enterHeading(BlockKind::Heading1);
        } else if (name == "h2") {
            builder.enterHeading(BlockKind::Heading2);
        } else if ((traits & MinorHeading) != 0) {
            builder.enterHeading(BlockKind::BoldParagraph);
        } else if ((traits & ListElement) != 0) {
            builder.enterList(name == "ol");
        } else if (name == "li") {
            builder.itemBoundary();
        } else if ((traits & Preformatted) != 0) {
            builder.enterPre();
        }
        const bool bold = name == "b" || name == "strong" || hasBoldStyle(element);
        if (bold)
            builder.enterBold();
        stack.push_back({node, std::move(name), traits, bold, row, 0});
    };
    const auto leave = [&](const Step& step) {
        const std::string& name = step.name;
        if (step.bold)
            builder.leaveBold();
        if ((step.traits & Heading) != 0)
            builder.leaveHeading();
        else if ((step.traits & ListElement) != 0)
            builder.leaveList();
        else if (name == "li")
            builder.itemBoundary();
        else if ((step.traits & Preformatted) != 0)
            builder.leavePre();
        if ((step.traits & Block) != 0)
            builder.endParagraph();
        if (isCell(name))
            builder.leaveCell();
        if (step.row)
            builder.leaveRow();
        if (name == "table")
            builder.leaveTable();
    };

    // The fragment's nodes are the children of its root element (those from `first` to `last`).
    const GumboVector& top = root->v.element.children;
    for (unsigned i = first; i < top.length && i < last; ++i) {
        enter(static_cast<const GumboNode*>(top.data[i]));
        while (!stack.empty()) {
            Step& step = stack.back();
            const GumboVector& children = step.node->v.element.children;
            if (step.next < children.length) {
                enter(static_cast<const GumboNode*>(children.data[step.next++]));
            } else {
                leave(step);
                stack.pop_back();
            }
        }
    }
}

// The description's nodes in the page's tree, when the page reads them as the description alone
// is read: the first children of the element whose start tag ends where the description begins
// (the box's own), each node's text inside the description's bytes [begin, end) of the page,
// nothing from outside among them. Otherwise (markup that closes the box or moves to another
// row, an open block the page's own end tags move) nullopt.
struct BoxNodes {
    const GumboNode* parent = nullptr;
    unsigned first = 0;
    unsigned last = 0;
};
std::optional<BoxNodes> boxNodes(const HtmlTree& tree, std::size_t begin, std::size_t end) {
    const auto ownEnd = [&tree](const GumboNode* node) {
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            return tree.pageOffset(node->v.element.start_pos.offset +
                                   static_cast<unsigned>(node->v.element.original_tag.length));
        return tree.pageOffset(node->v.text.start_pos.offset +
                               static_cast<unsigned>(node->v.text.original_text.length));
    };
    std::optional<BoxNodes> box;
    struct Step {
        const GumboNode* node;
        bool inside;    // below a node of the box
        bool paragraph; // inside a P of the box, within the P's scope
    };
    std::vector<Step> pending = {{tree.document(), false, false}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const GumboNode* node = step.node;
        std::size_t at = 0;
        const bool own = node->type != GUMBO_NODE_DOCUMENT && tree.nodeOffset(node, at);
        const bool in = own && at >= begin && at < end;
        if (own && (step.inside || in) && (!in || ownEnd(node) > end))
            return std::nullopt; // something from outside the box, or reaching out of it
        // The page has no doctype: in its quirks mode a TABLE stays inside an open P, which the
        // description on its own closes first.
        const GumboTag tag = node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
                                 ? node->v.element.tag
                                 : GUMBO_TAG_UNKNOWN;
        if (tag == GUMBO_TAG_TABLE && step.paragraph)
            return std::nullopt;
        bool inside = step.inside;
        bool paragraph = step.paragraph;
        for (GumboTag boundary : {GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION, GUMBO_TAG_BUTTON,
                                  GUMBO_TAG_OBJECT, GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE,
                                  GUMBO_TAG_TEMPLATE, GUMBO_TAG_HTML, GUMBO_TAG_TABLE})
            paragraph = paragraph && tag != boundary;
        if (in && !step.inside) {
            const unsigned index = static_cast<unsigned>(node->index_within_parent);
            if (!box)
                box = BoxNodes{node->parent, index, index + 1};
            else if (box->parent != node->parent || box->last != index)
                return std::nullopt;
            else
                ++box->last;
            inside = true;
        }
        paragraph = paragraph || (inside && tag == GUMBO_TAG_P);
        if (const GumboVector* children = childrenOf(node))
            for (unsigned i = children->length; i-- > 0;)
                pending.push_back(
                    {static_cast<const GumboNode*>(children->data[i]), inside, paragraph});
    }
    if (!box || box->first != 0 || box->parent == nullptr ||
        (box->parent->type != GUMBO_NODE_ELEMENT && box->parent->type != GUMBO_NODE_TEMPLATE) ||
        box->parent->v.element.original_tag.length == 0 || ownEnd(box->parent) != begin)
        return std::nullopt;
    return box;
}

// The range of the page that holds the description as typed: the narrowest of the description's.
std::optional<PageSource> descriptionRange(const PageSources& sources, std::size_t size) {
    std::optional<PageSource> found;
    for (const PageSource& source : sources)
        if (source.field == PageField::Description && source.end - source.begin == size) {
            if (found)
                return std::nullopt; // not one place: read it on its own
            found = source;
        }
    return found;
}

// The text a header shows: tags removed, blanks collapsed.
struct HeaderText {
    std::string text;
    Noticed noticed;
    bool droppedCharacters = false;
};
HeaderText headerText(const std::string& cp1250) {
    const HtmlTree parsed(cp1250, HtmlTree::Kind::Fragment);
    BlockBuilder builder({.plain = true});
    HeaderText header;
    walk(parsed.root(), builder, header.noticed);
    header.text = builder.finishPlain();
    header.droppedCharacters = builder.droppedCharacters();
    std::replace(header.text.begin(), header.text.end(), '\n', ' ');
    while (!header.text.empty() && header.text.back() == ' ')
        header.text.pop_back();
    return header;
}

// A box as plain text for the sheet. With `lineBreaks` the line breaks typed into the box stay
// (the terms), as they were meant, although a page shows them as blanks.
std::string plainText(const std::string& cp1250, bool lineBreaks = false) {
    std::string html;
    if (lineBreaks) {
        for (std::size_t i = 0; i < cp1250.size(); ++i) {
            if (cp1250[i] == '\r' || cp1250[i] == '\n') {
                html += "<br>";
                if (cp1250[i] == '\r' && i + 1 < cp1250.size() && cp1250[i + 1] == '\n')
                    ++i;
            } else {
                html += cp1250[i];
            }
        }
    }
    const HtmlTree parsed(lineBreaks ? html : cp1250, HtmlTree::Kind::Fragment);
    BlockBuilder builder({.plain = true, .listMarks = true, .blankLines = lineBreaks});
    Noticed noticed;
    walk(parsed.root(), builder, noticed);
    std::string text = builder.finishPlain();
    while (text.size() > 1 && text.back() == '\n' && text[text.size() - 2] == '\n')
        text.pop_back();
    return text;
}

// Lower case for the letters of Polish words, ASCII and the nine letters with diacritics.
std::string lowerPolish(std::string_view utf8) {
    std::string out = lowerAscii(utf8);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const auto lead = static_cast<unsigned char>(out[i]);
        auto& trail = reinterpret_cast<unsigned char&>(out[i + 1]);
        if ((lead == 0xC4 && (trail == 0x84 || trail == 0x86 || trail == 0x98)) ||
            (lead == 0xC5 &&
             (trail == 0x81 || trail == 0x83 || trail == 0x9A || trail == 0xB9 || trail == 0xBB)))
            ++trail;
        else if (lead == 0xC3 && trail == 0x93)
            trail = 0xB3;
    }
    return out;
}

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isMailByte(char c) {
    return isWordByte(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool hasMailAddress(std::string_view text) {
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        if (at == 0 || !isMailByte(text[at - 1]))
            continue;
        std::size_t end = at + 1;
        while (end < text.size() && isMailByte(text[end]))
            ++end;
        const std::string_view domain = text.substr(at + 1, end - at - 1);
        const std::size_t dot = domain.find('.');
        if (dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size())
            return true;
    }
    return false;
}

// Digits in runs parted by single blanks or dashes ("+48 600-100-200", "61 1090 1014 ...").
void numberRuns(std::string_view text, bool& phone, bool& account) {
    std::size_t digits = 0;
    bool separated = false;
    const auto endRun = [&] {
        if (digits == 26)
            account = true;
        else if (digits >= 9 && digits <= 12)
            phone = true;
        digits = 0;
    };
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            ++digits;
            separated = false;
        } else if ((c == ' ' || c == '-') && digits > 0 && !separated) {
            separated = true;
        } else if (c == '+' && digits == 0) {
            continue;
        } else {
            endRun();
            separated = false;
        }
    }
}

// What a paragraph holds that Allegro's terms want in the offer's other tabs, each kind with its
// tab; empty when nothing.
std::vector<std::pair<std::string, const char*>> otherTabContent(std::string_view paragraph) {
    std::vector<std::pair<std::string, const char*>> found;
    bool phone = false;
    bool account = false;
    numberRuns(paragraph, phone, account);
    if (hasMailAddress(paragraph))
        found.emplace_back("adres e-mail", SellerTab);
    if (phone)
        found.emplace_back("numer telefonu", SellerTab);
    if (account)
        found.emplace_back("numer konta", DeliveryTab);
    const std::string lower = lowerPolish(paragraph);
    static constexpr std::pair<std::string_view, const char*> Words[] = {
        {"wysyłk", DeliveryTab},
        {"zwrot", ReturnsTab},
        {"reklamacj", ReturnsTab},
        {"gwarancj", ReturnsTab},
    };
    static constexpr std::string_view Shown[] = {"wysyłka", "zwrot", "reklamacja", "gwarancja"};
    for (std::size_t w = 0; w < std::size(Words); ++w) {
        const std::string_view stem = Words[w].first;
        for (std::size_t at = lower.find(stem); at != std::string::npos;
             at = lower.find(stem, at + 1))
            if (at == 0 || !isWordByte(lower[at - 1])) {
                found.emplace_back(Shown[w], Words[w].second);
                break;
            }
    }
    return found;
}

// The start of a paragraph for a note, cut at a character's boundary.
std::string opening(std::string_view text) {
    constexpr std::size_t Length = 40;
    std::size_t cut = 0;
    std::size_t characters = 0;
    while (cut < text.size() && characters < Length) {
        ++cut;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            ++cut;
        ++characters;
    }
    return std::string(text.substr(0, cut)) + (cut < text.size() ? "…" : "");
}

std::string droppedCharactersNote() {
    return "Pominięto niewidoczne znaki sterujące i bajty, których Windows-1250 nie używa (na "
           "Allegro byłyby znakiem \"\xEF\xBF\xBD\").";
}

std::string escaped(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

// Sections from the units in order: a text stands alone or after one picture; two pictures in a
// row share a section.
std::vector<Section> sectionsOf(const std::vector<Unit>& units) {
    std::vector<Section> sections;
    for (const Unit& unit : units) {
        Item item;
        item.type = unit.image ? ItemType::Image : ItemType::Text;
        (unit.image ? item.url : item.content) = unit.value;
        // A section stays open only while it holds a single picture. Text, picture, picture, text,
        // picture, text therefore becomes four sections: text; picture and picture; text; picture
        // and text.
        const bool joins = !sections.empty() && sections.back().items.size() == 1 &&
                           sections.back().items.front().type == ItemType::Image &&
                           sections.back().items.size() < rules::MaxItemsInSection;
        if (joins)
            sections.back().items.push_back(std::move(item));
        else
            sections.push_back({{std::move(item)}});
    }
    return sections;
}

void otherTabs(const AuctionProject& project, Conversion& result) {
    const auto moved = [&result](PageField field, const char* tab) {
        result.findings.push_back(finding(
            field, std::string("Przeniesione do arkusza ") + SheetName + ", zakładka \"" + tab +
                       "\": Allegro przyjmuje w opisie tylko informacje o przedmiocie."));
    };
    const auto line = [](const std::string& cp1250) {
        std::string text = plainText(cp1250);
        std::replace(text.begin(), text.end(), '\n', ' ');
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    };

    std::string seller;
    if (const std::string phone = line(project.phone); !phone.empty()) {
        seller += "Telefon: " + phone + "\n";
        moved(PageField::Phone, SellerTab);
    }
    if (const std::string number = line(project.messengerNumber); !number.empty()) {
        seller += "Gadu-Gadu: " + number + "\n";
        moved(PageField::MessengerNumber, SellerTab);
    }
    if (project.askSellerLink)
        result.findings.push_back(
            finding(PageField::AskSellerLink,
                    "Pominięte: Allegro pokazuje przy ofercie własny przycisk pytania "
                    "do sprzedającego."));

    std::string delivery;
    if (const std::string account = line(project.accountNumber); !account.empty()) {
        delivery += "Numer konta: " + account + "\n";
        moved(PageField::AccountNumber, DeliveryTab);
    }
    std::string costs;
    for (const std::string& cost : project.shippingCosts)
        if (const std::string text = line(cost); !text.empty())
            costs += text + "\n";
    if (!costs.empty()) {
        delivery += "Koszt wysyłki:\n" + costs;
        moved(PageField::ShippingCosts, DeliveryTab);
    }

    const std::string terms = plainText(project.terms, true);
    if (!terms.empty())
        moved(PageField::Terms, ReturnsTab);

    for (const auto& [title, text] :
         {std::pair{SellerTab, seller}, {DeliveryTab, delivery}, {ReturnsTab, terms}})
        if (!text.empty())
            result.otherTabs.push_back({title, text});
}

// A box whose text is not parsed: larger than any site takes, or nested so that the parser's
// work would grow with the square of its size. False when every box may be parsed.
bool refusedBox(const AuctionProject& project, Conversion& result) {
    std::vector<std::pair<PageField, const std::string*>> boxes = {
        {PageField::MainHeader, &project.mainHeader},
        {PageField::DescriptionHeader, &project.descriptionHeader},
        {PageField::Description, &project.description},
        {PageField::Phone, &project.phone},
        {PageField::MessengerNumber, &project.messengerNumber},
        {PageField::AccountNumber, &project.accountNumber},
        {PageField::Terms, &project.terms}};
    for (const std::string& cost : project.shippingCosts)
        boxes.emplace_back(PageField::ShippingCosts, &cost);
    for (const auto& [field, text] : boxes)
        if (const std::optional<HtmlRefusal> refusal = htmlRefusal(*text)) {
            const std::string why = refusalText(*refusal);
            result.outcome = Outcome::OverLimits;
            result.unread = UnreadBox{field, why};
            result.refusal = "Opis dla Allegro nie został utworzony: pole \"" +
                             std::string(fieldCaptionUtf8(field)) + "\": " + why + ".";
            result.findings.push_back(finding(field, "Nie przekształcono: " + why + "."));
            return true;
        }
    return false;
}

void unusedOptions(const AuctionProject& project, std::vector<Finding>& findings) {
    const auto unused = [&findings](PageField field, const char* why) {
        findings.push_back(finding(field, std::string("Nieużywane: ") + why));
    };
    unused(PageField::Colors, "Allegro pokazuje opis we własnych kolorach.");
    if (project.backgroundImage != NoBackgroundPicture)
        unused(PageField::BackgroundImage, "opis Allegro nie ma tła.");
    if (project.banner != NoBanner)
        unused(PageField::Banner, "opis Allegro nie pokazuje bannerów.");
    const Transition* transitions[] = {&project.pageEnterTransition, &project.pageExitTransition,
                                       &project.siteEnterTransition, &project.siteExitTransition};
    if (std::any_of(std::begin(transitions), std::end(transitions),
                    [](const Transition* t) { return t->effect != NoTransition; }))
        unused(PageField::PageEnterTransition, "Allegro nie przyjmuje efektów przejścia.");
    unused(PageField::Layout, "opis Allegro składa się z sekcji jedna pod drugą.");
    if (project.gradient)
        unused(PageField::Gradient, "Allegro nie przyjmuje cieniowania.");
    if (project.blockRightClick)
        unused(PageField::BlockRightClick, "Allegro nie przyjmuje skryptów.");
    if (project.useKeywords)
        unused(PageField::UseKeywords,
               "Allegro nie przyjmuje ukrytego tekstu; słowa kluczowe wpisz w tytule i "
               "parametrach oferty.");
}

} // namespace

Conversion convertProject(const AuctionProject& project, const GeneratorSettings& settings) {
    return convertProject(project, settings, ConversionOptions{});
}

Conversion convertProject(const AuctionProject& project, const GeneratorSettings& /*settings*/,
                          const ConversionOptions& options) {
    Conversion result;
    if (refusedBox(project, result))
        return result;

    const HeaderText mainHeader = headerText(project.mainHeader);
    if (mainHeader.text.empty()) {
        result.outcome = Outcome::EmptyMainHeader;
        result.refusal = cp1250ToUtf8(templates::emptyMainHeaderMessage());
        return result;
    }
    const auto headerNotes = [&result](PageField field, const HeaderText& header) {
        if (header.noticed.anyFormatting() && !header.text.empty())
            result.findings.push_back(
                finding(field, "Formatowanie pominięte: nagłówek jest samym tekstem."));
        // A header holds text only; a picture put there would otherwise vanish without a word.
        if (header.noticed.pictures)
            result.findings.push_back(finding(field,
                                              "Zdjęcie pominięte: nagłówek jest samym "
                                              "tekstem; wstaw zdjęcie w opisie przedmiotu."));
        if (header.droppedCharacters)
            result.findings.push_back(finding(field, droppedCharactersNote()));
    };
    headerNotes(PageField::MainHeader, mainHeader);
    std::string head = "<h1>" + escaped(mainHeader.text) + "</h1>";
    const HeaderText descriptionHeader = headerText(project.descriptionHeader);
    if (!descriptionHeader.text.empty())
        head += "<h2>" + escaped(descriptionHeader.text) + "</h2>";
    headerNotes(PageField::DescriptionHeader, descriptionHeader);

    std::vector<Unit> units{{false, std::move(head)}};
    bool descriptionInHead = false; // the description's first text shares the headers' item
    Noticed noticed;
    BlockBuilder builder({});
    {
        // The description from the page's tree (the check's) when that reads it as the
        // description alone is read; else parsed on its own, with the same result.
        std::optional<BoxNodes> box;
        if (options.pageTree != nullptr && options.pageSources != nullptr &&
            !project.description.empty())
            if (const std::optional<PageSource> range =
                    descriptionRange(*options.pageSources, project.description.size()))
                box = boxNodes(*options.pageTree, range->begin, range->end);
        std::optional<HtmlTree> parsed;
        if (!box) {
            parsed.emplace(project.description, HtmlTree::Kind::Fragment);
            box = BoxNodes{parsed->root(), 0, std::numeric_limits<unsigned>::max()};
        }
        walk(box->parent, builder, noticed, &options.pictureAddress, box->first, box->last);
        for (Unit& unit : builder.finish()) {
            descriptionInHead = descriptionInHead || (units.size() == 1 && !unit.image);
            if (!unit.image && !units.back().image)
                units.back().value += unit.value;
            else
                units.push_back(std::move(unit));
        }
    }
    Description& description = result.description;
    description.sections = sectionsOf(units);
    if (options.boxes != nullptr) {
        const std::string descriptionCaption(fieldCaptionUtf8(PageField::Description));
        std::string first(fieldCaptionUtf8(PageField::MainHeader));
        if (!descriptionHeader.text.empty())
            first += ", " + std::string(fieldCaptionUtf8(PageField::DescriptionHeader));
        if (descriptionInHead)
            first += ", " + descriptionCaption;
        options.boxes->clear();
        for (const Section& section : description.sections)
            options.boxes->emplace_back(section.items.size(), descriptionCaption);
        options.boxes->front().front() = first;
    }
    for (const Unit& unit : units)
        if (unit.image && std::find(description.images.begin(), description.images.end(),
                                    unit.value) == description.images.end())
            description.images.push_back(unit.value);

    const auto note = [&result](std::string text) {
        result.findings.push_back(finding(PageField::Description, std::move(text)));
    };
    if (noticed.gallery)
        note("Znacznik <GALERIA> pominięty: Allegro pokazuje galerię zdjęć oferty samo.");
    for (const std::string& address : noticed.refusedPictures)
        note("Zdjęcie \"" + address + "\" pominięte: Allegro przyjmuje tylko adresy " +
             std::string(rules::PictureAddressStart) + ".");
    if (noticed.pictureWithoutAddress)
        note("Zdjęcie bez adresu pominięte.");
    for (const std::string& address :
         std::set<std::string>(noticed.foreignPictures.begin(), noticed.foreignPictures.end()))
        note("Zdjęcie \"" + address + "\" nie leży na serwerze Allegro: zostaje w JSON, ale " +
             "Allegro odrzuci opis, dopóki zdjęcie nie trafi na Allegro; dodaj je do galerii " +
             "oferty i wstaw adres skopiowany z galerii.");
    if (noticed.links)
        note("Odnośniki zastąpione ich tekstem: Allegro nie przyjmuje linków w opisie.");
    if (noticed.scripts)
        note("Skrypty i style pominięte.");
    if (noticed.hiddenText)
        note("Ukryty tekst (display:none, hidden) pominięty: Allegro nie przyjmuje ukrytego "
             "tekstu.");
    if (noticed.headings)
        note("Nagłówki h3–h6 zamienione na pogrubione akapity: Allegro przyjmuje tylko nagłówki "
             "h1 i h2.");
    if (noticed.tables) {
        std::string names;
        const std::vector<std::string>& tables = builder.tableNames();
        for (std::size_t i = 0; i < tables.size(); ++i)
            names += (i == 0 ? "" : ", ") + std::string("tabela ") + std::to_string(i + 1) +
                     (tables[i].empty() ? " (bez tekstu)" : " (\"" + opening(tables[i]) + "\")");
        note("Tabele zamienione na akapity, wiersz komórek z tekstem w jednym akapicie (\"Marka – "
             "Kross\"): " +
             names + ".");
    }
    if (noticed.fonts)
        note("Czcionki, kolory, wyrównanie i inne formatowanie zastąpione samym tekstem: Allegro "
             "ich nie przyjmuje.");
    if (!noticed.attributes.empty()) {
        std::string names;
        for (const std::string& name : noticed.attributes)
            names += (names.empty() ? "" : ", ") + name;
        note("Atrybuty pominięte (" + names + "): Allegro nie przyjmuje atrybutów.");
    }
    if (builder.numberingRestarted())
        note("Lista numerowana przedzielona zdjęciem: na Allegro numeracja po zdjęciu zaczyna "
             "się znowu od 1.");
    if (builder.droppedCharacters())
        note(droppedCharactersNote());
    const std::vector<std::string>& paragraphs = builder.paragraphs();
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const auto found = otherTabContent(paragraphs[i]);
        if (found.empty())
            continue;
        std::string kinds;
        std::vector<std::string> tabs;
        for (const auto& [kind, tab] : found) {
            kinds += (kinds.empty() ? "" : ", ") + kind;
            if (std::find(tabs.begin(), tabs.end(), tab) == tabs.end())
                tabs.emplace_back(tab);
        }
        std::string text = "Akapit " + std::to_string(i + 1) + " (\"" + opening(paragraphs[i]);
        text += "\") zawiera: " + kinds + ". Regulamin Allegro każe to podać w zakładce ";
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            text += t == 0 ? "\"" : ", \"";
            text += tabs[t];
            text += '"';
        }
        text += ", nie w opisie; tekst pozostał w opisie.";
        note(std::move(text));
    }

    otherTabs(project, result);
    unusedOptions(project, result.findings);

    result.budget = budgetOf(description);
    const Budget& budget = result.budget;
    std::vector<std::string> over;
    if (budget.sections > rules::MaxSections)
        over.push_back("sekcje: " + groupedFigure(budget.sections) + " (najwyżej " +
                       groupedFigure(rules::MaxSections) + ")");
    if (budget.images > rules::MaxImages)
        over.push_back("zdjęcia: " + groupedFigure(budget.images) + " (najwyżej " +
                       groupedFigure(rules::MaxImages) + ")");
    if (budget.bytes > rules::MaxBytes)
        over.push_back("rozmiar: " + groupedFigure(budget.bytes) + " B (najwyżej " +
                       groupedFigure(rules::MaxBytes) + " B)");
    if (!over.empty()) {
        result.outcome = Outcome::OverLimits;
        result.refusal = "Opis przekracza ograniczenia Allegro: ";
        for (std::size_t i = 0; i < over.size(); ++i)
            result.refusal += (i == 0 ? "" : "; ") + over[i];
        result.refusal += ". Skróć opis albo usuń część zdjęć.";
    }
    return result;
}

} // namespace targomat::allegro
