// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/Palette.h"

#include <cstddef>
#include <utility>

namespace targomat {

namespace {

// A run of consecutive control ids.
struct IdRun {
    int first = 0;
    int count = 0;
};

// Control ids of the swatch buttons, row by row from the left, as runs of consecutive ids.
constexpr IdRun SwatchIdRuns[PaletteRows][3] = {
    {{1001, 16}, {1195, 2}, {}},        {{1219, 2}, {1019, 14}, {1197, 2}},
    {{1221, 2}, {1035, 14}, {1199, 2}}, {{1065, 16}, {1203, 2}, {}},
    {{1049, 16}, {1201, 2}, {}},        {{1081, 16}, {1205, 2}, {}},
    {{1097, 16}, {1207, 2}, {}},        {{1113, 16}, {1209, 2}, {}},
    {{1129, 16}, {1211, 2}, {}},        {{1145, 16}, {1213, 2}, {}},
    {{1161, 16}, {1215, 2}, {}},        {{1177, 16}, {1217, 2}, {}},
};

// Channel levels fall in steps of 0x33 from 0xFF.
constexpr int LevelStep = 0x33;

void appendHexByte(HtmlColor& out, int value) {
    constexpr char digits[] = "0123456789ABCDEF";
    out.push_back(digits[(value >> 4) & 0xF]);
    out.push_back(digits[value & 0xF]);
}

std::array<PaletteSwatch, PaletteSwatchCount> makeSwatches() {
    std::array<PaletteSwatch, PaletteSwatchCount> swatches{};
    for (int row = 0; row < PaletteRows; ++row) {
        int column = 0;
        for (const IdRun& run : SwatchIdRuns[row]) {
            for (int i = 0; i < run.count; ++i, ++column) {
                PaletteSwatch& swatch = swatches[static_cast<std::size_t>(row) * PaletteColumns +
                                                 static_cast<std::size_t>(column)];
                swatch.row = row;
                swatch.column = column;
                swatch.controlId = run.first + i;
                swatch.color = swatchColor(row, column);
            }
        }
    }
    return swatches;
}

} // namespace

HtmlColor swatchColor(int row, int column) {
    const int red = 0xFF - LevelStep * (column / 3);
    const int green = 0xFF - 2 * LevelStep * (column % 3) - LevelStep * (row / 6);
    const int blue = 0xFF - LevelStep * (row % 6);
    HtmlColor color = "#";
    appendHexByte(color, red);
    appendHexByte(color, green);
    appendHexByte(color, blue);
    return color;
}

const std::array<PaletteSwatch, PaletteSwatchCount>& paletteSwatches() {
    static const std::array<PaletteSwatch, PaletteSwatchCount> swatches = makeSwatches();
    return swatches;
}

bool pickColor(HtmlColor& field, const std::function<bool(HtmlColor& selectedColor)>& runPalette) {
    // The palette works on a copy, so a cancelled run leaves the field as it was.
    HtmlColor selectedColor = field;
    if (!runPalette(selectedColor))
        return false;
    field = std::move(selectedColor);
    return true;
}

} // namespace targomat
