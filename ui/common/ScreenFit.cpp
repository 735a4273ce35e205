// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/ScreenFit.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace targomat {

ScreenFit fitOnScreen(const QWidget* window, const QSize& natural, const QSize& area) {
    const int lineHeight = window->fontMetrics().height();
    const QSize room = area - QSize(lineHeight / 2, 2 * lineHeight);
    QSize size = natural;
    // A scroll bar in one direction takes room from the other.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (natural.height() > room.height())
        size.rwidth() += bar;
    if (size.width() > room.width())
        size.rheight() += bar;
    return {size, size.boundedTo(room)};
}

QRect besideWindow(const QRect& form, const QSize& frame, const QSize& least, const QRect& area) {
    const int gap = 8;
    const int rightRoom = area.right() - form.right() - gap;
    const int leftRoom = form.left() - area.left() - gap;
    const bool right =
        frame.width() <= rightRoom || (frame.width() > leftRoom && rightRoom >= leftRoom);
    const int room = right ? rightRoom : leftRoom;
    // Narrower, down to its least width, rather than over the form.
    const int width = std::min(frame.width(), std::max(room, least.width()));
    int x = 0;
    if (width <= room)
        x = right ? form.right() + 1 + gap : form.left() - gap - width;
    else
        x = right ? area.right() + 1 - width : area.left(); // over the form's side
    const int height = std::min(frame.height(), area.height());
    // On the screen in any case, its top-left corner first (the title bar stays reachable).
    x = std::max(area.left(), std::min(x, area.right() + 1 - width));
    const int y = std::max(area.top(), std::min(form.top(), area.bottom() + 1 - height));
    return {x, y, width, height};
}

} // namespace targomat
