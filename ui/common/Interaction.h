// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"

#include <QString>

#include <functional>

class QWidget;

namespace targomat {

class FileStatus;

// Everything the program asks of a person goes through this interface, so tests can answer
// without one. Captions and texts are the program's own, already as QString.
class Interaction {
public:
    virtual ~Interaction() = default;
    // A modal box with one OK button. `error` picks the error icon ("Błąd" boxes).
    virtual void showMessage(QWidget* parent, const QString& text, const QString& title,
                             bool error) = 0;
    // A question with "Tak" and "Nie"; true for "Tak". Closing the box answers "Nie".
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
        static_cast<void>(parent), static_cast<void>(text), static_cast<void>(title);
        return false;
    }
    // A question before a step that cannot simply be undone: true for `act` (the caption of the
    // button that goes ahead), false for "Anuluj", which is the default.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& title,
                         const QString& act) = 0;
    // A question with the buttons `choices` and "Anuluj" (the default, also Escape and the close
    // box): the index of the choice, -1 for "Anuluj".
    virtual int choose(QWidget* parent, const QString& text, const QString& title,
                       const QStringList& choices) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;
};

// The interaction in use: the real dialogs unless a test installed another.
Interaction& interaction();
// Installs `replacement` (owned by the caller) or, with nullptr, the real dialogs again; returns
// the one installed before (nullptr for the real dialogs), so a test's guard can put it back.
Interaction* setInteraction(Interaction* replacement);

// The real dialogs: QMessageBox and Qt's own QFileDialog (in Polish, as the rest of the program,
// whatever the desktop's own dialog would speak) with the settings of the program's file dialogs
// (initial name "*.txt", default suffix "txt", one filter, existing files only for opening, no
// question before replacing). A filter of another extension ("Plik JSON (*.json)") gives that
// extension instead of "txt".
class QtInteraction : public Interaction {
public:
    void showMessage(QWidget* parent, const QString& text, const QString& title,
                     bool error) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override;
    bool confirm(QWidget* parent, const QString& text, const QString& title,
                 const QString& act) override;
    int choose(QWidget* parent, const QString& text, const QString& title,
               const QStringList& choices) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
};

// Convenience wrappers with the program's captions.
void showInformation(QWidget* parent, const QString& text); // "Informacja"
void showError(QWidget* parent, const QString& text);       // "Błąd"
// A "Błąd" box for a failed file operation; nothing is shown for a success.
void showFileError(QWidget* parent, const FileStatus& status);
// The messages of a page's run, in their order, each with its own title.
void showMessages(QWidget* parent, const Messages& messages);
// Runs the acting part of a command. Running out of memory there ends the command with a "Błąd"
// box (false) instead of ending the program; the caller then leaves the form as it was.
bool actGuarded(QWidget* parent, const std::function<void()>& act);
// The "Błąd" box of a command that ran out of memory.
void showOutOfMemory(QWidget* parent);

} // namespace targomat
