// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/DialogButtons.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

#include <algorithm>

namespace targomat {

// Finds the box layout that directly holds a button, and swaps two buttons of one row for a single
// button box. The search tries the given layout first and then goes depth first through the nested
// ones; an item that is a widget or a spacer gives a null layout, which ends that branch.
QBoxLayout* rowHolding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr)
        return nullptr;
    if (auto* row = qobject_cast<QBoxLayout*>(layout); row && row->indexOf(widget) >= 0)
        return row;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* row = rowHolding(layout->itemAt(i)->layout(), widget))
            return row;
    return nullptr;
}

void arrangeDialogButtons(QPushButton* confirm, QPushButton* cancel) {
    QWidget* dialog = confirm->parentWidget();
    QBoxLayout* row = rowHolding(dialog->layout(), confirm);
    Q_ASSERT(row && row->indexOf(cancel) >= 0);
    // Taken before the removals, which shift the items behind them: with the buttons at 1 and 2,
    // the box goes in at 1.
    const int place = std::min(row->indexOf(confirm), row->indexOf(cancel));
    row->removeWidget(confirm);
    row->removeWidget(cancel);
    auto* box = new QDialogButtonBox(dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    // Only as wide as its buttons: the row's own spacers keep placing them.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    box->addButton(confirm, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    row->insertWidget(place, box);
}

} // namespace targomat
