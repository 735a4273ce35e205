// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class LinkDialog;
}

namespace targomat {

// Asks for a link's title and address; both edits start empty on every opening.
class LinkDialog : public QDialog {
    Q_OBJECT

public:
    explicit LinkDialog(QWidget* parent = nullptr);
    ~LinkDialog() override;

    bool run();
    const std::string& linkTitle() const;
    const std::string& linkAddress() const;
    // The title with its double quotes escaped; filled when the dialog ends with OK.
    const std::string& escapedTitle() const;

    void accept() override;

private:
    std::unique_ptr<Ui::LinkDialog> ui_;
    std::string linkTitle_;
    std::string linkAddress_;
    std::string escapedTitle_;
};

} // namespace targomat
