// SPDX-License-Identifier: GPL-3.0-or-later
// A file of marketplace/ with includes of every kind the scan meets.
// The includes stand as the scan must meet them, unformatted:
// clang-format off

#include "generator/Template.h"
#include "marketplace/HtmlTree.h"
#include "model/Cp1250.h"
#include <allegroapi/Http.h>
#include <nlohmann/json.hpp>
#include <string>
#include "../storage/AtomicFile.h"
  #  include "ui/common/QtText.h"
// #include "allegroapi/Send.h" (a comment, not an include)
