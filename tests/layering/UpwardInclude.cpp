// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as a file of marketplace/ would be, it must not find the Allegro client's header
// (allegroapi/ is above marketplace/); compiled as one of allegroapi/, it must.

#include "allegroapi/Http.h"
#include "generator/Template.h"
