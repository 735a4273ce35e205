// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <array>
#include <string>

namespace targomat {

inline constexpr int BuiltInSchemeCount = 15;
inline constexpr int SchemeColorCount = 10;

struct ColorScheme {
    std::string name;                               // Windows-1250
    std::array<HtmlColor, SchemeColorCount> colors; // in scheme order
};

// The fifteen built-in schemes, index 0 ("arktyczny") to 14 ("zielony").
const std::array<ColorScheme, BuiltInSchemeCount>& colorSchemes();

// The ten colour fields of a project in scheme order (background, active link, visited link,
// table text, table border, main header background, main header text, header text, table fill,
// description text). The scheme file uses the same order.
using ColorField = HtmlColor AuctionProject::*;
const std::array<ColorField, SchemeColorCount>& schemeOrderFields();

// Overwrites the ten colour fields with scheme `index`; an index outside 0..14 changes nothing.
void applyColorScheme(AuctionProject& project, int index);

} // namespace targomat
