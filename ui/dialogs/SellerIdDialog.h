// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Confirm.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class SellerIdDialog;
}

namespace targomat {

// Edits the seller's number on the auction site (the run keeps it in sprzedawca.dk).
class SellerIdDialog : public QDialog {
    Q_OBJECT

public:
    explicit SellerIdDialog(QWidget* parent = nullptr);
    ~SellerIdDialog() override;

    // Shows `current`; a whole number 0..2147483647 typed and confirmed goes to `confirm` and is
    // returned once confirmed. Anything else gets an "Informacja" message and keeps the dialog
    // open.
    std::optional<std::int32_t> run(std::int32_t current, const Confirm<std::int32_t>& confirm);

    void accept() override;

private:
    std::unique_ptr<Ui::SellerIdDialog> ui_;
    ConfirmingRun<std::int32_t> confirming_;
};

} // namespace targomat
