/*
 * Edits a keyword list that is loaded from a file at each opening and written back on
 * confirmation. The directory must be set before run(), since both reading and writing build the
 * path from it. Adding and removing change only the list widget; accept() saves its rows and then
 * builds the text that resultText() returns.
 */
#include "ui/KeywordsDialog.h"

#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"
#include "ui/Interaction.h"
#include "ui/QtText.h"
#include "ui_keywordsdialog.h"

#include <vector>

namespace targomat {

KeywordsDialog::KeywordsDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::KeywordsDialog>()) {
    ui_->setupUi(this);
    connect(ui_->addButton, &QPushButton::clicked, this, &KeywordsDialog::addWord);
    connect(ui_->useKeywordsButton, &QPushButton::clicked, this, &KeywordsDialog::accept);
    connect(ui_->keywordList, &QListWidget::itemDoubleClicked, this, &KeywordsDialog::removeEntry);
}

// Defined here, where the generated Ui class is complete, as unique_ptr needs that to delete it.
KeywordsDialog::~KeywordsDialog() = default;

void KeywordsDialog::setAppDirectory(const std::filesystem::path& appDirectory) {
    appDirectory_ = appDirectory;
}

bool KeywordsDialog::run() {
    // The list lives in the file between openings: every opening starts from it.
    ui_->keywordList->clear();
    const std::filesystem::path file = appDirectory_ / files::Keywords;
    FileStatus status = createFileIfMissing(file);
    std::vector<std::string> entries;
    // Reading is tried only after the first step succeeded, so its error is the one shown. The
    // dialog opens even after a failure.
    if (status)
        status = readKeywordList(file, entries);
    if (!status)
        showFileError(this, status);
    for (const std::string& entry : entries)
        ui_->keywordList->addItem(toQString(entry));
    // Brings back the word left in the edit at the last confirmation.
    ui_->newWordEdit->setText(toQString(newWord_));
    ui_->newWordEdit->setFocus();
    return exec() == QDialog::Accepted;
}

const std::string& KeywordsDialog::resultText() const {
    return resultText_;
}

void KeywordsDialog::addWord() {
    // Any text is added, an empty one or a repeated word too.
    ui_->keywordList->addItem(ui_->newWordEdit->text());
    // Cleared here as well, so cancelling after an add does not bring the old word back at the
    // next opening.
    newWord_.clear();
    ui_->newWordEdit->clear();
}

// Removes the whole selection, whichever entry was double-clicked. takeItem hands over ownership,
// hence the delete, and the row is looked up anew because each removal shifts the later ones.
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
    const FileStatus status = writeKeywordList(appDirectory_ / files::Keywords, entries);
    // A failed write keeps the dialog open with its list intact, and resultText_ keeps its former
    // value.
    if (!status) {
        showFileError(this, status);
        return;
    }
    resultText_ = joinKeywords(entries);
    QDialog::accept();
}

} // namespace targomat
