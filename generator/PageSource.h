// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace targomat {

// The box or option of the main form that a piece of the page comes from.
enum class PageField {
    WholePage, // the page as a whole, or the program's own frame around the boxes
    Layout,
    MainHeader,
    DescriptionHeader,
    Description,
    InsertGallery,
    AskSellerLink,
    Phone,
    MessengerNumber,
    AccountNumber,
    Terms,
    ShippingCosts,
    SellerId,
    Gradient,
    BlockRightClick,
    UseKeywords,
    Colors,
    BackgroundImage,
    BackgroundColor,
    ActiveLinkColor,
    VisitedLinkColor,
    Banner,
    PageEnterTransition,
    PageExitTransition,
    SiteEnterTransition,
    SiteExitTransition,
};
inline constexpr std::size_t PageFieldCount = 26;

// The caption of the field's box on the main form (Windows-1250).
const std::string& fieldCaption(PageField field);

// Bytes [begin, end) of a page come from `field`. Ranges nest: a box's range holds the ranges of
// the texts typed into it, and the narrowest range names the field.
struct PageSource {
    std::size_t begin = 0;
    std::size_t end = 0;
    PageField field = PageField::WholePage;

    bool operator==(const PageSource&) const = default;
};
using PageSources = std::vector<PageSource>;

// The field of the narrowest range that holds the byte at `offset`; WholePage outside them all.
PageField fieldAt(const PageSources& sources, std::size_t offset);

} // namespace targomat
