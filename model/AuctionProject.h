// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace targomat {

// Every text of the core is a string of Windows-1250 bytes, exactly as files and the page hold it.
using HtmlColor = std::string;

struct Transition {
    int effect = 0;       // index into transitionEffectEntries()
    std::string duration; // at most three characters, inserted verbatim

    bool operator==(const Transition&) const = default;
};

// Layout indexes, in the order of the radio buttons of the form.
enum LayoutIndex : int {
    LeftColumnLayout = 0,
    RowLayout = 1,
    RightColumnLayout = 2,
    CentredLayout = 3,
};

// Everything the seller enters for one page. Construction gives the values the form starts from
// before the start-up sequence (every text empty); see startupProject() for the rest.
struct AuctionProject {
    Transition pageEnterTransition;
    Transition pageExitTransition;
    Transition siteEnterTransition;
    Transition siteExitTransition;
    HtmlColor backgroundColor;
    HtmlColor activeLinkColor;
    HtmlColor visitedLinkColor;
    HtmlColor tableBorderColor;
    HtmlColor tableTextColor;
    HtmlColor headerTextColor;
    HtmlColor mainHeaderTextColor;
    std::string mainHeader;
    std::string descriptionHeader;
    HtmlColor tableFillColor;
    std::string description; // multi-line (CR LF), HTML
    std::string phone;
    std::string messengerNumber;
    std::string accountNumber;
    std::string terms; // multi-line (CR LF), HTML
    std::array<std::string, 4> shippingCosts;
    bool insertGallery = false;
    HtmlColor descriptionTextColor;
    HtmlColor mainHeaderBackgroundColor;
    bool askSellerLink = true;
    bool gradient = true;
    bool blockRightClick = true;
    bool useKeywords = false;
    int layout = LeftColumnLayout;
    int backgroundImage = 0; // index into backgroundPictureEntries()
    int banner = 0;          // index into bannerEntries()
    int scheme = 0;          // index into schemeEntries(); -1 when the list has no selection

    // Values of the installation rather than of the page; no project file holds them.
    std::string rightClickMessage;
    std::string keywords; // every keyword followed by one blank
    std::int32_t sellerId = 0;

    bool operator==(const AuctionProject&) const = default;
};

// The three object addresses read by the generator.
struct GeneratorSettings {
    std::string objectsBaseAddress;      // prefix of t1.gif..t20.gif and a1.swf..a16.swf
    std::string customBannerAddress;     // banner "własny"
    std::string customBackgroundAddress; // background "własny"

    bool operator==(const GeneratorSettings&) const = default;
};

// Default alert text when blokada.dk is empty.
std::string defaultRightClickMessage();

// Start-up steps that do not touch files, in the order the form runs them: entry 0 in every
// list, colour scheme 0, then the start texts (durations, shipping lines, the two headers).
void selectStartEntries(AuctionProject& project);
void applyStartTexts(AuctionProject& project);

// A constructed project with selectStartEntries, applyColorScheme(0) and applyStartTexts applied.
AuctionProject startupProject();

} // namespace targomat
