#pragma once

#include "model/AuctionProject.h"

#include <functional>
#include <optional>
#include <string>

namespace targomat {

// Shows a modal message with one OK button (text and title are Windows-1250); the generator
// carries on when it returns.
using ShowMessage = std::function<void(const std::string& text, const std::string& title)>;

// The HTML fragment for the project, or nullopt when the page is refused (empty main header; the
// message has then been shown). Never changes the project or the settings.
std::optional<std::string> generatePage(const AuctionProject& project,
                                        const GeneratorSettings& settings,
                                        const ShowMessage& showMessage);

} // namespace targomat
