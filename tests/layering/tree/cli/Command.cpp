// SPDX-License-Identifier: GPL-3.0-or-later
// A command of targomat-cli: the tool may use the core below the Allegro client, not the client's
// own commands.
// The includes stand as the scan must meet them, unformatted:
// clang-format off

#include "cli/CliSupport.h"
#include "cli/allegroapi/AllegroApiCommand.h"
#include "marketplace/AllegroDescription.h"
#include "targomat/BuildConfig.h"
