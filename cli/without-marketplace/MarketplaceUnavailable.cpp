// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace commands in a build without the marketplace checks (the Windows cross build,
// which has no HTML parser): each command is there and says why it cannot run.

#include "cli/AllegroCommand.h"
#include "cli/CheckCommand.h"
#include "model/ExitStatus.h"

#include <cstdio>

namespace targomat::cli {

namespace {

int unavailable(const char* what) {
    std::fprintf(stderr,
                 "targomat-cli: %s w tym wydaniu programu (zbudowanym bez sprawdzania zasad "
                 "Allegro i eBay)\n",
                 what);
    return ExitFailure;
}

} // namespace

int runAllegro(const std::vector<std::string_view>& /*args*/, const char* /*argv0*/) {
    return unavailable("polecenie allegro nie jest dostępne");
}

int runCheck(const std::vector<std::string_view>& /*args*/, const char* /*argv0*/) {
    return unavailable("polecenie check nie jest dostępne");
}

std::optional<int> ebayPage(const AuctionProject& /*project*/,
                            const GeneratorSettings& /*settings*/,
                            std::optional<std::string>& /*page*/) {
    return unavailable("strona dla eBay nie jest dostępna");
}

} // namespace targomat::cli
