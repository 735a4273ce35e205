// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exit statuses of targomat-cli, named once: the commands return them and the Allegro client's
// outcome table maps each result of a send to one of them. The manual page and each command's
// --help list them for the user.

namespace targomat {

constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;        // the generator refused the project (empty main header)
constexpr int ExitFailure = 2;        // bad arguments, a file that could not be read or written
constexpr int ExitOverLimits = 3;     // over Allegro's limits or against its rules: nothing sent
constexpr int ExitSiteRefuses = 4;    // "check": the marketplace would refuse the page
constexpr int ExitAllegroRefused = 5; // Allegro refused the change or a picture
constexpr int ExitNoConnection = 6;   // not signed in, no answer, or an answer that was unreadable

} // namespace targomat
