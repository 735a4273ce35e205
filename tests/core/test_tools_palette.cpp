// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/Palette.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace targomat;

namespace {

// Expands "1219-1220, 1019-1032" into the ids it names.
std::vector<int> expandIds(const std::string& list) {
    // The ids keep the order of the list, not numeric order: "1219,1220,1019-1032" gives 1219,
    // 1220 and then the 14 ids of the range, 16 in all.
    std::vector<int> ids;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t dash = item.find('-');
        // Without a dash, substr takes the whole item and the range below shrinks to one id. A
        // blank after the comma does no harm, because stoi skips leading white space.
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

TEST(Palette, CheckColours) {
    const struct {
        int row, column;
        const char* color;
    } cases[] = {
        {0, 0, "#FFFFFF"}, {0, 1, "#FF99FF"}, {0, 2, "#FF33FF"},  {0, 3, "#CCFFFF"},
        {5, 0, "#FFFF00"}, {6, 0, "#FFCCFF"}, {2, 17, "#003399"}, {11, 17, "#000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swatchColor(c.row, c.column), c.color);
        // The flat list must agree with the lookup by row and column: row 2, column 17 is entry 18
        // * 2 + 17 = 53.
        EXPECT_EQ(paletteSwatches()[static_cast<std::size_t>(18 * c.row + c.column)].color,
                  c.color);
    }
}

TEST(Palette, EveryWebColourOnceInRowMajorOrder) {
    const std::string levels[] = {"00", "33", "66", "99", "CC", "FF"};
    // Six levels for each of three channels give 6 * 6 * 6 = 216 colours.
    std::set<std::string> expected;
    for (const std::string& r : levels)
        for (const std::string& g : levels)
            for (const std::string& b : levels)
                expected.insert("#" + r + g + b);

    std::set<std::string> seen;
    for (std::size_t k = 0; k < paletteSwatches().size(); ++k) {
        const PaletteSwatch& swatch = paletteSwatches()[k];
        // Division and remainder by 18 undo the row-major index: entry 53 lies in row 2, column
        // 17.
        EXPECT_EQ(swatch.row, static_cast<int>(k) / 18);
        EXPECT_EQ(swatch.column, static_cast<int>(k) % 18);
        EXPECT_EQ(swatch.color, swatchColor(swatch.row, swatch.column));
        seen.insert(swatch.color);
    }
    EXPECT_EQ(seen, expected);
}

// Each string lists one row from left to right. The ids do not rise with the rows: the fourth row
// starts at 1065 and the fifth at 1049, so they cannot be computed from the position.
TEST(Palette, ControlIdsAsListedAndUnique) {
    const char* rows[] = {
        "1001-1016,1195,1196", "1219,1220,1019-1032,1197,1198", "1221,1222,1035-1048,1199,1200",
        "1065-1080,1203,1204", "1049-1064,1201,1202",           "1081-1096,1205,1206",
        "1097-1112,1207,1208", "1113-1128,1209,1210",           "1129-1144,1211,1212",
        "1145-1160,1213,1214", "1161-1176,1215,1216",           "1177-1192,1217,1218",
    };
    std::set<int> unique;
    for (int row = 0; row < PaletteRows; ++row) {
        const std::vector<int> ids = expandIds(rows[row]);
        // Has to stop the test, because the loop below indexes ids by column and would read past
        // the end of a shorter list.
        ASSERT_EQ(ids.size(), 18u) << rows[row];
        for (int column = 0; column < PaletteColumns; ++column) {
            const int id = paletteSwatches()[static_cast<std::size_t>(18 * row + column)].controlId;
            EXPECT_EQ(id, ids[static_cast<std::size_t>(column)]) << row << "," << column;
            unique.insert(id);
        }
    }
    // 12 rows of 18 ids; an id used twice would make the set smaller.
    EXPECT_EQ(unique.size(), 216u);
    // The dialog's other controls: OK, Anuluj, "?" and the own-colour edit.
    for (int other : {1, 2, 1017, 1223})
        EXPECT_EQ(unique.count(other), 0u) << other;
}

TEST(Palette, PickWritesTheFieldOnlyWhenConfirmed) {
    HtmlColor field = "#112233";
    std::string handedIn;
    // The callback stands in for the dialog: it gets the current colour to edit and returns
    // whether the choice was confirmed. Here it changes the colour and returns false, so the field
    // must keep its old value.
    EXPECT_FALSE(pickColor(field, [&](HtmlColor& selected) {
        handedIn = selected;
        selected = "typed";
        return false;
    }));
    EXPECT_EQ(handedIn, "#112233");
    EXPECT_EQ(field, "#112233");

    // OK without touching anything keeps the colour.
    EXPECT_TRUE(pickColor(field, [](HtmlColor&) { return true; }));
    EXPECT_EQ(field, "#112233");

    EXPECT_TRUE(pickColor(field, [](HtmlColor& selected) {
        // Entry 53, row 2 and column 17, whose colour is #003399.
        selected = paletteSwatches()[18 * 2 + 17].color;
        return true;
    }));
    EXPECT_EQ(field, "#003399");

    // An own colour deleted to nothing empties the field.
    EXPECT_TRUE(pickColor(field, [](HtmlColor& selected) {
        selected.clear();
        return true;
    }));
    EXPECT_EQ(field, "");
}
