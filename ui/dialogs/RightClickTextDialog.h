// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Confirm.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class RightClickTextDialog;
}

namespace targomat {

// The alert text shown when a visitor right-clicks the page.
class RightClickTextDialog : public QDialog {
    Q_OBJECT

public:
    explicit RightClickTextDialog(QWidget* parent = nullptr);
    ~RightClickTextDialog() override;

    // Shows `text`; "Zatwierdź" hands the typed text (an empty one too) to `confirm` and returns
    // it once confirmed. Esc and the close box cancel.
    std::optional<std::string> run(const std::string& text, const Confirm<std::string>& confirm);

    void accept() override;

private:
    std::unique_ptr<Ui::RightClickTextDialog> ui_;
    ConfirmingRun<std::string> confirming_;
};

} // namespace targomat
