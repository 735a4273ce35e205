#pragma once

#include <string_view>
#include <vector>

namespace targomat::cli {

// targomat-cli check: the findings of the marketplaces' rules for the restored project.
int runCheck(const std::vector<std::string_view>& args, const char* argv0);

} // namespace targomat::cli
