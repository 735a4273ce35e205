// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form/CaptionedList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QVariant>

namespace targomat {
namespace {

// The property that marks a list for its accessible interface.
const char* const CaptionedListProperty = "targomatCaptionedList";

class CaptionedListAccessible : public QAccessibleWidget {
public:
    explicit CaptionedListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* list = static_cast<const QComboBox*>(widget());
        if (kind == QAccessible::Name)
            return list->accessibleName();
        if (kind == QAccessible::Value)
            return list->currentText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* captionedListAccessible(const QString& /*className*/, QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (list == nullptr || !list->property(CaptionedListProperty).toBool())
        return nullptr;
    return new CaptionedListAccessible(list);
}

} // namespace

void nameListByCaption(QComboBox* list) {
    list->setProperty(CaptionedListProperty, true);
    static const bool installed = [] {
        QAccessible::installFactory(captionedListAccessible);
        return true;
    }();
    (void)installed;
    // An interface made before (setting the accessible name makes one) is dropped, so the next
    // one comes from the factory.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(list);
        made != nullptr && dynamic_cast<CaptionedListAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace targomat
