// SPDX-License-Identifier: GPL-3.0-or-later
// A project's form turned into Allegro's sections description. The free HTML of the description
// is parsed by gumbo, an implementation of the browsers' parsing algorithm, so that unclosed,
// stray and misnested tags give the text a browser shows; that text is then rewritten in the
// subset Allegro takes.

#include "marketplace/AllegroDescription.h"
#include "marketplace/AllegroRules.h"
#include "marketplace/Figures.h"
#include "marketplace/HtmlTree.h"

#include "generator/Templates.h"
#include "model/Cp1250.h"
#include "model/Enumerations.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <set>

namespace targomat::allegro {
namespace {

// The fields of the form, with the captions of their boxes, as findings name them.
struct FieldName {
    // Both members point at string literals, so the constants below can be constexpr and a finding
    // can be made from them at no cost of storage or lifetime.
    const char* field;
    const char* caption;
};
constexpr FieldName MainHeader{"mainHeader", "Nagłówek główny"};
constexpr FieldName DescriptionHeader{"descriptionHeader", "Nagłówek tabeli z  opisiem"};
constexpr FieldName DescriptionField{"description", "Opis sprzedawanego przedmiotu"};
constexpr FieldName Phone{"phone", "Telefon"};
constexpr FieldName Messenger{"messengerNumber", "Gadu-Gadu"};
constexpr FieldName AskSeller{"askSellerLink", "\"Zadaj pytanie sprzedającemu\""};
constexpr FieldName Account{"accountNumber", "Numer konta"};
constexpr FieldName Shipping{"shippingCosts", "Koszt wysyłki"};
constexpr FieldName Terms{"terms", "Regulamin aukcji"};
constexpr FieldName Scheme{"scheme", "Kolory"};
constexpr FieldName Background{"backgroundImage", "Obraz tła"};
constexpr FieldName Banner{"banner", "Banner"};
constexpr FieldName Transitions{"pageEnterTransition", "Przejście strony..."};
constexpr FieldName Layout{"layout", "Układ strony"};
constexpr FieldName Gradient{"gradient", "dodaj gradient"};
constexpr FieldName RightClick{"blockRightClick", "zablokuj prawy klawisz myszki"};
constexpr FieldName Keywords{"useKeywords", "slowa kluczowe"};

// These titles are used twice: in the finding that tells the user where a value went, and as the
// title of the tab in the result. Keeping one constant for both makes the two agree.
constexpr const char* SellerTab = "O sprzedającym";
constexpr const char* DeliveryTab = "Dostawa i płatność";
constexpr const char* ReturnsTab = "Zwroty / Reklamacje / Gwarancja";
constexpr const char* SheetName = "\"Pozostałe zakładki\"";

Finding finding(const FieldName& name, std::string text) {
    return {name.field, name.caption, std::move(text)};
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

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content a browser does not show as text.
bool isHidden(std::string_view name) {
    return isOneOf(name,
                   {"script", "style", "template", "title", "noscript", "head", "meta", "link",
                    "base", "iframe", "noframes", "noembed", "param", "object", "embed", "applet"});
}

// Elements that stand on lines of their own.
bool isBlock(std::string_view name) {
    return isOneOf(
        name, {"address",  "article",    "aside",  "blockquote", "body",    "caption",  "center",
               "dd",       "details",    "dialog", "dir",        "div",     "dl",       "dt",
               "fieldset", "figcaption", "figure", "footer",     "form",    "frameset", "h1",
               "h2",       "h3",         "h4",     "h5",         "h6",      "header",   "hgroup",
               "hr",       "html",       "legend", "li",         "listing", "main",     "menu",
               "nav",      "ol",         "p",      "plaintext",  "pre",     "section",  "summary",
               "table",    "tbody",      "td",     "tfoot",      "th",      "thead",    "tr",
               "ul",       "xmp",        "option", "optgroup",   "select",  "textarea"});
}

// Elements that keep their meaning in Allegro's subset; every other one is formatting that goes.
bool isKept(std::string_view name) {
    // A name outside this list only raises the formatting flag in walk; the text inside the
    // element is still kept. The names html, body and galeria are listed so that they do not raise
    // that flag; galeria has a finding of its own.
    return isOneOf(name, {"p", "b", "strong", "br", "ul", "ol", "li", "h1", "h2", "img", "html",
                          "body", "galeria"});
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

// What the description shows, in order: TEXT blocks and pictures.
struct Unit {
    bool image = false;
    std::string value; // HTML of consecutive blocks, or the picture's address
};

// Builds blocks from the text and structure of a parsed HTML tree. With `plain` the same walk
// gives plain text (one line per paragraph) for the sheet of the other tabs.
class BlockBuilder {
public:
    // `listMarks`: in plain text, each list item starts with "- ".
    explicit BlockBuilder(bool plain, bool listMarks = false)
        : plain_(plain), listMarks_(listMarks) {}

    // Inline text, whitespace collapsed as a browser collapses it.
    void text(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n' && preDepth_ > 0) {
                endParagraph();
                continue;
            }
            if (isAsciiBlank(c)) {
                // A blank is only remembered, not written. Before the first character of a
                // paragraph started_ is false, so leading blanks vanish; trailing ones vanish
                // because endParagraph clears the flag. A run of blanks leaves one space.
                spacePending_ = started_;
                continue;
            }
            // A visible character (or the start of one, for UTF-8 sequences).
            const bool noBreakSpace = c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0';
            if (!started_) {
                started_ = true;
                // The kind is fixed by the first character and holds for the whole paragraph. It
                // has to be set before wantsBold is asked, because that answer depends on it.
                kind_ = currentKind();
            }
            // A blank between a bold run and plain text stays outside the <b>.
            const bool bold = wantsBold();
            if (!bold)
                setBold(false);
            // The order is: close a bold run, write the pending space, open a bold run. For "a
            // <b>b</b> c" it gives "a <b>b</b> c", with both spaces outside the tags; writing the
            // space first would give "<b>b </b>c" at the end.
            if (spacePending_) {
                paragraph_ += ' ';
                spacePending_ = false;
            }
            // A no-break space alone never opens a bold run: <b>&nbsp;</b> counts as empty.
            if (!noBreakSpace)
                setBold(bold);
            if (noBreakSpace) {
                paragraph_ += "\xC2\xA0";
                ++i;
                continue;
            }
            // A no-break space does not get this far, so a paragraph made of nothing else stays
            // invisible and endParagraph drops it.
            visible_ = true;
            if (plain_)
                paragraph_ += c;
            else
                appendEscaped(paragraph_, std::string_view(&text[i], 1));
        }
    }

    void endParagraph() {
        // The bold tag is closed while the paragraph is still being built, so every stored
        // paragraph is balanced. If the bold element goes on, the next paragraph opens its own <b>
        // at its first character. Calling this again with nothing collected has no effect, which
        // lets the callers end paragraphs freely.
        setBold(false);
        if (visible_) {
            // Inside a list the paragraph is held back until the item ends, because endItem needs
            // to know how many paragraphs the item has before it can choose the markup.
            if (listDepth_ > 0) {
                itemParagraphs_.push_back(std::move(paragraph_));
            } else if (plain_) {
                addText(paragraph_ + "\n");
            } else {
                const char* tag = kind_ == BlockKind::Heading1   ? "h1"
                                  : kind_ == BlockKind::Heading2 ? "h2"
                                                                 : "p";
                addText(std::string("<") + tag + ">" + paragraph_ + "</" + tag + ">");
            }
        }
        paragraph_.clear();
        // The reset also happens when the paragraph was dropped; otherwise a lone no-break space
        // or a pending blank would leak into the next one.
        started_ = visible_ = spacePending_ = false;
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
        // Only the outermost list chooses the tag. For a nested list the text collected so far
        // becomes an item of its own, so <ul><li>a<ol><li>b</li></ol></li></ul> gives
        // <ul><li>a</li><li>b</li></ul>.
        if (listDepth_ == 0) {
            endParagraph();
            listTag_ = ordered ? "ol" : "ul";
        } else {
            endItem();
        }
        ++listDepth_;
    }
    void leaveList() {
        // The last item is closed while listDepth_ is still above zero. If the depth were lowered
        // first, endParagraph would send the text out as a separate paragraph instead of an item.
        endItem();
        if (--listDepth_ == 0)
            endList();
    }
    // Called both when an li opens and when it closes, so text standing between two items becomes
    // an item too. Outside a list there are no item paragraphs and this only ends the paragraph.
    void itemBoundary() { endItem(); }

    void picture(std::string address) {
        // A picture cannot stand inside a text block, so the list is cut in two around it. The
        // depth and the tag are left as they are, and items after the picture go into a new list
        // of the same kind.
        if (listDepth_ > 0) {
            endItem();
            endList();
        } else {
            endParagraph();
        }
        // In plain text the picture itself is dropped, but it has still ended the paragraph, so
        // the words on its two sides do not run together.
        if (!plain_)
            units_.push_back({true, std::move(address)});
    }

    std::vector<Unit> finish() {
        // The units are moved out at the end, so a builder serves for one tree only.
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
        // Headings take no bold of their own: <h1><b>x</b></h1> becomes <h1>x</h1>. Plain text
        // carries no tags at all.
        if (plain_ || kind_ == BlockKind::Heading1 || kind_ == BlockKind::Heading2)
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
        // Empty items are skipped, so <li></li> or <li>&nbsp;</li> leaves no bullet behind.
        if (itemParagraphs_.empty())
            return;
        if (plain_) {
            // The mark is put before each paragraph of an item, not only the first: an item with
            // the paragraphs a and b gives the lines "- a" and "- b".
            for (const std::string& paragraph : itemParagraphs_)
                list_ += (listMarks_ ? "- " : "") + paragraph + "\n";
        } else if (itemParagraphs_.size() == 1) {
            list_ += "<li>" + itemParagraphs_.front() + "</li>";
        } else {
            // An item with several paragraphs keeps them apart: <li>a<br>b</li> becomes
            // <li><p>a</p><p>b</p></li>. An item with a single paragraph needs no inner <p>.
            list_ += "<li>";
            for (const std::string& paragraph : itemParagraphs_)
                list_ += "<p>" + paragraph + "</p>";
            list_ += "</li>";
        }
        itemParagraphs_.clear();
    }

    void endList() {
        // A list with no items writes nothing, so no empty <ul></ul> appears, for example when a
        // picture is the first thing in a list.
        if (!list_.empty())
            addText(plain_ ? list_ : "<" + listTag_ + ">" + list_ + "</" + listTag_ + ">");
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

    bool plain_;
    bool listMarks_;
    std::vector<Unit> units_;
    std::string paragraph_;
    BlockKind kind_ = BlockKind::Paragraph;
    bool started_ = false;      // something shown in the paragraph, a no-break space included
    bool visible_ = false;      // a visible character in the paragraph
    bool spacePending_ = false; // collapsed blanks before the next character
    bool boldOpen_ = false;
    // Bold and pre are counted rather than flagged, because the elements nest: in
    // <b>a<strong>b</strong>c</b> the c must still be bold after the inner element ends.
    int boldDepth_ = 0;
    int preDepth_ = 0;
    std::vector<BlockKind> headings_;
    int listDepth_ = 0;
    std::string listTag_;
    std::string list_;
    // Holds the finished paragraphs of the item being read; list_ holds the finished items of the
    // list being read.
    std::vector<std::string> itemParagraphs_;
};

// What the walk of the description noticed, for the findings.
struct Noticed {
    bool formatting = false;
    bool links = false;
    bool scripts = false;
    bool gallery = false;
    std::vector<std::string> refusedPictures; // not https
    std::vector<std::string> foreignPictures; // https, but not on Allegro's servers
    bool pictureWithoutAddress = false;
    bool pictures = false; // any <img>, kept or not
};

// Walks the tree without recursion: deeply nested tags must not exhaust the stack.
// With `pictureAddress`, every picture with an address is kept under the address it gives.
void walk(const GumboNode* root, BlockBuilder& builder, Noticed& noticed,
          const std::function<std::string(const std::string&)>* pictureAddress = nullptr) {
    // One open element, with what is needed to leave it. The bold flag is stored so that leave
    // undoes exactly what enter did.
    struct Step {
        const GumboNode* node;
        std::string name;
        bool bold;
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
        // A hidden element returns before it is pushed on the stack, so its children are never
        // visited and none of its text reaches the builder.
        if (isHidden(name)) {
            noticed.scripts = noticed.scripts || name == "script" || name == "style";
            return;
        }
        // A kept element with attributes also counts as formatting, since the attributes are lost:
        // <p align="center"> raises the flag and <p> does not. A link raises this flag as well as
        // its own, because "a" is not among the kept names.
        if (!isKept(name) || (element.attributes.length > 0 && name != "img"))
            noticed.formatting = true;
        if (name == "a" && attribute(element, "href") != nullptr)
            noticed.links = true;
        if (name == "galeria")
            noticed.gallery = true;
        // Ending the paragraph here separates a block from the inline text before it, and leave
        // does the same for the text after it: "a<div>b</div>c" gives three paragraphs.
        if (isBlock(name))
            builder.endParagraph();
        if (name == "br") {
            builder.endParagraph();
        } else if (name == "img") {
            noticed.pictures = true;
            const char* source = attribute(element, "src");
            // Attribute values keep their blanks; a browser ignores those around an address.
            std::string address(trimAscii(source == nullptr ? "" : source));
            // The order of these cases matters. An empty address is dropped in any event; a given
            // pictureAddress function then takes over entirely, so neither the refused nor the
            // foreign list is filled. An empty std::function is treated like none, because calling
            // it would throw.
            if (address.empty())
                noticed.pictureWithoutAddress = true;
            else if (pictureAddress != nullptr && *pictureAddress)
                builder.picture((*pictureAddress)(address));
            else if (!lowerAscii(address).starts_with(rules::PictureAddressStart))
                noticed.refusedPictures.push_back(address);
            else {
                // The scheme in the case Allegro expects; the rest of the address as written.
                address.replace(0, rules::PictureAddressStart.size(), rules::PictureAddressStart);
                if (address.find(rules::AllegroPictureHost) == std::string::npos)
                    noticed.foreignPictures.push_back(address);
                // A picture from a foreign server is still put into the description; the list only
                // leads to a finding that asks the user to move it.
                builder.picture(address);
            }
        } else if (name == "h1") {
            builder.enterHeading(BlockKind::Heading1);
        } else if (name == "h2") {
            builder.enterHeading(BlockKind::Heading2);
        } else if (isOneOf(name, {"h3", "h4", "h5", "h6"})) {
            builder.enterHeading(BlockKind::BoldParagraph);
        } else if (isOneOf(name, {"ul", "ol", "dir", "menu"})) {
            builder.enterList(name == "ol");
        } else if (name == "li") {
            builder.itemBoundary();
        } else if (isOneOf(name, {"pre", "listing", "xmp", "plaintext", "textarea"})) {
            builder.enterPre();
        }
        // The tag and the style together count once, so <b style="font-weight: 700"> raises the
        // bold depth by one and leave lowers it by one.
        const bool bold = name == "b" || name == "strong" || hasBoldStyle(element);
        if (bold)
            builder.enterBold();
        // Elements without children, such as br and img, are pushed too. The loop finds nothing to
        // visit in them and leaves them at once, so every enter has its matching leave.
        stack.push_back({node, std::move(name), bold, 0});
    };
    const auto leave = [&](const Step& step) {
        const std::string& name = step.name;
        if (step.bold)
            builder.leaveBold();
        if (isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"}))
            builder.leaveHeading();
        else if (isOneOf(name, {"ul", "ol", "dir", "menu"}))
            builder.leaveList();
        else if (name == "li")
            builder.itemBoundary();
        else if (isOneOf(name, {"pre", "listing", "xmp", "plaintext", "textarea"}))
            builder.leavePre();
        if (isBlock(name))
            builder.endParagraph();
    };

    // The fragment's nodes are the children of its root element.
    const GumboVector& top = root->v.element.children;
    for (unsigned i = 0; i < top.length; ++i) {
        enter(static_cast<const GumboNode*>(top.data[i]));
        while (!stack.empty()) {
            Step& step = stack.back();
            const GumboVector& children = step.node->v.element.children;
            if (step.next < children.length) {
                // The child index is advanced before enter runs. Entering may push on the stack
                // and move its storage, after which the reference step must not be used again in
                // this turn.
                enter(static_cast<const GumboNode*>(children.data[step.next++]));
            } else {
                // The step has to be left before it is popped, as leave works on a reference into
                // the stack.
                leave(step);
                stack.pop_back();
            }
        }
    }
}

// The text a header shows: tags removed, blanks collapsed.
std::string headerText(const std::string& cp1250, bool& hadTags, bool& hadPictures) {
    const HtmlTree parsed(cp1250, HtmlTree::Kind::Fragment);
    BlockBuilder builder(true);
    Noticed noticed;
    walk(parsed.root(), builder, noticed);
    hadTags = noticed.formatting || noticed.links || noticed.scripts || noticed.gallery;
    hadPictures = noticed.pictures;
    // Each paragraph arrives as a line of its own and the lines are then joined by blanks:
    // "Lampa<br>nocna" gives "Lampa\nnocna\n" and in the end "Lampa nocna". A header holding only
    // tags, blanks or pictures gives an empty string.
    std::string lines = builder.finishPlain();
    std::replace(lines.begin(), lines.end(), '\n', ' ');
    while (!lines.empty() && lines.back() == ' ')
        lines.pop_back();
    return lines;
}

std::string plainText(const std::string& cp1250) {
    const HtmlTree parsed(cp1250, HtmlTree::Kind::Fragment);
    BlockBuilder builder(true, true);
    Noticed noticed;
    walk(parsed.root(), builder, noticed);
    return builder.finishPlain();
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
    const auto moved = [&result](const FieldName& name, const char* tab) {
        result.findings.push_back(finding(
            name, std::string("Przeniesione do arkusza ") + SheetName + ", zakładka \"" + tab +
                      "\": Allegro przyjmuje w opisie tylko informacje o przedmiocie."));
    };
    // These boxes are expected to hold one line, so breaks inside the value become blanks. The
    // result is empty when nothing visible was typed, and the field is then left out without a
    // finding.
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
        moved(Phone, SellerTab);
    }
    if (const std::string number = line(project.messengerNumber); !number.empty()) {
        seller += "Gadu-Gadu: " + number + "\n";
        moved(Messenger, SellerTab);
    }
    if (project.askSellerLink)
        result.findings.push_back(
            finding(AskSeller, "Pominięte: Allegro pokazuje przy ofercie własny przycisk pytania "
                               "do sprzedającego."));

    std::string delivery;
    if (const std::string account = line(project.accountNumber); !account.empty()) {
        delivery += "Numer konta: " + account + "\n";
        moved(Account, DeliveryTab);
    }
    // The costs are gathered apart so that the "Koszt wysyłki:" heading and its finding appear
    // only if at least one row has text. Empty rows are skipped.
    std::string costs;
    for (const std::string& cost : project.shippingCosts)
        if (const std::string text = line(cost); !text.empty())
            costs += text + "\n";
    if (!costs.empty()) {
        delivery += "Koszt wysyłki:\n" + costs;
        moved(Shipping, DeliveryTab);
    }

    // Unlike the short boxes, the terms keep their line breaks and list marks.
    const std::string terms = plainText(project.terms);
    if (!terms.empty())
        moved(Terms, ReturnsTab);

    for (const auto& [title, text] :
         {std::pair{SellerTab, seller}, {DeliveryTab, delivery}, {ReturnsTab, terms}})
        if (!text.empty())
            result.otherTabs.push_back({title, text});
}

// A box whose text is not parsed: larger than any site takes, or nested so that the parser's
// work would grow with the square of its size. False when every box may be parsed.
bool refusedBox(const AuctionProject& project, Conversion& result) {
    // This list must cover every box that is later given to the parser. A new field that is parsed
    // has to be added here as well, or it would get past the check.
    std::vector<std::pair<const FieldName*, const std::string*>> boxes = {
        {&MainHeader, &project.mainHeader},
        {&DescriptionHeader, &project.descriptionHeader},
        {&DescriptionField, &project.description},
        {&Phone, &project.phone},
        {&Messenger, &project.messengerNumber},
        {&Account, &project.accountNumber},
        {&Terms, &project.terms}};
    for (const std::string& cost : project.shippingCosts)
        boxes.emplace_back(&Shipping, &cost);
    for (const auto& [name, text] : boxes)
        if (const std::optional<HtmlRefusal> refusal = htmlRefusal(*text)) {
            const std::string why = refusalText(*refusal) + ".";
            // The first refused box stops the conversion, so the user is told of one box at a time
            // and the description is left unfilled.
            result.outcome = Outcome::OverLimits;
            result.refusal = "Opis dla Allegro nie został utworzony: " + why;
            result.findings.push_back(finding(*name, "Nie przekształcono: " + why));
            return true;
        }
    return false;
}

void unusedOptions(const AuctionProject& project, std::vector<Finding>& findings) {
    const auto unused = [&findings](const FieldName& name, const char* why) {
        findings.push_back(finding(name, std::string("Nieużywane: ") + why));
    };
    // The colours and the layout always have some value in the form, so these two are reported on
    // every conversion; the other options only when they are in use.
    unused(Scheme, "Allegro pokazuje opis we własnych kolorach.");
    if (project.backgroundImage != NoBackgroundPicture)
        unused(Background, "opis Allegro nie ma tła.");
    if (project.banner != NoBanner)
        unused(Banner, "opis Allegro nie pokazuje bannerów.");
    const Transition* transitions[] = {&project.pageEnterTransition, &project.pageExitTransition,
                                       &project.siteEnterTransition, &project.siteExitTransition};
    if (std::any_of(std::begin(transitions), std::end(transitions),
                    [](const Transition* t) { return t->effect != NoTransition; }))
        unused(Transitions, "Allegro nie przyjmuje efektów przejścia.");
    unused(Layout, "opis Allegro składa się z sekcji jedna pod drugą.");
    if (project.gradient)
        unused(Gradient, "Allegro nie przyjmuje cieniowania.");
    if (project.blockRightClick)
        unused(RightClick, "Allegro nie przyjmuje skryptów.");
    if (project.useKeywords)
        unused(Keywords, "Allegro nie przyjmuje ukrytego tekstu; słowa kluczowe wpisz w tytule i "
                         "parametrach oferty.");
}

} // namespace

Conversion convertProject(const AuctionProject& project, const GeneratorSettings& settings) {
    return convertProject(project, settings, ConversionOptions{});
}

Conversion convertProject(const AuctionProject& project, const GeneratorSettings& /*settings*/,
                          const ConversionOptions& options) {
    Conversion result;
    // This check runs before any parsing, as every step below that reads a box builds a tree from
    // its text.
    if (refusedBox(project, result))
        return result;

    bool mainHeaderTags = false;
    bool mainHeaderPictures = false;
    const std::string mainHeader =
        headerText(project.mainHeader, mainHeaderTags, mainHeaderPictures);
    // A main header with only a picture or blanks counts as empty. The conversion ends here with
    // no findings and no sections. The message is stored as Windows-1250 and has to be converted,
    // because the result is UTF-8.
    if (mainHeader.empty()) {
        result.outcome = Outcome::EmptyMainHeader;
        result.refusal = cp1250ToUtf8(templates::emptyMainHeaderMessage());
        return result;
    }
    if (mainHeaderTags)
        result.findings.push_back(
            finding(MainHeader, "Formatowanie pominięte: nagłówek jest samym tekstem."));
    // A header holds text only; a picture put there would otherwise vanish without a word.
    const std::string headerPicture =
        "Zdjęcie pominięte: nagłówek jest samym tekstem; wstaw zdjęcie w opisie przedmiotu.";
    if (mainHeaderPictures)
        result.findings.push_back(finding(MainHeader, headerPicture));
    // The header text comes out of the plain builder unescaped, so it must be escaped before it is
    // placed between tags.
    std::string head = "<h1>" + escaped(mainHeader) + "</h1>";
    bool descriptionHeaderTags = false;
    bool descriptionHeaderPictures = false;
    const std::string descriptionHeader =
        headerText(project.descriptionHeader, descriptionHeaderTags, descriptionHeaderPictures);
    if (!descriptionHeader.empty())
        head += "<h2>" + escaped(descriptionHeader) + "</h2>";
    // With an empty description header there is no text whose formatting could be lost, so nothing
    // is reported. A picture there is reported in either case.
    if (descriptionHeaderTags && !descriptionHeader.empty())
        result.findings.push_back(
            finding(DescriptionHeader, "Formatowanie pominięte: nagłówek jest samym tekstem."));
    if (descriptionHeaderPictures)
        result.findings.push_back(finding(DescriptionHeader, headerPicture));

    // The headers always form the first unit, and it is always text. The code below relies on
    // this: units.back() is valid from the start, and the first section exists and holds the
    // header text alone, as nothing joins a text.
    std::vector<Unit> units{{false, std::move(head)}};
    bool descriptionInHead = false; // the description's first text shares the headers' item
    Noticed noticed;
    {
        const HtmlTree parsed(project.description, HtmlTree::Kind::Fragment);
        BlockBuilder builder(false);
        walk(parsed.root(), builder, noticed, &options.pictureAddress);
        for (Unit& unit : builder.finish()) {
            // This must be worked out before the unit is added. While only the headers' unit
            // exists, a leading text is appended to it; if the description opens with a picture,
            // size grows to two and the flag stays false.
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
        // Names the source boxes of every item, in the shape of the sections: one inner vector for
        // each section, one caption for each item. Every item comes from the description except
        // the very first, which lists the main header, then the description header and the
        // description if they contributed.
        std::string first = MainHeader.caption;
        if (!descriptionHeader.empty())
            first += std::string(", ") + DescriptionHeader.caption;
        if (descriptionInHead)
            first += std::string(", ") + DescriptionField.caption;
        options.boxes->clear();
        for (const Section& section : description.sections)
            options.boxes->emplace_back(section.items.size(), DescriptionField.caption);
        options.boxes->front().front() = first;
    }
    // Each address is listed once, in the order of first appearance, even if the picture is shown
    // several times.
    for (const Unit& unit : units)
        if (unit.image && std::find(description.images.begin(), description.images.end(),
                                    unit.value) == description.images.end())
            description.images.push_back(unit.value);

    const auto note = [&result](std::string text) {
        result.findings.push_back(finding(DescriptionField, std::move(text)));
    };
    if (noticed.gallery)
        note("Znacznik <GALERIA> pominięty: Allegro pokazuje galerię zdjęć oferty samo.");
    for (const std::string& address : noticed.refusedPictures)
        note("Zdjęcie \"" + address + "\" pominięte: Allegro przyjmuje tylko adresy " +
             std::string(rules::PictureAddressStart) + ".");
    if (noticed.pictureWithoutAddress)
        note("Zdjęcie bez adresu pominięte.");
    // The set reports a foreign address once however often it is used, in alphabetical order.
    // Refused pictures above get one finding for each occurrence.
    for (const std::string& address :
         std::set<std::string>(noticed.foreignPictures.begin(), noticed.foreignPictures.end()))
        note("Zdjęcie \"" + address + "\" nie leży na serwerze Allegro: dodaj je do galerii " +
             "oferty i wstaw adres skopiowany z galerii.");
    if (noticed.links)
        note("Odnośniki zastąpione ich tekstem: Allegro nie przyjmuje linków w opisie.");
    if (noticed.scripts)
        note("Skrypty i style pominięte.");
    if (noticed.formatting)
        note("Formatowanie, którego Allegro nie przyjmuje (czcionki, kolory, wyrównanie, tabele, "
             "atrybuty), zastąpione samym tekstem.");

    otherTabs(project, result);
    unusedOptions(project, result.findings);

    // The limits are checked last, on the finished description. All that are exceeded go into one
    // message, joined by "; ", so the user sees them together.
    const Budget budget = budgetOf(description);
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
        // The description, the other tabs and the findings stay in the result; only the outcome
        // and the refusal text mark it as too large. A caller must look at the outcome before
        // using the sections.
        result.outcome = Outcome::OverLimits;
        result.refusal = "Opis przekracza ograniczenia Allegro: ";
        for (std::size_t i = 0; i < over.size(); ++i)
            result.refusal += (i == 0 ? "" : "; ") + over[i];
        result.refusal += ". Skróć opis albo usuń część zdjęć.";
    }
    return result;
}

} // namespace targomat::allegro
