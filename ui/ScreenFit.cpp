// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ScreenFit.h"

#include <QStyle>
#include <QWidget>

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

} // namespace targomat
