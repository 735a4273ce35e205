// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "model/AuctionProject.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat {

enum class Site { Allegro, Ebay };

// What a site does with a construct, from the worst.
enum class Verdict {
    Refuses,      // "odrzuca": the listing is refused
    Removes,      // "usuwa": not shown
    AgainstRules, // "narusza zasady": shown, against the site's rules
    NoEffect,     // "bez skutku": ignored by today's browsers
};

// What the scan of a page finds.
enum class Construct {
    Script,          // SCRIPT element, "javascript:" address, SVG animation of an address
    EventAttribute,  // on... attribute
    TransitionMeta,  // META http-equiv Page-Enter/Page-Exit/Site-Enter/Site-Exit
    KeywordsMeta,    // META name=Keywords with words in it
    PlugIn,          // OBJECT, EMBED, APPLET
    PageStyle,       // a style rule for BODY, HTML or links (A)
    BodyBackground,  // background picture of BODY
    GradientFilter,  // the "filter: progid:DXImageTransform..." declaration
    ExternalLink,    // a link to a page outside the site (also ftp:, mailto:)
    InsecureLink,    // a link to an "http://" address
    MessengerLink,   // a "gg:" link
    InsecurePicture, // a picture from an "http://" address
    WidePicture,     // a picture wider than the site allows (where a width is given)
    HiddenText,      // text in a font too small to read
    Form,            // FORM and its controls
    Frame,           // IFRAME, FRAME
    FieldContent,    // anything from a given field (data that belongs in another tab)
    FreeHtml,        // the page itself, as free HTML
    SizeBytes,       // the size of Allegro's sections description in UTF-8 bytes (its JSON)
    SizeCharacters,  // the size of the page for eBay in characters
    Refresh,         // META http-equiv=refresh: the buyer is sent elsewhere
    ShadowRoot,      // a TEMPLATE with shadowrootmode: its content is live
    ParserTrick,     // markup that HTML parsers read differently (inside SVG/MathML, NOSCRIPT)
    ActiveStyle,     // CSS that runs code or loads a document: url(javascript:), expression()...
    DataAddress,     // a "data:" address other than a picture's
    OutsideChange,   // LINK, BASE or @import: they change the page outside the description
    ForeignPicture,  // an https picture not on Allegro's servers
    PictureCount,    // the pictures of Allegro's sections description
    Unparsed,        // a page too large or too deeply nested to be parsed
};

struct Finding {
    Site site = Site::Allegro;
    Verdict verdict = Verdict::Refuses;
    PageField field = PageField::WholePage;
    Construct construct = Construct::FreeHtml;
    std::string what;      // the construct as found, e.g. an address (Windows-1250)
    std::size_t count = 1; // how many such constructs the field holds
    std::string reason;    // one line (Windows-1250)
    std::string source;    // where the rule is published (Windows-1250)
};

// "allegro", "ebay"; nullopt for any other name.
std::string_view siteName(Site site);
std::optional<Site> siteFromName(std::string_view name);
// "odrzuca", "usuwa", "narusza zasady", "bez skutku" (Windows-1250).
const std::string& verdictName(Verdict verdict);

// The findings for a page and where its bytes come from, worst verdict first, then in the order
// of the page. Its size is the page's own characters (eBay's count when the page is the page for
// eBay); the size of Allegro's sections needs the project (checkProject). A page too large or too
// deeply nested to parse gets its size and a finding that says why, and nothing else.
std::vector<Finding> checkPage(std::string_view page, const PageSources& sources, Site site);
// The same for every listed site from one scan, the sites' findings one after another.
std::vector<Finding> checkPage(std::string_view page, const PageSources& sources,
                               const std::vector<Site>& sites);

// The page the generator makes of the project, checked for the site, with each site's size
// measured on what is pasted there: the page for eBay, the JSON of Allegro's sections. Without a
// page (the generator refused it) the findings are empty and the messages say why.
struct ComplianceReport {
    bool generated = false;
    Messages messages;
    std::vector<Finding> findings;
};
ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              Site site);
// One page generated and scanned once, checked for every listed site in turn.
ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              const std::vector<Site>& sites);

// True when a finding says the site refuses the listing.
bool anyRefused(const std::vector<Finding>& findings);

} // namespace targomat
