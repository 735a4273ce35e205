// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>

namespace targomat {

// Puts a page on the clipboard as text, so it pastes right everywhere, and as its exact
// Windows-1250 bytes.
void putPageOnClipboard(const std::string& page);
// The same page without a copy: the clipboard shares it.
void putPageOnClipboard(std::shared_ptr<const std::string> page);

} // namespace targomat
