// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/app/FormStyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace targomat {

namespace {

// The outline colour Fusion gives its frames.
QColor outlineColor(const QPalette& palette) {
    return palette.color(QPalette::Window).darker(140);
}

// A line one pixel wide whose middle lies half a pixel inside the rectangle: at a fractional
// scaling it still covers whole device pixels of the widget, which clips at its own edges.
void drawInsideLine(QPainter* painter, const QRect& rect, const QColor& color, qreal radius) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, radius > 0);
    painter->setPen(QPen(color, 1.0));
    painter->setBrush(Qt::NoBrush);
    const QRectF line = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0)
        painter->drawRoundedRect(line, radius, radius);
    else
        painter->drawRect(line);
    painter->restore();
}

} // namespace

bool FormStyle::fusion() const {
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    if (!fusion()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (element == PE_FrameGroupBox) {
        // The frame starts below the title line, where Fusion puts it.
        constexpr int titleGap = 3;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool untitled = box && !box->isCheckable() && box->title().isEmpty();
        const int top = untitled
                            ? titleGap
                            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height()) +
                                  titleGap;
        drawInsideLine(painter, option->rect.adjusted(0, top, 0, 0), outlineColor(option->palette),
                       2.0);
        return;
    }
    // The plain frame of text boxes and lists; a list's popup keeps Fusion's menu panel.
    if (element == PE_Frame && !(widget && widget->inherits("QComboBoxPrivateContainer"))) {
        drawInsideLine(painter, option->rect, outlineColor(option->palette).lighter(108), 0.0);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace targomat
