// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Every template and literal of the generated page, each in one place, as Windows-1250 bytes.
// Templates are filled with fillTemplate/appendTemplate ("%s", "%d", "%%"); the ones marked
// "literal" are appended as they stand. Templates of links on the auction site or on the messenger
// status service are kept in the parts around the host and joined with the host between them.
// The values are listed in order after each template; B, F, H, T and K are the table colours
// (border, fill, header text, table text, page background: pieces::TableColors).
namespace targomat::templates {

// ---- Head pieces ----
const std::string& topSpacer();         // literal (its "97%" is a single "%")
const std::string& blendTransition();   // http-equiv name, duration
const std::string& revealTransition();  // http-equiv name, duration, reveal number
const std::string& displayScript();     // literal
const std::string& keywords();          // keywords, with '"' written as "&quot;"
const std::string& rightClick();        // message as a JavaScript string literal body
const std::string& backgroundAddress(); // base address, picture number
const std::string& backgroundPiece();   // picture address
const std::string& gradientFill();      // F, B
const std::string& gradientFooter();    // B
const std::string& scrollbarRules();    // B three times, H four times
const std::string& style();             // 44 values, see the style piece

// ---- Banner and main header ----
const std::string& bannerAddress(); // base address, movie number
const std::string& bannerPiece();   // movie address
const std::string& mainHeader();    // header background, header text colour, header, background

// ---- Column layouts ----
const std::string& leftStripe();              // B (two leading blanks)
const std::string& rightStripe();             // B (two leading blanks)
const std::string& contactLeftStripe();       // B (the stripe with one TAB for the two blanks)
const std::string& contactRightStripe();      // B (the stripe with one TAB for the two blanks)
const std::string& leftColumnTop();           // B, B
const std::string& leftDescriptionTitle();    // B, F, B, H, description header
const std::string& leftColumnClose();         // literal
const std::string& rightColumnTop();          // B, B
const std::string& rightColumnClose();        // literal
const std::string& aboutSellerLeftOpening();  // no values
const std::string& aboutSellerRightOpening(); // no values
const std::string& aboutSellerColumn();       // opening, B, F, B, H, seller id x4
const std::string& contactColumnTitle();      // B, F, B, H
const std::string& contactColumnAsk();        // seller id
const std::string& contactColumnMessenger();  // messenger number x2
const std::string& contactColumnPhone();      // T, phone
const std::string& contactColumnClose();      // literal
const std::string& contactColumnEmpty();      // literal
const std::string& accountColumn();           // stripe, B, F, B, H, T, number
const std::string& termsColumn();             // stripe, B, F, B, H, T, terms
const std::string& shippingColumnTitle();     // B, F, B, H
const std::string& shippingColumnRow();       // T, line
const std::string& shippingColumnClose();     // literal

// ---- Row layout ----
const std::string& rowSpacer();        // B
const std::string& rowAboutSeller();   // B, B, H, F, seller id x4
const std::string& rowAskCell();       // width, seller id
const std::string& rowMessengerCell(); // width, messenger number x2
const std::string& rowPhoneCell();     // width, T, phone
const std::string& rowContactBox();    // spacer, B, B, H, F, ask, messenger, phone cells
const std::string& rowAccountBox();    // spacer, B, B, H, F, T, number
const std::string& rowShippingCell();  // width text, T, line
const std::string& rowShippingBox();   // B, B, H, F, cells
const std::string& rowTermsBox();      // B, B, H, F, T, terms

// ---- Centred layout ----
const std::string& centredSpacer();            // no values
const std::string& centredAboutSeller();       // B, H, B, F, seller id x4
const std::string& centredAskCell();           // seller id
const std::string& centredMessengerCell();     // messenger number x2
const std::string& centredPhoneCell();         // T, phone
const std::string& centredContactBox();        // B, H, B, F, ask, messenger, phone cells
const std::string& centredAccountBox();        // B, H, B, F, T, number
const std::string& centredFirstShippingCell(); // T, line 1
const std::string& centredShippingCell();      // T, line 2..4
const std::string& centredShippingBox();       // B, H, B, F, four cells
const std::string& centredTermsBox();          // B, H, B, F, T, terms

// ---- Description section ----
const std::string& galleryPlaceholder(); // literal
const std::string& descriptionLeft(); // description colour, description, placeholder, F, keywords
// B, F, B, H, description header, description colour, description, placeholder, F, keywords:
const std::string& descriptionRight();
const std::string& descriptionRow();
const std::string& descriptionCentred();

// ---- Messages ----
const std::string& emptyMainHeaderMessage();
const std::string& informationTitle();
const std::string& badAccountNumberMessage();
const std::string& errorTitle();

} // namespace targomat::templates
