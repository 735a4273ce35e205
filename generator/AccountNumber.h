#pragma once

#include "generator/PageGenerator.h"

#include <string>
#include <string_view>

namespace targomat {

enum class AccountOutcome {
    None,      // the account number is empty; nothing was shown
    Refused,   // bad length; the warning has been shown
    Formatted, // `number` holds the grouped number
};

struct FormattedAccount {
    AccountOutcome outcome = AccountOutcome::None;
    std::string number;

    bool operator==(const FormattedAccount&) const = default;
};

// Checks the length of the typed account number (20 to 35 bytes, blanks included) and writes it
// without blanks in the grouping 2-8-4-rest, the three separating blanks always present. Only the
// length is tested, never the characters. A bad length shows "Błędny format rachunku" / "Błąd".
FormattedAccount formatAccountNumber(std::string_view accountNumber,
                                     const ShowMessage& showMessage);

} // namespace targomat
