// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/ObjectAddressesDialog.h"

#include "ui/common/DialogButtons.h"
#include "ui/common/QtText.h"
#include "ui_objectaddressesdialog.h"

#include <algorithm>

namespace targomat {

// Lets the user edit the object addresses in a modal dialog that stores nothing outside its own
// edits. run() copies the given settings into the edits and builds a new GeneratorSettings from
// them when the dialog is accepted. There is no accept() of its own here, so saving closes the
// dialog without checking the texts, and an empty address is returned too.
ObjectAddressesDialog::ObjectAddressesDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ObjectAddressesDialog>()) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->saveButton, ui_->cancelButton);
    // The two buttons are equally wide, with room around the longer caption at any font size.
    const int buttonWidth =
        std::max(ui_->cancelButton->sizeHint().width(), ui_->saveButton->sizeHint().width()) +
        fontMetrics().averageCharWidth() * 2;
    // A minimum, not a fixed width, so the layout may still widen the buttons. With hints of 80
    // and 120 and an average character of 7, both get at least 134.
    ui_->cancelButton->setMinimumWidth(buttonWidth);
    ui_->saveButton->setMinimumWidth(buttonWidth);
    connect(ui_->saveButton, &QPushButton::clicked, this, &ObjectAddressesDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &ObjectAddressesDialog::reject);
}

ObjectAddressesDialog::~ObjectAddressesDialog() = default;

std::optional<GeneratorSettings> ObjectAddressesDialog::run(const GeneratorSettings& current) {
    ui_->objectsBaseAddressEdit->setText(toQString(current.objectsBaseAddress));
    ui_->customBannerAddressEdit->setText(toQString(current.customBannerAddress));
    ui_->customBackgroundAddressEdit->setText(toQString(current.customBackgroundAddress));
    ui_->objectsBaseAddressEdit->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Filled by position: base, banner, background. The three values have the same type, so a
    // swapped pair would still compile.
    return GeneratorSettings{fromQString(ui_->objectsBaseAddressEdit->text()),
                             fromQString(ui_->customBannerAddressEdit->text()),
                             fromQString(ui_->customBackgroundAddressEdit->text())};
}

} // namespace targomat
