// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Interaction.h"

#include "generator/Templates.h"
#include "storage/FileStatus.h"
#include "ui/common/QtText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <new>

#include <utility>

namespace targomat {
namespace {

// Puts messages, questions and file names to the user through one replaceable object. The free
// helpers at the end reach it through interaction(), which looks at this pointer on every call, so
// a replacement counts from the next box on and null means the Qt boxes. The Qt methods run their
// boxes modally and return only once the box is closed. The pointer does not own its target, which
// has to live as long as it is installed.
Interaction* installed = nullptr;

// The extension of a one-pattern filter ("Plik JSON (*.json)" gives "json"); "txt" otherwise.
QString filterSuffix(const QString& filter) {
    // The pattern has to close the filter and hold one extension of word characters: "(*.json)"
    // matches, while "(*.txt *.csv)" and "(*.*)" do not and fall back to "txt".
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
    // Added to a typed name that has no suffix: "page" under a JSON filter comes back as
    // "page.json".
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("*.") + suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

Interaction& interaction() {
    // Built at the first call and kept until the program ends, so the reference stays valid
    // whichever object is installed.
    static QtInteraction real;
    return installed ? *installed : real;
}

Interaction* setInteraction(Interaction* replacement) {
    return std::exchange(installed, replacement);
}

void QtInteraction::showMessage(QWidget* parent, const QString& text, const QString& title,
                                bool error) {
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

bool QtInteraction::askYesNo(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Only the captions change; the buttons keep their standard identities, so the result of
    // exec() can still be compared with Yes.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtInteraction::confirm(QWidget* parent, const QString& text, const QString& title,
                            const QString& act) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* go = box.addButton(act, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // With buttons of its own the box has no standard result to compare, so the clicked button is
    // checked by pointer. Escape and the close box count as a click on the escape button, and so
    // give false.
    return box.clickedButton() == go;
}

int QtInteraction::choose(QWidget* parent, const QString& text, const QString& title,
                          const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The list holds the choices alone, in the order given: the second one gives 1, and the cancel
    // button, which is not in it, gives -1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QString QtInteraction::openFileName(QWidget* parent, const QString& filter) {
    return askFileName(parent, filter, QFileDialog::AcceptOpen);
}

QString QtInteraction::saveFileName(QWidget* parent, const QString& filter) {
    return askFileName(parent, filter, QFileDialog::AcceptSave);
}

void showInformation(QWidget* parent, const QString& text) {
    interaction().showMessage(parent, text, toQString(templates::informationTitle()), false);
}

void showError(QWidget* parent, const QString& text) {
    interaction().showMessage(parent, text, toQString(templates::errorTitle()), true);
}

void showMessages(QWidget* parent, const Messages& messages) {
    // One box at a time: the next message appears when the one before it is closed, and an empty
    // list shows nothing.
    for (const Message& message : messages)
        interaction().showMessage(parent, toQString(message.text), toQString(message.title), false);
}

void showFileError(QWidget* parent, const FileStatus& status) {
    if (!status.ok())
        showError(parent, fileErrorText(status));
}

bool actGuarded(QWidget* parent, const std::function<void()>& act) {
    try {
        act();
        return true;
    } catch (const std::bad_alloc&) {
        // By now the stack of act() is unwound and what its locals held is released, which leaves
        // memory for the box. Exceptions of other types pass on to the caller.
        showOutOfMemory(parent);
        return false;
    }
}

void showOutOfMemory(QWidget* parent) {
    showError(parent, QStringLiteral("Za mało pamięci: polecenie zostało przerwane. "
                                     "Formularz pozostał bez zmian."));
}

} // namespace targomat
