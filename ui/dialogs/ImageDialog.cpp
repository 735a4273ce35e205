// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/ImageDialog.h"

#include "ui/common/DialogButtons.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui_imagedialog.h"

namespace targomat {

// Asks for a picture address in a modal dialog. run() fills the edit from imageAddress_ and
// reports whether the dialog was accepted; accept() copies the edit back into that field, and the
// caller reads it through imageAddress().
ImageDialog::ImageDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ImageDialog>()) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->addButton, ui_->cancelButton);
    connect(ui_->addButton, &QPushButton::clicked, this, &ImageDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &ImageDialog::reject);
}

ImageDialog::~ImageDialog() = default;

bool ImageDialog::run() {
    // After an empty entry was refused and the dialog cancelled, imageAddress_ is empty, so the
    // next opening shows an empty edit.
    ui_->imageAddressEdit->setText(toQString(imageAddress_));
    ui_->imageAddressEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void ImageDialog::accept() {
    // Read at every "Dodaj", a refused one too; cancelling leaves it as it was.
    imageAddress_ = fromQString(ui_->imageAddressEdit->text());
    if (imageAddress_.empty()) {
        showInformation(this, QStringLiteral("Podaj adres do obrazka."));
        // Returning without QDialog::accept() keeps exec() in run() going.
        return;
    }
    QDialog::accept();
}

const std::string& ImageDialog::imageAddress() const {
    return imageAddress_;
}

} // namespace targomat
