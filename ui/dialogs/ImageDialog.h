// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class ImageDialog;
}

namespace targomat {

// Asks for a picture's address; keeps the address read at the last "Dodaj" between openings.
class ImageDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImageDialog(QWidget* parent = nullptr);
    ~ImageDialog() override;

    bool run();
    const std::string& imageAddress() const;

    void accept() override;

private:
    std::unique_ptr<Ui::ImageDialog> ui_;
    std::string imageAddress_;
};

} // namespace targomat
