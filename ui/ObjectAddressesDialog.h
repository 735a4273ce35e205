#pragma once

#include "model/AuctionProject.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ObjectAddressesDialog;
}

namespace targomat {

// The three object addresses; they live in this dialog's fields for the whole run. Writing
// dane.dk is the caller's business (only the menu command writes it).
class ObjectAddressesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ObjectAddressesDialog(QWidget* parent = nullptr);
    ~ObjectAddressesDialog() override;

    // Shows the current addresses; "Zapisz ustawienia" takes the edits and returns true.
    bool run();
    const GeneratorSettings& settings() const;
    void setSettings(const GeneratorSettings& settings);

    void accept() override;

private:
    std::unique_ptr<Ui::ObjectAddressesDialog> ui_;
    GeneratorSettings settings_;
};

} // namespace targomat
