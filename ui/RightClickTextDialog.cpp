#include "ui/RightClickTextDialog.h"

#include "storage/AppFiles.h"
#include "ui/Interaction.h"
#include "ui/QtText.h"
#include "ui_rightclicktextdialog.h"

namespace targomat {

RightClickTextDialog::RightClickTextDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::RightClickTextDialog>()) {
    ui_->setupUi(this);
    connect(ui_->confirmButton, &QPushButton::clicked, this, &RightClickTextDialog::accept);
}

RightClickTextDialog::~RightClickTextDialog() = default;

void RightClickTextDialog::setAppDirectory(const std::filesystem::path& appDirectory) {
    appDirectory_ = appDirectory;
}

void RightClickTextDialog::setText(const std::string& text) {
    text_ = text;
}

const std::string& RightClickTextDialog::text() const {
    return text_;
}

bool RightClickTextDialog::run() {
    ui_->alertTextEdit->setText(toQString(text_));
    ui_->alertTextEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void RightClickTextDialog::accept() {
    const std::string typed = fromQString(ui_->alertTextEdit->text());
    const FileStatus status = writeRightClickText(appDirectory_ / files::RightClickText, typed);
    if (!status) {
        showFileError(this, status);
        return;
    }
    text_ = typed;
    QDialog::accept();
}

} // namespace targomat
