// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"

#include <string>
#include <string_view>

namespace targomat {

enum class AccountOutcome {
    None,      // the account number is empty; no message
    Refused,   // bad length; `messages` holds the warning
    Formatted, // `number` holds the grouped number
};

struct FormattedAccount {
    AccountOutcome outcome = AccountOutcome::None;
    std::string number;
    Messages messages; // the warning of a bad length

    bool operator==(const FormattedAccount&) const = default;
};

// Checks the length of the typed account number (20 to 35 bytes, blanks included) and writes it
// without blanks in the grouping 2-8-4-rest, the three separating blanks always present. Only the
// length is tested, never the characters. A bad length gives the message "Błędny format rachunku"
// / "Błąd".
FormattedAccount formatAccountNumber(std::string_view accountNumber);

} // namespace targomat
