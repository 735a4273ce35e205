// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/AccountNumber.h"

#include "generator/Templates.h"

namespace targomat {

namespace {

// Characters first..last (1-based, inclusive) of text; the part beyond the end is left out.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last) {
    if (first > text.size())
        return {};
    return text.substr(first - 1, last - first + 1);
}

} // namespace

FormattedAccount formatAccountNumber(std::string_view accountNumber) {
    if (accountNumber.empty())
        return {};
    if (accountNumber.size() < 20 || accountNumber.size() > 35) {
        return {AccountOutcome::Refused,
                {},
                {{templates::badAccountNumberMessage(), templates::errorTitle()}}};
    }
    std::string digits;
    for (char c : accountNumber)
        if (c != ' ') // only the blank; tabs and other characters stay
            digits.push_back(c);

    const std::string_view d = digits;
    std::string number;
    number.reserve(d.size() + 3);
    number.append(characters(d, 1, 2));
    number.push_back(' ');
    number.append(characters(d, 3, 10));
    number.push_back(' ');
    number.append(characters(d, 11, 14));
    number.push_back(' ');
    number.append(characters(d, 15, d.size()));
    return {AccountOutcome::Formatted, number, {}};
}

} // namespace targomat
