/*
 * Lets the user edit a text and returns it only once the caller's check has passed it. run() fills
 * the field, lends the check to accept() and blocks in exec(); accept() stores the passed text,
 * which run() then returns.
 */
#include "ui/RightClickTextDialog.h"

#include "ui/QtText.h"
#include "ui_rightclicktextdialog.h"

#include <utility>

namespace targomat {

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
    confirm_ = &confirm;
    const bool accepted = exec() == QDialog::Accepted;
    // The pointer refers to the caller's argument, so it must not outlast this call.
    confirm_ = nullptr;
    if (!accepted)
        return std::nullopt;
    return confirmed_;
}

void RightClickTextDialog::accept() {
    std::string typed = fromQString(ui_->alertTextEdit->text());
    if (confirm_ && !(*confirm_)(typed))
        return;
    confirmed_ = std::move(typed);
    QDialog::accept();
}

} // namespace targomat
