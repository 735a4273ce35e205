// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "marketplace/AllegroDescription.h"

#include <QString>

#include <cstddef>

namespace targomat {

// Allegro's sections drawn the way Allegro shows them: two items of a section side by side in
// equal halves, one under the other at a phone's width. The one drawing of them for the
// "Opis sekcyjny Allegro" window and the live preview's "Allegro" view. Any thread: no widget.
enum class SectionsMarkup {
    // For Qt's text browser: tables, each section under its caption at an anchor "sekcja-N",
    // pictures as grey boxes with their address (the text browser loads nothing from outside).
    TextBrowser,
    // For a browser engine: the body of a document whose style sheet is allegroSectionsStyle(),
    // every picture at its place, loaded from its address.
    Browser,
};

// `phoneWidth` > 0: drawn that many pixels wide, every item under the one before.
QString allegroSectionsHtml(const allegro::Description& description, SectionsMarkup markup,
                            int phoneWidth = 0);

// The style sheet the Browser markup is drawn with; a body of class "telefon" is drawn at
// `phoneWidth` pixels.
QString allegroSectionsStyle(int phoneWidth);

// "Sekcja 2 · zdjęcie + tekst": the caption above a section and its entry in a list.
QString allegroSectionCaption(const allegro::Section& section, std::size_t index);

// The anchor a TextBrowser section starts at, and the prefix of every such anchor.
QString allegroSectionAnchor(std::size_t index);
inline const QString AllegroSectionAnchorPrefix = QStringLiteral("sekcja-");

} // namespace targomat
