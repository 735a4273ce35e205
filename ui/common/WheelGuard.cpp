// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/WheelGuard.h"

#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace targomat {
namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* list = qobject_cast<QWidget*>(watched);
        if (!list || list->hasFocus())
            return false;
        // Ignored and filtered: the list does not see it, its parents do.
        event->ignore();
        return true;
    }
};

} // namespace

void takeWheelOnlyWithFocus(QWidget* form) {
    auto* guard = new WheelGuard(form);
    for (QComboBox* list : form->findChildren<QComboBox*>()) {
        // The wheel alone no longer gives the focus; a click or Tab does.
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(guard);
    }
}

} // namespace targomat
