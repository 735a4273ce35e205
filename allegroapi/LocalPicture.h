// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A local picture checked before it is uploaded: its type and size read from its header, and
// its end found where the format puts it, so a file that is not a whole picture is named before
// anything goes to Allegro. Only the headers are read, not the picture data; a full decode is
// left to a picture library.

#include "marketplace/AllegroRules.h"

#include <optional>
#include <string>
#include <string_view>

namespace targomat::allegroapi {

// Allegro wants at least this many pixels on a picture's longer side (its rules table).
inline constexpr unsigned MinPictureSide = allegro::rules::PictureMinimumLongerSide;

struct PictureHeader {
    std::string type; // "image/jpeg", "image/png", "image/webp"
    unsigned width = 0;
    unsigned height = 0;
};

// The header of a picture Allegro takes, or nullopt and a Polish `problem` ("to nie jest …").
// A picture under MinPictureSide on its longer side is refused too.
std::optional<PictureHeader> checkLocalPicture(std::string_view bytes, std::string& problem);

} // namespace targomat::allegroapi
