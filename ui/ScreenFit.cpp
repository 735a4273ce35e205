// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ScreenFit.h"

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

QPoint besideWindow(const QRect& form, const QSize& frame, const QRect& area) {
    const int gap = 8;
    const int rightRoom = area.right() - form.right() - gap;
    const int leftRoom = form.left() - area.left() - gap;
    int x = 0;
    if (frame.width() <= rightRoom)
        x = form.right() + 1 + gap;
    else if (frame.width() <= leftRoom)
        x = form.left() - gap - frame.width();
    else if (rightRoom >= leftRoom)
        x = area.right() + 1 - frame.width(); // against the screen's edge, over the form's side
    else
        x = area.left();
    const int y = form.top();
    // On the screen in any case, its top-left corner first (the title bar stays reachable).
    x = std::max(area.left(), std::min(x, area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(y, area.bottom() + 1 - frame.height()));
    return {x, top};
}

} // namespace targomat
