// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <array>
#include <functional>

namespace targomat {

inline constexpr int PaletteRows = 12;
inline constexpr int PaletteColumns = 18;
inline constexpr int PaletteSwatchCount = PaletteRows * PaletteColumns;

struct PaletteSwatch {
    int row = 0;
    int column = 0;
    int controlId = 0;
    HtmlColor color; // "#RRGGBB", upper case
};

// "#" and two upper-case hex digits for red, green and blue of the swatch at (row, column).
HtmlColor swatchColor(int row, int column);

// The 216 swatches in row-major order (index = 18 * row + column).
const std::array<PaletteSwatch, PaletteSwatchCount>& paletteSwatches();

// The pick step shared by every colour button: hands the field's colour to the palette as its
// selected colour, runs it, and unless it was cancelled (runPalette returns false) writes the
// selected colour back. Returns true when the field was written (the owner then refreshes).
bool pickColor(HtmlColor& field, const std::function<bool(HtmlColor& selectedColor)>& runPalette);

} // namespace targomat
