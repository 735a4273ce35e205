// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

class QWidget;

namespace targomat {

// The size of a window whose whole contents measure `natural`, on a screen whose free area is
// `area`: `whole` is the contents with the scroll bars they need there, `shown` that size bounded
// by the room the window may take. What the window manager adds around a window is not known
// before it is shown; a title bar of two lines and thin borders is a fair guess on every desktop.
struct ScreenFit {
    QSize whole;
    QSize shown;
};
ScreenFit fitOnScreen(const QWidget* window, const QSize& natural, const QSize& area);

} // namespace targomat
