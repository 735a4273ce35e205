// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageSource.h"
#include "marketplace/ComplianceTerms.h"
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

// Every construct of the page that a site may care about, in the order of the page (the sizes
// are measured by the caller, on what each site counts). `tree` is the page parsed.
std::vector<Occurrence> scanPage(std::string_view page, const HtmlTree& tree,
                                 const PageSources& sources);

// UTF-8 text of the parser, shortened for a finding and turned into Windows-1250.
std::string shortText(std::string_view utf8);

// ---- How constructs are recognised; the page for eBay leaves out what these find ----

// Elements that are active content, left out with everything inside them.
std::optional<Construct> activeElement(std::string_view tagName);
// A META element of page transitions, of a refresh or of keywords (with words in it).
std::optional<Construct> metaConstruct(const GumboNode* meta);
// A TEMPLATE whose content a browser shows as a live shadow root.
bool isShadowRoot(const GumboNode* templateNode);
// An SVG animation (<animate>, <set>) that changes an address; `name` is the element's tagName.
bool animatesAddress(const GumboNode* element, std::string_view name);
bool isEventAttribute(std::string_view name);
bool isInsecureAddress(std::string_view address);  // "http://..."
bool isScriptAddress(std::string_view address);    // "javascript:...", "vbscript:..."
bool isMessengerAddress(std::string_view address); // "gg:..."
// A "data:" address in an attribute that holds an address, other than a picture's own
// "data:image/..." (`pictureSource`: the attribute is the SRC of an IMG).
bool isDataAddress(std::string_view attributeName, std::string_view address, bool pictureSource);
// An address with a scheme other than http(s), e.g. "ftp:", "mailto:": always off the site.
bool isOtherSchemeAddress(std::string_view address);
// The host of a web address as a browser reads it: lower case, without the user part and the
// port; empty when the address is not http(s) or "//host".
std::string addressHost(std::string_view address);
// A style that sets a font too small to be read (under 2 pt or px).
bool setsTinyFont(std::string_view style);
// Where CSS (an inline style or a sheet) runs code or loads a document: url(javascript:) or
// url(data:...) other than a picture, expression(), behavior, -moz-binding. Its text, if any.
std::optional<std::string> activeStyle(std::string_view css);
// VIDEO and AUDIO (their tag), or an SVG resource the element loads from an address of its own
// (the attribute's or the style's value): clip-path, filter, mask, marker-*, fill or stroke
// holding url() of anything but "#id" on the page itself. `name` is the element's tagName.
std::optional<std::string> externalResource(const GumboNode* element, std::string_view name);
// The same for one attribute or an inline style.
bool loadsExternalResource(std::string_view attributeName, std::string_view value);
// The width the element gives itself in pixels (width attribute or style), if any.
std::optional<std::size_t> pixelWidth(const GumboNode* element);

} // namespace targomat
