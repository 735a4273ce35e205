#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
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

    void setAppDirectory(const std::filesystem::path& appDirectory);
    void setText(const std::string& text);
    const std::string& text() const;
    // "Zatwierdź" writes blokada.dk atomically and returns true; a write failure shows "Błąd"
    // with the reason and keeps the dialog open. Esc and the close box cancel.
    bool run();

    void accept() override;

private:
    std::unique_ptr<Ui::RightClickTextDialog> ui_;
    std::filesystem::path appDirectory_;
    std::string text_;
};

} // namespace targomat
