/*
 * Puts messages and file choosers behind one replaceable object. The show helpers ask
 * interaction() for the current one, which is the installed replacement or, without one, the real
 * Qt version. The real one opens modal dialogs and waits for the user; the scripted one records
 * each request and takes its answers from queues filled beforehand, so the same calling code runs
 * without a window.
 */
#include "ui/Interaction.h"

#include "storage/FileStatus.h"
#include "ui/QtText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace targomat {
namespace {

// Not owned: nothing here deletes it, so a replacement must stay alive until another one or null
// is installed.
Interaction* installed = nullptr;

// The extension of a one-pattern filter ("Plik JSON (*.json)" gives "json"); "txt" otherwise.
QString filterSuffix(const QString& filter) {
    // The bracket must close right after one extension at the very end, so "(*.png *.jpg)" does
    // not match and falls back to "txt".
    static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.(\w+)\)$)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("txt");
}

QString askFileName(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
    const QString suffix = filterSuffix(filter);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Added to a name typed without an extension: with "json", "oferta" comes back as
    // "oferta.json".
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("*.") + suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancelling gives an empty string, the callers' only sign that no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

Interaction& interaction() {
    static QtInteraction real;
    return installed ? *installed : real;
}

// Null brings the real dialogs back.
void setInteraction(Interaction* replacement) {
    installed = replacement;
}

void QtInteraction::showMessage(QWidget* parent, const QString& text, const QString& title,
                                bool error) {
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

QString QtInteraction::openFileName(QWidget* parent, const QString& filter) {
    return askFileName(parent, filter, QFileDialog::AcceptOpen);
}

QString QtInteraction::saveFileName(QWidget* parent, const QString& filter) {
    return askFileName(parent, filter, QFileDialog::AcceptSave);
}

void ScriptedInteraction::showMessage(QWidget*, const QString& text, const QString& title,
                                      bool error) {
    messages.push_back({text, title, error});
}

QString ScriptedInteraction::openFileName(QWidget*, const QString& filter) {
    // Noted before the queue is checked, so a request without an answer is recorded too. Open and
    // save requests share this list, in call order.
    filters << filter;
    if (openAnswers.empty())
        return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedInteraction::saveFileName(QWidget*, const QString& filter) {
    filters << filter;
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void showInformation(QWidget* parent, const QString& text) {
    interaction().showMessage(parent, text, QStringLiteral("Informacja"), false);
}

void showError(QWidget* parent, const QString& text) {
    interaction().showMessage(parent, text, QStringLiteral("Błąd"), true);
}

// A good status shows nothing, so callers can pass every result without testing it first.
void showFileError(QWidget* parent, const FileStatus& status) {
    if (!status.ok())
        showError(parent, fileErrorText(status));
}

} // namespace targomat
