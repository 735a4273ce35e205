// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace targomat {

// The lists of `form` take the mouse wheel only while they have the focus: a wheel turn over a
// list the user is merely scrolling past must not replace a choice (ten colours, an effect, the
// addresses dialog). The wheel then goes on to the window under the list, so a scroll area still
// scrolls; a click or Tab gives a list the focus and with it the wheel.
void takeWheelOnlyWithFocus(QWidget* form);

} // namespace targomat
