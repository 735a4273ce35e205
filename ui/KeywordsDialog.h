#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>

class QListWidgetItem;

namespace Ui {
class KeywordsDialog;
}

namespace targomat {

// The keyword list; between openings it lives only in slowa_kluczowe.txt.
class KeywordsDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeywordsDialog(QWidget* parent = nullptr);
    ~KeywordsDialog() override;

    void setAppDirectory(const std::filesystem::path& appDirectory);
    // Opening reads slowa_kluczowe.txt (created empty when missing); failures are shown as
    // "Błąd". "Użyj tych słówek" writes the list back and returns true.
    bool run();
    // Every entry followed by one blank; set when the dialog is confirmed.
    const std::string& resultText() const;

    void accept() override;

private:
    void addWord();
    void removeEntry(QListWidgetItem* item);

    std::unique_ptr<Ui::KeywordsDialog> ui_;
    std::filesystem::path appDirectory_;
    std::string newWord_;
    std::string resultText_;
};

} // namespace targomat
