// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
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

// Where a window of `frame` size goes beside the window framed by `form` on a screen whose free
// area is `area`: right of it, else left of it, else on the side with more room, made narrower
// down to `least` so as not to cover the form, and over the form's side only when even that
// does not fit; level with the form's top, and always wholly on the screen.
QRect besideWindow(const QRect& form, const QSize& frame, const QSize& least, const QRect& area);

} // namespace targomat
