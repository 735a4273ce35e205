// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/KeywordsDialog.h"

#include "ui/common/QtText.h"
#include "ui_keywordsdialog.h"

#include <utility>

namespace targomat {

KeywordsDialog::KeywordsDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::KeywordsDialog>()) {
    ui_->setupUi(this);
    connect(ui_->addButton, &QPushButton::clicked, this, &KeywordsDialog::addWord);
    connect(ui_->useKeywordsButton, &QPushButton::clicked, this, &KeywordsDialog::accept);
    connect(ui_->keywordList, &QListWidget::itemDoubleClicked, this, &KeywordsDialog::removeEntry);
}

KeywordsDialog::~KeywordsDialog() = default;

std::optional<std::vector<std::string>>
KeywordsDialog::run(const std::vector<std::string>& entries,
                    const Confirm<std::vector<std::string>>& confirm) {
    // Every opening starts from the list it is given (the file's).
    ui_->keywordList->clear();
    for (const std::string& entry : entries)
        ui_->keywordList->addItem(toQString(entry));
    ui_->newWordEdit->setText(toQString(newWord_));
    ui_->newWordEdit->setFocus();
    return confirming_.exec(*this, confirm);
}

void KeywordsDialog::addWord() {
    // Any text is added, an empty one or a repeated word too.
    ui_->keywordList->addItem(ui_->newWordEdit->text());
    newWord_.clear();
    ui_->newWordEdit->clear();
}

void KeywordsDialog::removeEntry(QListWidgetItem*) {
    const QList<QListWidgetItem*> selected = ui_->keywordList->selectedItems();
    for (QListWidgetItem* item : selected)
        delete ui_->keywordList->takeItem(ui_->keywordList->row(item));
}

void KeywordsDialog::accept() {
    // A word typed but not added stays in the edit only.
    newWord_ = fromQString(ui_->newWordEdit->text());
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(ui_->keywordList->count()));
    for (int row = 0; row < ui_->keywordList->count(); ++row)
        entries.push_back(fromQString(ui_->keywordList->item(row)->text()));
    if (confirming_.offer(std::move(entries)))
        QDialog::accept();
}

} // namespace targomat
