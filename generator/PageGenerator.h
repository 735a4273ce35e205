// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageSource.h"
#include "model/AuctionProject.h"

#include <optional>
#include <string>
#include <vector>

namespace targomat {

// A message for the user, to be shown in a box with one OK button (text and title are
// Windows-1250).
struct Message {
    std::string text;
    std::string title;

    bool operator==(const Message&) const = default;
};
using Messages = std::vector<Message>;

// One run of the generator: the page, or nullopt when it is refused (empty main header), the
// messages of the run in the order the user is to see them, and which field each range of the
// page comes from.
struct GeneratedPage {
    std::optional<std::string> page;
    Messages messages;
    PageSources sources;
};

// The HTML fragment for the project. Never changes the project or the settings and shows
// nothing: the caller shows the messages.
GeneratedPage generatePage(const AuctionProject& project, const GeneratorSettings& settings);

} // namespace targomat
