/*
 * Edits three addresses held in settings_, which outlives each opening of the dialog. run() copies
 * them into the boxes and accept() copies the boxes back, so between the two the typed text exists
 * only in the widgets.
 */
#include "ui/ObjectAddressesDialog.h"

#include "ui/QtText.h"
#include "ui_objectaddressesdialog.h"

#include <algorithm>

namespace targomat {

ObjectAddressesDialog::ObjectAddressesDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ObjectAddressesDialog>()) {
    ui_->setupUi(this);
    // The two buttons are equally wide, with room around the longer caption at any font size.
    const int buttonWidth =
        std::max(ui_->cancelButton->sizeHint().width(), ui_->saveButton->sizeHint().width()) +
        fontMetrics().averageCharWidth() * 2;
    // With size hints of 80 and 120 and an average character of 7 pixels, both get at least 120 +
    // 14 = 134.
    ui_->cancelButton->setMinimumWidth(buttonWidth);
    ui_->saveButton->setMinimumWidth(buttonWidth);
    connect(ui_->saveButton, &QPushButton::clicked, this, &ObjectAddressesDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &ObjectAddressesDialog::reject);
}

ObjectAddressesDialog::~ObjectAddressesDialog() = default;

// Refilling the boxes each time drops whatever was typed before a cancel.
bool ObjectAddressesDialog::run() {
    ui_->objectsBaseAddressEdit->setText(toQString(settings_.objectsBaseAddress));
    ui_->customBannerAddressEdit->setText(toQString(settings_.customBannerAddress));
    ui_->customBackgroundAddressEdit->setText(toQString(settings_.customBackgroundAddress));
    ui_->objectsBaseAddressEdit->setFocus();
    return exec() == QDialog::Accepted;
}

// The fields are stored before the base call ends exec(), so settings() is current once run()
// returns true.
void ObjectAddressesDialog::accept() {
    settings_.objectsBaseAddress = fromQString(ui_->objectsBaseAddressEdit->text());
    settings_.customBannerAddress = fromQString(ui_->customBannerAddressEdit->text());
    settings_.customBackgroundAddress = fromQString(ui_->customBackgroundAddressEdit->text());
    QDialog::accept();
}

const GeneratorSettings& ObjectAddressesDialog::settings() const {
    return settings_;
}

// Leaves the boxes alone; new values appear in them at the next run().
void ObjectAddressesDialog::setSettings(const GeneratorSettings& settings) {
    settings_ = settings;
}

} // namespace targomat
