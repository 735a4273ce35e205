// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace targomat {

// eBay shows at most this many characters of a description on phones.
inline constexpr std::size_t EbayMobileSummaryLimit = 800;

// What eBay's phone view would show of a page: the text the seller marked as the summary
// (a property="description" element inside a typeof="Product" one; only its lists and line breaks
// count), or, when nothing is marked, the page's own text, from which eBay makes a summary itself.
// Either way cut at EbayMobileSummaryLimit characters.
struct MobileSummary {
    bool marked = false;
    std::string text; // UTF-8, at most the limit; one line a paragraph, list item or break
    std::size_t characters = 0; // of the whole text, before the cut
};

// `page` is Windows-1250, as the generator writes it.
MobileSummary ebayMobileSummary(std::string_view page);

} // namespace targomat
