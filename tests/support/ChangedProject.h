// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared by the core and the window tests: a project in which every field a file holds differs
// from the start-up values, so a round trip or a partial read shows every field it touches.

#include "model/AuctionProject.h"
#include "model/ColorScheme.h"
#include "model/Cp1250.h"

#include <string>

namespace targomat::testing {

inline AuctionProject changedProject() {
    AuctionProject p = startupProject();
    p.pageEnterTransition = {3, "0.5"};
    p.pageExitTransition = {25, "2"};
    p.siteEnterTransition = {1, ""};
    p.siteExitTransition = {24, "9.9"};
    int n = 0;
    for (ColorField field : schemeOrderFields()) // seven characters each, as a scheme file needs
        p.*field = "#00000" + std::to_string(n++);
    p.mainHeader = utf8ToCp1250("Zażółć gęślą jaźń");
    p.descriptionHeader = "";
    p.description = "<b>line 1</b>\r\nline 2\r\n\r\n";
    p.phone = "600 100 200";
    p.messengerNumber = "1234";
    p.accountNumber = "";
    p.terms = "a\r\nb";
    p.shippingCosts = {"", "x", "y", "z"};
    p.insertGallery = true;
    p.askSellerLink = false;
    p.gradient = false;
    p.blockRightClick = false;
    p.useKeywords = true;
    p.layout = CentredLayout;
    p.backgroundImage = 21;
    p.banner = 17;
    p.scheme = 15;
    return p;
}

} // namespace targomat::testing
