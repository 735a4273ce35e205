// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A seller's own picture made ready for a site before it leaves the computer: read whole, turned
// upright by its EXIF orientation, every piece of metadata dropped (the position where it was
// taken above all), colours in sRGB, the longer side brought down to the site's size. The work
// is done by libvips in a module loaded on the first picture, so that commands which send no
// picture never load the library and its hundred dependencies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace targomat::pictures {

// What a site takes (the site's rules table fills it in).
struct Limits {
    int longestSide = 0;         // the longer side is brought down to this, never enlarged
    int minimumLongerSide = 0;   // a picture smaller than this is refused
    std::uint64_t maxPixels = 0; // a picture with more pixels is refused
    int jpegQuality = 90;
};

enum class Problem {
    None,
    NotAPicture, // not a JPEG, PNG or WebP, or its header cannot be read
    Broken,      // cut short or damaged inside
    TooSmall,    // the longer side under Limits::minimumLongerSide
    TooLarge,    // more pixels than Limits::maxPixels
    Unavailable, // this build has no picture step (the picture goes unchanged)
    Failed,      // the module could not be loaded, or the library failed otherwise
};

struct Prepared {
    Problem problem = Problem::None;
    std::string reason; // Polish (UTF-8), with the figures; empty without a problem
    // The original as it shows (after its orientation): width × height and its file's size.
    int width = 0;
    int height = 0;
    std::size_t sizeBefore = 0;
    bool hadLocation = false; // it carried a GPS position, now gone
    // What is uploaded.
    std::string bytes;
    std::string contentType; // image/jpeg or image/png
    int newWidth = 0;
    int newHeight = 0;
    bool ok() const { return problem == Problem::None; }
};

// Prepares a picture from its file's bytes. Never throws for a bad picture: the problem says why.
Prepared preparePicture(std::string_view bytes, const Limits& limits);

// Whether this build prepares pictures at all (the Windows build sends them unchanged).
bool pictureStepBuilt();

// "IMG_2041.jpg 4000×3000, 6.1 MB → 2560×1920, 0.9 MB, bez lokalizacji" (UTF-8); `name` is the
// file's name as it is to be shown.
std::string summaryLine(std::string_view name, const Prepared& prepared);
// "6.1 MB", "0.9 MB", "85 kB"
std::string sizeText(std::size_t bytes);

} // namespace targomat::pictures
