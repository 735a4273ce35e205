// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/LinkDialog.h"

#include "tools/InsertCommands.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui_linkdialog.h"

namespace targomat {

// Asks for the text and address of a link in a modal dialog. accept() reads both edits and closes
// only when neither is empty, and it prepares the title with escaped quotes beside the plain one.
// The caller reads the three strings after run() has returned true.
LinkDialog::LinkDialog(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::LinkDialog>()) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->addButton, ui_->cancelButton);
    connect(ui_->addButton, &QPushButton::clicked, this, &LinkDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &LinkDialog::reject);
}

LinkDialog::~LinkDialog() = default;

bool LinkDialog::run() {
    // Every opening starts with two empty entries.
    linkTitle_.clear();
    linkAddress_.clear();
    ui_->linkTitleEdit->clear();
    ui_->linkAddressEdit->clear();
    ui_->linkTitleEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void LinkDialog::accept() {
    linkTitle_ = fromQString(ui_->linkTitleEdit->text());
    linkAddress_ = fromQString(ui_->linkAddressEdit->text());
    // One empty entry is enough to refuse. The fields are already overwritten by then: with the
    // title "Shop" and no address, a following cancel makes run() return false while linkTitle()
    // still gives "Shop".
    if (linkTitle_.empty() || linkAddress_.empty()) {
        showInformation(this, QStringLiteral("Podaj tekst i adres linku."));
        return;
    }
    // Reached only with both entries filled. run() does not clear this field, so after a cancelled
    // run it still holds the title from the last accepted one.
    escapedTitle_ = escapeQuotes(linkTitle_);
    QDialog::accept();
}

const std::string& LinkDialog::linkTitle() const {
    return linkTitle_;
}
const std::string& LinkDialog::linkAddress() const {
    return linkAddress_;
}
const std::string& LinkDialog::escapedTitle() const {
    return escapedTitle_;
}

} // namespace targomat
