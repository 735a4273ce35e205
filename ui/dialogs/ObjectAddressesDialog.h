// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class ObjectAddressesDialog;
}

namespace targomat {

// Edits the three object addresses; the run keeps them, and writing dane.dk is the caller's
// business (only the menu command writes it).
class ObjectAddressesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ObjectAddressesDialog(QWidget* parent = nullptr);
    ~ObjectAddressesDialog() override;

    // Shows `current`; "Zapisz ustawienia" returns the edited addresses, "Anuluj" nothing.
    std::optional<GeneratorSettings> run(const GeneratorSettings& current);

private:
    std::unique_ptr<Ui::ObjectAddressesDialog> ui_;
};

} // namespace targomat
