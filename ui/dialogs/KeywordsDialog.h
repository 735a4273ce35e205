// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Confirm.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QListWidgetItem;

namespace Ui {
class KeywordsDialog;
}

namespace targomat {

// Edits the keyword list, which between openings lives only in its file (the caller reads and
// writes it). The word typed but not added is kept for the next opening.
class KeywordsDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeywordsDialog(QWidget* parent = nullptr);
    ~KeywordsDialog() override;

    // Shows `entries`; "Użyj tych słówek" hands the edited list to `confirm` and returns it once
    // confirmed. Esc and the close box cancel.
    std::optional<std::vector<std::string>> run(const std::vector<std::string>& entries,
                                                const Confirm<std::vector<std::string>>& confirm);

    void accept() override;

private:
    void addWord();
    void removeEntry(QListWidgetItem* item);

    std::unique_ptr<Ui::KeywordsDialog> ui_;
    ConfirmingRun<std::vector<std::string>> confirming_;
    std::string newWord_;
};

} // namespace targomat
