// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace targomat {

// ---- Before parsing ----

// Why a text is not given to the parser. The parser's work grows with the product of the nesting
// depth and the number of tags, with the product of the formatting elements it has to open again
// and the blocks they are opened in, and with the square of the attributes of one element (each
// is compared with those before it); a linear pre-scan finds all three before it starts.
struct HtmlRefusal {
    enum class Kind {
        TooLarge,           // more bytes than any site takes
        TooDeep,            // elements nested deeper than browsers nest them
        UnclosedFormatting, // formatting tags left open, repeated in block after block
        ManyAttributes,     // one element with more attributes than the parser is given
        AttributesInAll,    // more attributes in all, copies of reopened elements included
    };
    Kind kind = Kind::TooLarge;
    // the bytes, the depth, the formatting elements opened again, or the attributes
    std::size_t figure = 0;
    std::size_t offset = 0; // where in the text the bound is passed
};

// Past eBay's 500,000 characters and far past Allegro's 40,000 bytes: no site takes a page this
// large, so it is measured and reported instead of parsed.
inline constexpr std::size_t MaxParsedBytes = 1024 * 1024;
// Browsers stop nesting there (Chrome's parser puts deeper elements beside their parent), so a
// deeper page shows differently in each of them.
inline constexpr std::size_t MaxNesting = 512;
// Formatting elements (<b>, <font>...) opened again by the parser in later blocks because they
// were never closed; real descriptions stay in the thousands.
inline constexpr std::size_t MaxReopenedFormatting = 100000;
// Attributes of one element (the later <html> and <body> tags of a page add theirs to the first
// one's) and of the whole text, the copies of formatting elements opened again included. Real
// descriptions use a handful per element and stay far below the whole bound even at 1 MiB; at
// the bounds the parser takes a fraction of a second.
inline constexpr std::size_t MaxAttributesPerElement = 500;
inline constexpr std::size_t MaxAttributes = 200000;

// nullopt when the text (Windows-1250 or UTF-8) may be parsed.
std::optional<HtmlRefusal> htmlRefusal(std::string_view html);
// The reason in Polish (UTF-8), with its figure and its bound.
std::string refusalText(const HtmlRefusal& refusal);

// ---- The parsed tree ----

// A Windows-1250 page parsed the way a browser parses it (the parser reads UTF-8), with the
// place of every node in the page's own bytes. Every node lives in one arena freed as a whole, so
// freeing a tree of any depth takes no recursion; when memory runs out inside the parser,
// std::bad_alloc is thrown (and the arena freed) instead of the parser going on with NULL.
class HtmlTree {
public:
    enum class Kind {
        Document, // a whole page
        Fragment, // the inside of a DIV (a description box)
    };
    explicit HtmlTree(std::string_view page, Kind kind = Kind::Document);
    ~HtmlTree();
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;

    const GumboNode* document() const { return output_->document; }
    // For a fragment: the element whose children are the fragment's nodes.
    const GumboNode* root() const { return output_->root; }

    // The size of the page in UTF-8 bytes, as the parser read it.
    std::size_t utf8Size() const { return utf8_.size(); }
    // Where a position of the parser's input lies in the page.
    std::size_t pageOffset(unsigned inputOffset) const;
    // Where the node starts in the page; false for a node the parser made up (no text of its own).
    bool nodeOffset(const GumboNode* node, std::size_t& offset) const;

    struct Arena;

private:
    std::string utf8_;
    // (input offset, page offset) after each character that takes more than one UTF-8 byte.
    std::vector<std::pair<std::size_t, std::size_t>> steps_;
    // The first step at or past each StepChunk bytes of input: a position is then looked up
    // among the few steps of its chunk, not among all of them (every node's place is asked).
    static constexpr std::size_t StepChunk = 64;
    std::vector<std::size_t> chunkSteps_;
    Arena* arena_ = nullptr;
    GumboOutput* output_ = nullptr;
};

// Helpers for reading the tree.
std::string_view pieceText(const GumboStringPiece& piece);
const GumboAttribute* findAttribute(const GumboNode* element, const char* name);
// The element's name in lower case, also for elements the parser does not know (e.g. "galeria");
// empty for an unknown element the parser made up.
std::string tagName(const GumboNode* element);
// The children of an element, a template or the document; nullptr for other nodes.
const GumboVector* childrenOf(const GumboNode* node);
// The text inside the node, as the parser decoded it (UTF-8).
std::string textContent(const GumboNode* node);

// ---- Text ----

// The value of a declaration in an inline style, e.g. "1pt" for "font-size" in "font-size: 1pt";
// the last one wins, as in a browser.
std::optional<std::string_view> cssDeclaration(std::string_view style, std::string_view property);

} // namespace targomat
