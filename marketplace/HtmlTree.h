#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace targomat {

// A Windows-1250 page parsed the way a browser parses it (the parser reads UTF-8), with the
// place of every node in the page's own bytes.
class HtmlTree {
public:
    explicit HtmlTree(std::string_view page);
    ~HtmlTree();
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;

    const GumboNode* document() const { return output_->document; }
    const GumboNode* root() const { return output_->root; }

    // The size of the page in UTF-8 bytes, as the parser read it.
    std::size_t utf8Size() const { return utf8_.size(); }
    // Where a position of the parser's input lies in the page.
    std::size_t pageOffset(unsigned inputOffset) const;
    // Where the node starts in the page; false for a node the parser made up (no text of its own).
    bool nodeOffset(const GumboNode* node, std::size_t& offset) const;

private:
    std::string utf8_;
    // (input offset, page offset) after each character that takes more than one UTF-8 byte.
    std::vector<std::pair<std::size_t, std::size_t>> steps_;
    GumboOutput* output_ = nullptr;
};

// Frees what gumbo_parse_with_options returned. gumbo frees its tree by recursion, which deeply
// nested tags would carry past the end of the stack; this makes every node a child of the document
// first, so that it goes only two calls deep.
void destroyGumboOutput(const GumboOptions& options, GumboOutput* output);

// Helpers for reading the tree.
std::string_view pieceText(const GumboStringPiece& piece);
const GumboAttribute* findAttribute(const GumboNode* element, const char* name);
// The element's name in lower case, also for elements the parser does not know (e.g. "galeria").
std::string tagName(const GumboNode* element);
// The text inside the node, as the parser decoded it (UTF-8).
std::string textContent(const GumboNode* node);

// ASCII lower case, for comparing names and addresses.
std::string lowerAscii(std::string_view text);
std::string_view trimAscii(std::string_view text);

} // namespace targomat
