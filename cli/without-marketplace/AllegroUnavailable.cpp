// targomat-cli allegro in a build without the marketplace checks (the Windows cross build, which
// has no HTML parser): the command is there and says why it cannot run.

#include "cli/AllegroCommand.h"

#include <cstdio>

namespace targomat::cli {

int runAllegro(const std::vector<std::string_view>& /*args*/, const char* /*argv0*/) {
    std::fputs("targomat-cli: polecenie allegro nie jest dostępne w tym wydaniu programu "
               "(zbudowanym bez opisu sekcyjnego Allegro)\n",
               stderr);
    return 2;
}

} // namespace targomat::cli
