// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/RightClickTextDialog.h"

#include "ui/common/QtText.h"
#include "ui_rightclicktextdialog.h"

namespace targomat {

// Edits one line of text in a modal dialog. run() shows the text it is given and starts the
// confirming run; accept() offers the typed text to that run.
RightClickTextDialog::RightClickTextDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::RightClickTextDialog>()) {
    ui_->setupUi(this);
    connect(ui_->confirmButton, &QPushButton::clicked, this, &RightClickTextDialog::accept);
}

RightClickTextDialog::~RightClickTextDialog() = default;

std::optional<std::string> RightClickTextDialog::run(const std::string& text,
                                                     const Confirm<std::string>& confirm) {
    ui_->alertTextEdit->setText(toQString(text));
    ui_->alertTextEdit->setFocus();
    return confirming_.exec(*this, confirm);
}

void RightClickTextDialog::accept() {
    // The dialog closes only when the offer is taken; otherwise it stays open with the typed text
    // still in the edit.
    if (confirming_.offer(fromQString(ui_->alertTextEdit->text())))
        QDialog::accept();
}

} // namespace targomat
