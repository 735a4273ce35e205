// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QPushButton;

namespace targomat {

// Moves a dialog's confirming button and its "Anuluj" into a button box in their place, so that
// the platform decides their order the same way in every dialog (OK first on Windows and KDE,
// last on GNOME). The buttons keep their captions, names and default state.
void arrangeDialogButtons(QPushButton* confirm, QPushButton* cancel);

} // namespace targomat
