#pragma once

#include "generator/PageSource.h"
#include "marketplace/Compliance.h"
#include "marketplace/HtmlTree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

// One construct found on a page.
struct Occurrence {
    Construct construct;
    PageField field;
    std::size_t offset;     // where it stands in the page
    std::string what;       // Windows-1250
    std::size_t amount = 0; // sizes and picture widths
    std::string host;       // links: the host in lower case
};

// Every construct of the page that a site may care about, in the order of the page.
std::vector<Occurrence> scanPage(std::string_view page, const PageSources& sources);

// UTF-8 text of the parser, shortened for a finding and turned into Windows-1250.
std::string shortText(std::string_view utf8);

// ---- How constructs are recognised; the page for eBay leaves out what these find ----

// Elements that are active content, left out with everything inside them.
std::optional<Construct> activeElement(std::string_view tagName);
// A META element of page transitions or of keywords (with words in it).
std::optional<Construct> metaConstruct(const GumboNode* meta);
bool isEventAttribute(std::string_view name);
bool isInsecureAddress(std::string_view address);  // "http://..."
bool isScriptAddress(std::string_view address);    // "javascript:..."
bool isMessengerAddress(std::string_view address); // "gg:..."
std::string addressHost(std::string_view address); // lower case; empty when not http(s)
// A style that sets a font too small to be read (under 2 pt or px).
bool setsTinyFont(std::string_view style);
// The width the element gives itself in pixels (width attribute or style), if any.
std::optional<std::size_t> pixelWidth(const GumboNode* element);

} // namespace targomat
