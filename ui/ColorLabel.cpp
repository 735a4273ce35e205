// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ColorLabel.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace targomat {
namespace {

// Takes over the painting of a QLabel through an event filter, while text, font, frame and palette
// stay in the label and are read again at each repaint. makeColorLabel reserves the width and
// installs the filter; paint() then draws frame, swatch and text. Painting and width calculation
// share this swatch size, so the reserved room fits what is drawn.
int swatchSide(const QLabel* label) {
    return std::max(4, label->fontMetrics().ascent() - 2);
}

class ColorLabelPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        paint(label);
        // Stops the event here; otherwise QLabel would draw its own text over this painting.
        return true;
    }

private:
    static void paint(QLabel* label) {
        QPainter painter(label);
        QStyleOptionFrame frame;
        frame.initFrom(label);
        frame.frameShape = label->frameShape();
        frame.state |=
            label->frameShadow() == QFrame::Sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        frame.lineWidth = label->lineWidth();
        frame.midLineWidth = label->midLineWidth();
        frame.rect = label->frameRect();
        label->style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, label);

        const QString text = label->text();
        QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
        // The colour itself, when the text is one a browser knows.
        if (QColor::isValidColor(text)) {
            const int side = swatchSide(label);
            const QRect swatch(room.left(), room.center().y() - side / 2 + 1, side, side);
            painter.fillRect(swatch, QColor(text));
            painter.setPen(label->palette().color(QPalette::WindowText));
            // A one-pixel outline reaches one pixel past its rectangle, hence the shrinking.
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            // right() is the last pixel inside: a side of 10 starts the text 13 pixels from the
            // old left edge.
            room.setLeft(swatch.right() + 1 + side / 3);
        }
        const QString shown =
            label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room.width()));
        const QString tip = shown == text ? QString() : text;
        if (label->toolTip() != tip)
            label->setToolTip(tip);
        painter.setPen(label->palette().color(
            label->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(room, static_cast<int>(label->alignment()), shown);
    }
};

} // namespace

int colorLabelWidth(const QLabel* label) {
    // The widest "#RRGGBB" of this font, the swatch and the frame.
    const QFontMetrics metrics = label->fontMetrics();
    int widestDigit = 0;
    for (QChar digit : QStringLiteral("0123456789ABCDEF"))
        widestDigit = std::max(widestDigit, metrics.horizontalAdvance(digit));
    const int side = swatchSide(label);
    // With digits and "#" 8 wide, side 10, frame 1 and margin 2: 8 + 48 + 10 + 3 + 6 + 2 = 77.
    return metrics.horizontalAdvance(u'#') + 6 * widestDigit + side + side / 3 +
           2 * (label->frameWidth() + label->margin()) + 2;
}

void makeColorLabel(QLabel* label) {
    // Shown as typed: a colour such as "<b>red</b>" is text, not markup.
    label->setTextFormat(Qt::PlainText);
    // Computed once, so font, frame and margin must be set before this call.
    label->setMinimumWidth(colorLabelWidth(label));
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    // The label is the filter's parent and deletes it.
    label->installEventFilter(new ColorLabelPainter(label));
}

} // namespace targomat
