// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/ColorScheme.h"

#include "model/Cp1250.h"

namespace targomat {

// Holds the built-in colour schemes and copies one of them into a project. The colours of a row
// and the member pointers of schemeOrderFields() are paired by position alone, so a change of
// order in one table must be made in the other too; the compiler would not notice a mismatch. Both
// tables are built on the first call and shared by reference from then on.
const std::array<ColorScheme, BuiltInSchemeCount>& colorSchemes() {
    // clang-format off
    static const std::array<ColorScheme, BuiltInSchemeCount> schemes = {{
        {utf8ToCp1250("arktyczny"),     {"#E6E9EF", "#697384", "#A4ACBC", "#1D2E62", "#C3CDDD", "#C3CDDD", "#7788A6", "#8493AE", "#FFFFFF", "#273D82"}},
        {utf8ToCp1250("brązowy"),       {"#8A504D", "#FFC77B", "#BC3803", "#FFF5CB", "#FFA979", "#EFA984", "#7C3624", "#956E58", "#8B513F", "#FFCC66"}},
        {utf8ToCp1250("fioletowy"),     {"#DAD1FE", "#4C0067", "#DAB6FE", "#FCE2FF", "#4C0067", "#550067", "#DDC9FF", "#A363DD", "#A363DD", "#4D004A"}},
        {utf8ToCp1250("fort knox"),     {"#E1E196", "#FFFFFF", "#CCCC99", "#9D9C62", "#ACAA6B", "#9D9B61", "#68662D", "#CCCC99", "#747446", "#9D9C62"}},
        {utf8ToCp1250("gold rush"),     {"#E1E196", "#8C6B38", "#988544", "#50412C", "#3A2C17", "#342510", "#A7A56C", "#CC9933", "#DEC364", "#727138"}},
        {utf8ToCp1250("greener"),       {"#A4D200", "#A4D200", "#996633", "#FFFF99", "#5C8A00", "#0D3B00", "#FFFFCC", "#FFFF66", "#255300", "#FFFFCC"}},
        {utf8ToCp1250("kremowy"),       {"#FADEC9", "#FFFFFF", "#CCCC99", "#000066", "#ECE2D5", "#C4A894", "#FFFFCC", "#000000", "#847681", "#000066"}},
        {utf8ToCp1250("kremowy2"),      {"#FFFAEE", "#FFFFFF", "#CCCC99", "#FEE5CA", "#ECE2D5", "#ECE2D5", "#A8907F", "#A8907F", "#847681", "#FEE5CA"}},
        {utf8ToCp1250("niebieski"),     {"#CCFFFF", "#330099", "#FFFF99", "#000066", "#0099FF", "#0099FF", "#CCFFFF", "#FFFFCC", "#66FFFF", "#000066"}},
        {utf8ToCp1250("niebieski2"),    {"#CCFFFF", "#33FFFF", "#FFFF99", "#33FFFF", "#0000CC", "#0000CC", "#9999FF", "#66FFFF", "#0000CC", "#33FFCC"}},
        {utf8ToCp1250("pomarańczowy"),  {"#8F90A4", "#000000", "#FF0033", "#FFFFFF", "#B4B5C9", "#F38104", "#FFFFFF", "#FFFFFF", "#FF9417", "#FF3333"}},
        {utf8ToCp1250("pomarańczowy2"), {"#FFFFFF", "#FF6633", "#CCCC33", "#FF9900", "#FFA225", "#FFA225", "#FFFFFF", "#FFFFFF", "#FFFF66", "#FF6600"}},
        {utf8ToCp1250("różowy"),        {"#FFDDFF", "#CD0071", "#CC66FF", "#CE0071", "#D40074", "#AA005D", "#FFCCFF", "#FFD8F7", "#E6B0C7", "#C40074"}},
        {utf8ToCp1250("szaro-czarny"),  {"#DBDBDB", "#686874", "#6F6F6F", "#393939", "#2D2D2D", "#2D2D2D", "#DBDBE8", "#D8D8D8", "#A5A5A5", "#404040"}},
        {utf8ToCp1250("zielony"),       {"#A8F89B", "#006633", "#666600", "#005F13", "#007716", "#00440A", "#93FD7E", "#A9FF63", "#89FF63", "#006600"}},
    }};
    // clang-format on
    return schemes;
}

// This order is not the one in which AuctionProject declares its fields: there the table border
// stands before the table text, here it follows. With "arktyczny", slot 3 gives tableTextColor
// "#1D2E62" and slot 4 gives tableBorderColor "#C3CDDD".
const std::array<ColorField, SchemeColorCount>& schemeOrderFields() {
    static const std::array<ColorField, SchemeColorCount> fields = {
        &AuctionProject::backgroundColor,     &AuctionProject::activeLinkColor,
        &AuctionProject::visitedLinkColor,    &AuctionProject::tableTextColor,
        &AuctionProject::tableBorderColor,    &AuctionProject::mainHeaderBackgroundColor,
        &AuctionProject::mainHeaderTextColor, &AuctionProject::headerTextColor,
        &AuctionProject::tableFillColor,      &AuctionProject::descriptionTextColor,
    };
    return fields;
}

void applyColorScheme(AuctionProject& project, int index) {
    // Two values outside the range are ordinary: -1 for a list without a selection, and 15 for the
    // "własny" entry after the built-in schemes. Both keep the colours the project has. The test
    // must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= BuiltInSchemeCount)
        return;
    const ColorScheme& scheme = colorSchemes()[static_cast<std::size_t>(index)];
    const auto& fields = schemeOrderFields();
    // Only the colours are written; project.scheme stays as it was, so a caller that wants the
    // index to match sets it itself.
    for (std::size_t i = 0; i < fields.size(); ++i)
        project.*fields[i] = scheme.colors[i];
}

} // namespace targomat
