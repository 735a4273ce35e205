#include "marketplace/HtmlTree.h"

#include "model/Cp1250.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace targomat {

HtmlTree::HtmlTree(std::string_view page) {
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
    // Each recorded error copies the stack of open elements, so deeply nested tags would take
    // memory by the square of their depth; nothing reads the errors.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    output_ = gumbo_parse_with_options(&options, utf8_.data(), utf8_.size());
    if (output_ == nullptr)
        throw std::runtime_error("the HTML parser could not read the page");
}

HtmlTree::~HtmlTree() {
    destroyGumboOutput(kGumboDefaultOptions, output_);
}

void destroyGumboOutput(const GumboOptions& options, GumboOutput* output) {
    std::vector<void*> nodes;
    std::vector<GumboNode*> pending{output->document};
    while (!pending.empty()) {
        GumboNode* node = pending.back();
        pending.pop_back();
        GumboVector* children =
            node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
            : node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
                ? &node->v.element.children
                : nullptr;
        if (children == nullptr)
            continue;
        for (unsigned i = 0; i < children->length; ++i) {
            nodes.push_back(children->data[i]);
            pending.push_back(static_cast<GumboNode*>(children->data[i]));
        }
        children->length = 0; // the array itself is still freed with its node
    }
    GumboVector& top = output->document->v.document.children;
    void* all = options.allocator(options.userdata, sizeof(void*) * nodes.size());
    if (all != nullptr) {
        std::copy(nodes.begin(), nodes.end(), static_cast<void**>(all));
        options.deallocator(options.userdata, top.data);
        top.data = static_cast<void**>(all);
        top.length = top.capacity = static_cast<unsigned>(nodes.size());
    } // else the nodes below the document stay unfreed rather than overflow the stack
    gumbo_destroy_output(&options, output);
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

namespace {

// Without recursion: deeply nested tags must not exhaust the stack.
void appendText(const GumboNode* node, std::string& out) {
    std::vector<const GumboNode*> pending{node};
    while (!pending.empty()) {
        const GumboNode* current = pending.back();
        pending.pop_back();
        if (current->type == GUMBO_NODE_TEXT || current->type == GUMBO_NODE_WHITESPACE ||
            current->type == GUMBO_NODE_CDATA) {
            out += current->v.text.text;
            continue;
        }
        if (current->type != GUMBO_NODE_ELEMENT && current->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = current->v.element.children;
        for (unsigned i = children.length; i > 0; --i) // the first child on top
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
}

} // namespace

std::string textContent(const GumboNode* node) {
    std::string text;
    appendText(node, text);
    return text;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view trimAscii(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace targomat
