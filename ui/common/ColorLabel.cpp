// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/ColorLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace targomat {
namespace {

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
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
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

// The property that marks a colour label for its accessible interface.
const char* const ColorLabelProperty = "targomatColorLabel";

// A screen reader reads a colour label as its caption and the colour it shows ("Kolor tła:
// #FFFFFF"), not the caption alone, which is all the label's accessible name holds.
class ColorLabelAccessible : public QAccessibleWidget {
public:
    explicit ColorLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (kind == QAccessible::Name) {
            const QString caption = label->accessibleName();
            return caption.isEmpty() ? label->text() : caption + QLatin1Char(' ') + label->text();
        }
        if (kind == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* colorLabelAccessible(const QString& /*className*/, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label == nullptr || !label->property(ColorLabelProperty).toBool())
        return nullptr;
    return new ColorLabelAccessible(label);
}

} // namespace

int colorLabelWidth(const QLabel* label) {
    // The widest "#RRGGBB" of this font, the swatch and the frame.
    const QFontMetrics metrics = label->fontMetrics();
    int widestDigit = 0;
    for (QChar digit : QStringLiteral("0123456789ABCDEF"))
        widestDigit = std::max(widestDigit, metrics.horizontalAdvance(digit));
    const int side = swatchSide(label);
    return metrics.horizontalAdvance(u'#') + 6 * widestDigit + side + side / 3 +
           2 * (label->frameWidth() + label->margin()) + 2;
}

void makeColorLabel(QLabel* label) {
    // Shown as typed: a colour such as "<b>red</b>" is text, not markup.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(colorLabelWidth(label));
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->installEventFilter(new ColorLabelPainter(label));
    label->setProperty(ColorLabelProperty, true);
    static const bool installed = [] {
        QAccessible::installFactory(colorLabelAccessible);
        return true;
    }();
    (void)installed;
    // Setting up a widget caches an interface for it (setAccessibleName reports the change):
    // that one is dropped, so the next one a screen reader asks for comes from the factory.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
        made != nullptr && dynamic_cast<ColorLabelAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace targomat
