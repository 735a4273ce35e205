// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// One step of the lexer.
struct HtmlToken {
    enum class Kind {
        StartTag,
        EndTag,
        Text,  // text up to the next tag (not only blanks, unless the lexer is told)
        Cdata, // "<![CDATA[": markup in one parser, a comment in another
    };
    Kind kind = Kind::Text;
    std::string name;            // tags: lower case
    std::size_t offset = 0;      // where the token starts
    bool selfClosing = false;    // "<x/>"
    std::string_view attributes; // tags: the text between the name and ">"
    // Tags: the attributes a browser's tokenizer reads in them (end tags have them too, unused).
    std::size_t attributeCount = 0;
    // Start tags of raw-text elements (<style>, <xmp>, <noscript>...): the text up to the end
    // tag, which the lexer has skipped. For <plaintext>: the rest of the page.
    std::string_view rawText;

    // Every field above as a new token has it, the name keeping its buffer for the next tag's.
    void clear() {
        kind = Kind::Text;
        name.clear();
        offset = 0;
        selfClosing = false;
        attributes = {};
        attributeCount = 0;
        rawText = {};
    }
};

// Reads the tags of a page in one pass, the way a browser's tokenizer splits them (comments,
// quoted attribute values and raw-text elements included), without building a tree: what it
// finds costs a constant per byte, whatever the page holds.
class HtmlLexer {
public:
    // Whether text of blanks only is a token (the pre-scan's view) or passed over.
    enum class Blanks { Skipped, Tokens };
    explicit HtmlLexer(std::string_view html, Blanks blanks = Blanks::Skipped)
        : html_(html), blanks_(blanks) {}
    // False at the end of the page.
    bool next(HtmlToken& token);

private:
    std::size_t tag(std::size_t at, HtmlToken& token);
    std::string_view html_;
    Blanks blanks_;
    std::size_t at_ = 0;
};

// The names of the attributes of a tag (HtmlToken::attributes), in lower case, in their order.
std::vector<std::string> attributeNames(std::string_view attributes);

// Elements whose content is raw text, not markup, in a browser with scripts on.
bool isRawTextElement(std::string_view name);

} // namespace targomat
