// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/RunFiles.h"

namespace targomat::allegroapi::files {

// Builds the names of files kept per environment, so that sandbox and production data do not share
// a file.
std::string pictures(Environment environment) {
    if (environment == Environment::Production)
        return "zdjecia.tsv";
    return "zdjecia-" + std::string(environmentInfo(environment).key) + ".tsv";
}

// Offer 123 in the sandbox gives "poprzednie/sandbox-123.json".
std::string previous(Environment environment, const std::string& offerId) {
    return std::string(PreviousFolder) + "/" + std::string(environmentInfo(environment).key) + "-" +
           offerId + ".json";
}

// The language at the end keeps this apart from the description's file:
// "poprzednie/sandbox-123-cs-CZ.json".
std::string previousTranslation(Environment environment, const std::string& offerId,
                                const std::string& language) {
    return std::string(PreviousFolder) + "/" + std::string(environmentInfo(environment).key) + "-" +
           offerId + "-" + language + ".json";
}

} // namespace targomat::allegroapi::files
