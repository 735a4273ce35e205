// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

namespace targomat {

// Moves a dialog's confirming button and its "Anuluj" into a button box in their place, so that
// the platform decides their order the same way in every dialog (OK first on Windows and KDE,
// last on GNOME). The buttons keep their captions, names and default state.
void arrangeDialogButtons(QPushButton* confirm, QPushButton* cancel);

// The row among `layout` and the layouts nested in it that holds `widget`; null when none does.
QBoxLayout* rowHolding(QLayout* layout, QWidget* widget);

} // namespace targomat
