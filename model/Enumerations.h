// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace targomat {

// Entry lists of the form's drop-down lists, in list order, as Windows-1250 texts.
const std::vector<std::string>& transitionEffectEntries();  // 26 entries
const std::vector<std::string>& backgroundPictureEntries(); // 22 entries
const std::vector<std::string>& bannerEntries();            // 18 entries
const std::vector<std::string>& schemeEntries(); // 16 entries: the 15 schemes, then "własny"

inline constexpr int TransitionEffectCount = 26;
inline constexpr int BackgroundPictureCount = 22;
inline constexpr int BannerCount = 18;
inline constexpr int SchemeEntryCount = 16;

inline constexpr int NoTransition = 0;
inline constexpr int BlendTransition = 1;
inline constexpr int NoBackgroundPicture = 0;
inline constexpr int CustomBackgroundPicture = 21;
inline constexpr int NoBanner = 0;
inline constexpr int CustomBanner = 17;
inline constexpr int CustomScheme = 15;

} // namespace targomat
