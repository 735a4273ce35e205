// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat::cli {

// targomat-cli check: the findings of the marketplaces' rules for the restored project.
int runCheck(const std::vector<std::string_view>& args, const char* argv0);

// targomat-cli generate --site ebay: the page for eBay into `page` (nothing when refused), its
// messages and what it left out printed; an exit status when the build cannot make it.
std::optional<int> ebayPage(const AuctionProject& project, const GeneratorSettings& settings,
                            std::optional<std::string>& page);

} // namespace targomat::cli
