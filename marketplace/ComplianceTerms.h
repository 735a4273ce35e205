// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The words of the check that the scan, the rules and the page for eBay share, apart from the
// check that puts them together, so that those include nothing above them.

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
    // VIDEO, AUDIO, or an SVG resource (clip-path, filter, mask, marker-*, fill, stroke) loaded
    // from an address of its own
    ExternalResource,
};

} // namespace targomat
