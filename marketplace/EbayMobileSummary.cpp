// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/EbayMobileSummary.h"

#include "marketplace/HtmlTree.h"
#include "model/Text.h"

#include <vector>

namespace targomat {
namespace {

// Works out what a phone view would show of a page. The page is parsed into a tree, which is
// searched for a marked summary. That element, or the root if there is none, is flattened to plain
// text, and the text is counted in full before being cut at the limit. Whether a marked element
// was found also decides which tags break lines, so the search has to come first.
bool attributeHolds(const GumboNode* element, const char* name, std::string_view word) {
    const GumboAttribute* attribute = findAttribute(element, name);
    // A substring test that ignores case, so a typeof of "schema:Product" also holds "Product".
    return attribute != nullptr &&
           lowerAscii(attribute->value).find(lowerAscii(word)) != std::string::npos;
}

// The marked summary: a property="description" element with a typeof="Product" one around it.
const GumboNode* markedSummary(const GumboNode* root) {
    struct Visit {
        const GumboNode* node;
        bool inProduct;
    };
    // The flag travels with each node, so it reaches the descendants of a product but not its
    // siblings.
    std::vector<Visit> pending{{root, false}};
    while (!pending.empty()) {
        const auto [node, inProduct] = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        // Set before the property test, so one element carrying both attributes qualifies by
        // itself.
        const bool product = inProduct || attributeHolds(node, "typeof", "Product");
        if (product && attributeHolds(node, "property", "description"))
            return node;
        const GumboVector& children = node->v.element.children;
        // Pushed last to first, so the stack yields document order and the first match wins.
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back({static_cast<const GumboNode*>(children.data[i - 1]), product});
    }
    return nullptr;
}

// Two adjacent paragraphs "one" and "two" read "onetwo" in a marked summary, but become two lines
// otherwise.
bool breaksLine(const std::string& tag, bool marked) {
    if (tag == "br" || tag == "li")
        return true;
    // In a marked summary only lists and breaks count; in eBay's own summary every block does.
    return !marked && (tag == "p" || tag == "div" || tag == "tr" || tag == "table" || tag == "h1" ||
                       tag == "h2" || tag == "h3" || tag == "h4" || tag == "ul" || tag == "ol" ||
                       tag == "center");
}

// The visible text with blanks collapsed, one line a block (without recursion: deep nesting must
// not exhaust the stack).
std::string visibleText(const GumboNode* from, bool marked) {
    std::string text;
    // Does nothing at the start or after a newline, so nested or empty blocks and repeated breaks
    // leave no empty lines.
    const auto newLine = [&text] {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    };
    std::vector<const GumboNode*> pending{from};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) { // the end of a block
            newLine();
            continue;
        }
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            // A no-break space (the page's spacers) counts as a blank too.
            for (const char* c = node->v.text.text; *c != '\0'; ++c) {
                const bool noBreak = c[0] == '\xC2' && c[1] == '\xA0';
                const bool blank =
                    noBreak || *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n' || *c == '\f';
                // Skips the second byte of the pair, which would otherwise be added as a stray
                // byte.
                if (noBreak)
                    ++c;
                if (!blank)
                    text += *c;
                else if (!text.empty() && text.back() != ' ' && text.back() != '\n')
                    text += ' ';
            }
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        const std::string tag = tagName(node);
        if (tag == "script" || tag == "style" || tag == "head" || tag == "title")
            continue;
        if (breaksLine(tag, marked)) {
            newLine();
            // Lies under the children pushed next, so it is popped once the whole block has been
            // written.
            pending.push_back(nullptr);
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
    // The last block leaves a newline, which must not count as a character.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// Characters, not bytes: a UTF-8 continuation byte starts no character.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string firstCharacters(const std::string& utf8, std::size_t limit) {
    std::size_t count = 0;
    // With limit 2, "zół" is cut where its third character starts, at byte 3, giving "zó"; no
    // character is split.
    for (std::size_t at = 0; at < utf8.size(); ++at)
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && count++ == limit)
            return utf8.substr(0, at);
    return utf8;
}

} // namespace

MobileSummary ebayMobileSummary(std::string_view page) {
    // Must outlive the node pointers used below, which point into it.
    const HtmlTree tree(page);
    MobileSummary summary;
    const GumboNode* marked = markedSummary(tree.root());
    summary.marked = marked != nullptr;
    // A marked element without text gives an empty summary; the page's own text does not replace
    // it.
    const std::string text = visibleText(marked != nullptr ? marked : tree.root(), summary.marked);
    summary.characters = characterCount(text);
    summary.text = firstCharacters(text, EbayMobileSummaryLimit);
    return summary;
}

} // namespace targomat
