// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QComboBox;

namespace targomat {

// A screen reader names `list` by its caption (its accessible name, "Wejście na stronę") and
// reads the chosen entry as its value. Qt on Linux names a list by its chosen entry, so four
// lists of the form were all called "bez efektu".
void nameListByCaption(QComboBox* list);

} // namespace targomat
