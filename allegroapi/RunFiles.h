// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The files of the run this folder and the Allegro windows write, in the folder "allegro" of the
// application directory (RunState::allegroFile), named here and nowhere else.

#include "allegroapi/Environment.h"

#include <string>

namespace targomat::allegroapi::files {

inline constexpr const char* Secrets = "konto.json"; // only where no secret store runs
inline constexpr const char* RecentOffers = "ostatnie.tsv";
// The local pictures the seller ticked as made by AI, one path a line.
inline constexpr const char* AiPictures = "zdjecia-ai.txt";
inline constexpr const char* PreviousFolder = "poprzednie"; // poprzednie/ENV-OFFER.json
// The environment chosen in "Konto Allegro", by its key ("production", "sandbox").
inline constexpr const char* ChosenEnvironment = "srodowisko.txt";

// Picture address -> Allegro address, one map per environment since a sandbox picture is
// unknown to production and the other way round: "zdjecia.tsv" (production, the name it always
// had) and "zdjecia-sandbox.tsv".
std::string pictures(Environment environment);

// The description an offer had before the program first changed it.
std::string previous(Environment environment, const std::string& offerId);
// The same for the offer's translation into `language` ("cs-CZ").
std::string previousTranslation(Environment environment, const std::string& offerId,
                                const std::string& language);

} // namespace targomat::allegroapi::files
