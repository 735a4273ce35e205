// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/SellerIdDialog.h"

#include "storage/AppFiles.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui_selleriddialog.h"

#include <limits>
#include <optional>

namespace targomat {
namespace {

// Blanks around the number are forgiven; the number itself follows the file's rule.
std::optional<std::int32_t> parseTypedSellerId(const QString& text) {
    // Filled by parseSellerId and handed on only when that call succeeds, so a failed parse never
    // passes for the number 0.
    std::int32_t value = 0;
    // Only the outer blanks go: " 123 " is parsed as "123", while "12 3" keeps its inner blank.
    if (!parseSellerId(fromQString(text.trimmed()), value))
        return std::nullopt;
    return value;
}

} // namespace

SellerIdDialog::SellerIdDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SellerIdDialog>()) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->okButton, ui_->cancelButton);
    connect(ui_->okButton, &QPushButton::clicked, this, &SellerIdDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &SellerIdDialog::reject);
}

SellerIdDialog::~SellerIdDialog() = default;

std::optional<std::int32_t> SellerIdDialog::run(std::int32_t current,
                                                const Confirm<std::int32_t>& confirm) {
    ui_->sellerIdEdit->setText(QString::number(current));
    // The current number is selected, so typing replaces it at once.
    ui_->sellerIdEdit->selectAll();
    ui_->sellerIdEdit->setFocus();
    return confirming_.exec(*this, confirm);
}

void SellerIdDialog::accept() {
    const std::optional<std::int32_t> typed = parseTypedSellerId(ui_->sellerIdEdit->text());
    // Tests whether there is a number, not whether it is non-zero: a parsed 0 goes on to the offer
    // below.
    if (!typed) {
        showInformation(this, QStringLiteral("Numer sprzedawcy musi być liczbą całkowitą "
                                             "od 0 do 2147483647."));
        // The dialog stays open with the refused text in the edit, and nothing has been offered to
        // the caller's confirm.
        return;
    }
    // A valid number is still not enough to close: a declined offer leaves the dialog open for
    // another try.
    if (confirming_.offer(*typed))
        QDialog::accept();
}

} // namespace targomat
