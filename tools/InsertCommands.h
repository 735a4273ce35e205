// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <string>
#include <string_view>

namespace targomat {

enum class TextAlignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

// "left", "right", "center", "justify".
std::string_view alignmentWord(TextAlignment alignment);

// Replaces double quotes by "&quot;", at most 101 of them; later quotes stay as they are.
std::string escapeQuotes(std::string_view text);

// "<img src="%s">" filled with the address; shared by the description and the text editor.
std::string imageTag(std::string_view address);

// "<br>", the line break of the description and of the text editor.
std::string_view lineBreakTag();

// Description commands; each appends its fragment at the very end of project.description.
void appendAlignment(AuctionProject& project, TextAlignment alignment);
void appendLineBreak(AuctionProject& project);
// Runs after the gallery box's state was taken into project.insertGallery. Returns true when the
// marker was placed: the form then disables the gallery box and marks the text editor.
bool appendGalleryMarker(AuctionProject& project);
void appendLink(AuctionProject& project, std::string_view address, std::string_view escapedTitle);
void appendImage(AuctionProject& project, std::string_view address);
// Appends the editor's collected HTML; with galleryInserted sets insertGallery and returns true,
// so the form disables the gallery box.
bool appendEditorText(AuctionProject& project, std::string_view generatedCode,
                      bool galleryInserted);

} // namespace targomat
