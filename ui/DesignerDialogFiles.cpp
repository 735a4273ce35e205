// SPDX-License-Identifier: GPL-3.0-or-later
// The main form's own files and its safety net: the form files of "Plik", the undo history of
// "Edycja", the recovery snapshot written a few seconds after the last change, and the preview's
// browser.

#include "ui/DesignerDialog.h"

#include "storage/AppFiles.h"
#include "ui/Interaction.h"
#include "ui/QtText.h"

#include "ui_designerdialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <system_error>

namespace targomat {
namespace {

const QString FormFileFilter = QStringLiteral("Formularz Targomat (*.dk)");

// A pause in typing this long makes the typing a step of the undo history.
constexpr int RecordPauseMs = 300;
// The recovery snapshot follows the last change after this long.
constexpr int RecoveryPauseMs = 3000;

// Goes through UTF-16, which QString uses too, so a Polish letter in a file name does not depend
// on the system's narrow encoding. The names from the file dialogs come back the same way, by
// toStdU16String.
QString toQPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// For messages and tips; the path that Qt or xdg-open is to open comes from toQPath.
QString shownPath(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(toQPath(path));
}

// isUndoKey matches this combination too, so the two must change together.
QKeySequence redoKeys() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

} // namespace

// Must run before setUpEditMenu: this menu goes in front of the first one, and the edit menu then
// takes the place right behind it.
void DesignerDialog::setUpFileMenu() {
    auto* fileMenu = new QMenu(QStringLiteral("&Plik"), ui_->menuBar);
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // Takes handlers that return nothing. saveForm and saveFormAs return bool, so their items are
    // built one by one below and drop the answer.
    const auto add = [&](const char* name, const QString& text, const QKeySequence& keys,
                         void (DesignerDialog::*act)()) {
        QAction* action = fileMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, act);
        addAction(action); // the keys work with the menu closed
    };
    add("newFormAction", QStringLiteral("&Nowy"), QKeySequence::New, &DesignerDialog::newForm);
    add("openFormAction", QStringLiteral("&Otwórz..."), QKeySequence::Open,
        &DesignerDialog::openForm);
    QAction* save = fileMenu->addAction(QStringLiteral("&Zapisz"));
    save->setObjectName(QStringLiteral("saveFormAction"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { saveForm(); });
    addAction(save);
    QAction* saveAs = fileMenu->addAction(QStringLiteral("Zapisz &jako..."));
    saveAs->setObjectName(QStringLiteral("saveFormAsAction"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)); // every desktop's
    connect(saveAs, &QAction::triggered, this, [this] { saveFormAs(); });
    addAction(saveAs);
    recentMenu_ = fileMenu->addMenu(QStringLiteral("Ostatnie pliki"));
    recentMenu_->setObjectName(QStringLiteral("recentFilesMenu"));
    // value(0) gives null for an empty bar, and insertMenu then appends, so that case needs no
    // check.
    ui_->menuBar->insertMenu(ui_->menuBar->actions().value(0), fileMenu);

    // Beside the last close's form, the one before it.
    auto* previous =
        new QAction(QStringLiteral("Przywróć formularz z p&rzedostatniego zamknięcia"), this);
    previous->setObjectName(QStringLiteral("restorePreviousCloseAction"));
    ui_->optionsMenu->insertAction(nullptr, previous);
    connect(previous, &QAction::triggered, this,
            [this] { restoreSnapshotFile(&RunState::restorePreviousClose, files::PreviousClose); });

    // The list is read before the menu is filled from it. After a read error the menu is still
    // built, from whatever run_ holds.
    showFileError(this, run_.readRecentFiles());
    updateRecentMenu();
    updateFileState();
}

// Rebuilds the whole menu; clear() deletes the entries it owns together with their connections. It
// has to follow every change of run_'s list, as it does after opening, saving and forgetting a
// file.
void DesignerDialog::updateRecentMenu() {
    recentMenu_->clear();
    int number = 1;
    for (const std::filesystem::path& file : run_.recentFiles()) {
        // The number gives the entry its mnemonic: oferta.dk in second place becomes "&2
        // oferta.dk". The name goes in last, so a "%1" inside it is not taken for a place to fill.
        QAction* entry = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(toQPath(file.filename())));
        entry->setToolTip(shownPath(file));
        entry->setStatusTip(shownPath(file));
        // The entry carries its own copy of the path, because opening the file rebuilds this menu
        // and may change the list the loop runs over.
        connect(entry, &QAction::triggered, this, [this, file] { openFormFile(file); });
    }
    recentMenu_->setEnabled(!run_.recentFiles().empty());
}

// A saved oferta.dk gives "oferta.dk – Targomat", a changed one "oferta.dk* – Targomat"; without a
// file the title is plain "Targomat" until the first change. Call it after anything that moves the
// history's clean mark or the current file.
void DesignerDialog::updateFileState() {
    const bool unsaved = !history_.isClean();
    const std::optional<std::filesystem::path>& file = run_.currentFile();
    const QString mark = unsaved ? QStringLiteral("*") : QString();
    if (file)
        setWindowTitle(QStringLiteral("%1%2 – Targomat").arg(toQPath(file->filename()), mark));
    else
        setWindowTitle(unsaved ? QStringLiteral("Bez nazwy* – Targomat")
                               : QStringLiteral("Targomat"));
}

// More than a question: typing still waiting for recordTimer_ is recorded first, or the last 300
// ms of it would go unnoticed. While another dialog or a command holds recording back, the answer
// is that of the last recorded state.
bool DesignerDialog::hasUnsavedChanges() {
    recordForm(ProjectHistory::Change::Typing);
    return !history_.isClean();
}

// True means the form may be replaced: nothing was unsaved, or the changes have been saved aside.
// After false the caller must leave the form as it is.
bool DesignerDialog::keepUnsavedChanges() {
    if (!hasUnsavedChanges())
        return true;
    // A background snapshot may still be running; waiting for it keeps two saves of the form from
    // overlapping.
    finishRecoverySnapshot();
    FileStatus status = run_.saveLastClose();
    // Replacing a form whose changes could not be kept would lose them.
    if (!reported(this, status))
        return false;
    return true;
}

// The common end of newForm and openFormFile, called once run_ has the new form. The history is
// reset after the controls show that form and before updateFileState, which reads the clean mark.
void DesignerDialog::formReplaced(const QString& status) {
    // Marks the stretch in which the program, not the user, changes the controls; stepHistory does
    // the same.
    restoring_ = true;
    showProject();
    restoring_ = false;
    syncGallery();
    history_.reset(project_);
    run_.formReplaced();
    updateFileState();
    showStatus(status);
}

void DesignerDialog::newForm() {
    // Asked before the replacement, since formReplaced resets the history the answer comes from,
    // while the message at the end still needs it.
    const bool unsaved = hasUnsavedChanges();
    if (!keepUnsavedChanges())
        return;
    run_.newForm();
    formReplaced(unsaved ? QStringLiteral("Nowy formularz; niezapisane zmiany są w %1 "
                                          "(Opcje → Przywróć…).")
                               .arg(QString::fromLatin1(files::LastClose))
                         : QStringLiteral("Nowy formularz."));
}

void DesignerDialog::openForm() {
    const QString fileName = interaction().openFileName(this, FormFileFilter);
    // An empty name means the dialog was cancelled, and nothing is touched.
    if (!fileName.isEmpty())
        openFormFile(std::filesystem::path(fileName.toStdU16String()));
}

// Serves both the open dialog and the recent entries. Unsaved changes are put aside before run_
// reads the file, because its form then takes the place of this one.
void DesignerDialog::openFormFile(const std::filesystem::path& file) {
    const bool unsaved = hasUnsavedChanges();
    if (!keepUnsavedChanges())
        return;
    SnapshotRestore opened;
    if (!actGuarded(this, [&] { opened = run_.openFormFile(file); }))
        return;
    if (!opened.status && run_.currentFile() != file) {
        showFileError(this, opened.status);
        // An older message left in the status line would read as the outcome of this attempt.
        statusLine_->clearMessage();
        // A file that is gone leaves the recent list.
        if (opened.status.error().code == std::errc::no_such_file_or_directory) {
            showFileError(this, run_.forgetRecentFile(file));
            updateRecentMenu();
        }
        return;
    }
    showFileError(this, opened.status); // the recent list could not be written
    updateRecentMenu();
    QString status = QStringLiteral("Otwarto formularz z %1.").arg(shownPath(file));
    if (unsaved)
        status += QStringLiteral(" Niezapisane zmiany są w %1 (Opcje → Przywróć…).")
                      .arg(QString::fromLatin1(files::LastClose));
    formReplaced(status);
}

// True only once the file is written. A cancelled name dialog and a failed write both give false,
// so a caller can hold back whatever depended on the save.
bool DesignerDialog::saveForm() {
    if (!run_.currentFile())
        return saveFormAs();
    return writeFormFile(*run_.currentFile());
}

bool DesignerDialog::saveFormAs() {
    const QString fileName = interaction().saveFileName(this, FormFileFilter);
    if (fileName.isEmpty())
        return false;
    return writeFormFile(std::filesystem::path(fileName.toStdU16String()));
}

// recordForm comes first: it brings the boxes' text into project_ and the history, so the state
// marked clean is the one written. Recorded afterwards, the same typing would make the form
// unsaved right after saving. A failed write leaves the clean mark where it was.
bool DesignerDialog::writeFormFile(const std::filesystem::path& file) {
    recordForm(ProjectHistory::Change::Typing);
    if (!reported(this, run_.saveFormFile(file))) {
        statusLine_->clearMessage();
        return false;
    }
    history_.markClean();
    updateRecentMenu();
    updateFileState();
    showStatus(QStringLiteral("Zapisano formularz w %1.").arg(shownPath(file)));
    return true;
}

void DesignerDialog::setUpEditMenu() {
    auto* editMenu = new QMenu(QStringLiteral("&Edycja"), ui_->menuBar);
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undoAction_ = editMenu->addAction(QStringLiteral("&Cofnij"));
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = editMenu->addAction(QStringLiteral("&Ponów"));
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    // Ctrl+Y too, the redo of Windows and of many editors, on every system.
    redoAction_->setShortcuts({redoKeys(), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undoAction_, &QAction::triggered, this, &DesignerDialog::undoForm);
    connect(redoAction_, &QAction::triggered, this, &DesignerDialog::redoForm);
    addAction(undoAction_);
    addAction(redoAction_);
    // After "Plik", before the menus of the form.
    const QList<QAction*> menus = ui_->menuBar->actions();
    // With the file menu at 0, value(1) is the first of the form's own menus; were there none, the
    // null would append.
    ui_->menuBar->insertMenu(menus.value(1), editMenu);

    // The undo keys reach the form's history from every text box (eventFilter); the multi-line
    // boxes keep no history of their own, which would only hold a second copy of the texts.
    for (QWidget* box : findChildren<QWidget*>()) {
        // findChildren reaches into the side dialogs as well, whose boxes are left alone. It sees
        // just the boxes that exist now; one created later gets no filter here.
        if (box->window() != this)
            continue;
        // QLineEdit has no switch for its own undo, so here the filter alone has to keep the keys
        // from it.
        if (qobject_cast<QLineEdit*>(box))
            box->installEventFilter(this);
        if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
            text->setUndoRedoEnabled(false);
            box->installEventFilter(this);
        }
    }

    recordTimer_.setSingleShot(true);
    recordTimer_.setInterval(RecordPauseMs);
    connect(&recordTimer_, &QTimer::timeout, this,
            [this] { recordForm(ProjectHistory::Change::Typing); });
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(RecoveryPauseMs);
    connect(&recoveryTimer_, &QTimer::timeout, this, &DesignerDialog::saveRecoverySnapshot);
    // With one thread the snapshots are written in the order they were started, so an older form
    // cannot land over a newer one.
    recoveryWriter_.setMaxThreadCount(1);
    connect(this, &DesignerDialog::formChanged, this, &DesignerDialog::formChangedHere);
    // Typing in another box is another step, even without a pause between.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] {
        // Pending text is recorded before endTyping closes the step, so it belongs to the box that
        // was left.
        if (recordTimer_.isActive())
            recordForm(ProjectHistory::Change::Typing);
        history_.endTyping();
    });
}

// Both timers are single-shot and start again with each change: changes at 0, 200 and 400 ms give
// one record at 700 ms and one snapshot at 3400 ms.
void DesignerDialog::formChangedHere() {
    recordTimer_.start();
    recoveryTimer_.start();
}

// The form itself may be the active modal window, which does not count as another dialog.
bool DesignerDialog::anotherDialogOpen() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != this;
}

void DesignerDialog::recordForm(ProjectHistory::Change kind) {
    // A command (waiting in a dialog of its own, or moving the focus) holds the project between
    // its take and its show.
    if (anotherDialogOpen() || (kind == ProjectHistory::Change::Typing && commandDepth_ > 0)) {
        // The record is put off, not dropped: the timer tries again every 300 ms, each time as
        // typing. Only typing waits for commandDepth_, so a command can record its own result
        // before it ends.
        recordTimer_.start();
        return;
    }
    // A direct call makes the pending one needless.
    recordTimer_.stop();
    // Typing lives in the boxes until it is taken. For other kinds project_ is recorded as it
    // stands, without reading the controls over it.
    if (kind == ProjectHistory::Change::Typing)
        binder_->takeAll(project_);
    if (history_.record(project_, kind))
        updateFileState();
}

namespace {

// Null and widgets of other kinds give an empty text, so a caller can pass whatever has the focus,
// or nothing.
QString boxText(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText();
    return {};
}

// After an undo or a redo the caret of the box with the focus stands where its text changed, as
// a box's own undo leaves it, so typing goes on there.
void placeCaretAfterChange(QWidget* box, const QString& before) {
    const QString after = boxText(box);
    // Also the way out for a null box, whose text is empty both times.
    if (after == before)
        return;
    // Counts the equal characters from the end; the caret goes in front of that common tail. From
    // "abXc" to "abc" the tail is "c", so the caret goes to 3 - 1 = 2; from "abc" to "abXc" it
    // goes to 4 - 1 = 3, behind the X.
    qsizetype same = 0;
    const qsizetype shorter = std::min(after.size(), before.size());
    // The shorter text sets the bound: between "aa" and "aaa" the count stops at 2, before index
    // -1 of "aa" would be read.
    while (same < shorter && after[after.size() - 1 - same] == before[before.size() - 1 - same])
        ++same;
    const qsizetype at = after.size() - same;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setCursorPosition(static_cast<int>(at));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        // textCursor() returns a copy, so the box's caret moves only when the copy is set back.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(static_cast<int>(at));
        text->setTextCursor(cursor);
    }
}

} // namespace

// True for the redo keys as well as for undo. The platform's standard set may lack one of the two
// redo keys that setUpEditMenu assigns everywhere, so both are matched by hand.
bool isUndoKey(const QKeyEvent* key) {
    const QKeyCombination keys = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           keys == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
           keys == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

void DesignerDialog::undoForm() {
    stepHistory(&ProjectHistory::undo, QStringLiteral("Cofnięto zmianę formularza."),
                QStringLiteral("Nie ma nic do cofnięcia."));
}

void DesignerDialog::redoForm() {
    stepHistory(&ProjectHistory::redo, QStringLiteral("Ponowiono zmianę formularza."),
                QStringLiteral("Nie ma nic do ponowienia."));
}

// Typing not yet recorded becomes a step first, so an undo takes back those last letters and not
// the change before them.
void DesignerDialog::stepHistory(bool (ProjectHistory::*step)(AuctionProject&), const QString& done,
                                 const QString& nothing) {
    recordForm(ProjectHistory::Change::Typing);
    // The box and its text are noted before showProject overwrites the text; the caret's place is
    // found by comparing the two.
    QWidget* box = QApplication::focusWidget();
    const QString before = boxText(box);
    if (!(history_.*step)(project_)) {
        showStatus(nothing);
        return;
    }
    restoring_ = true;
    showProject();
    restoring_ = false;
    placeCaretAfterChange(box, before);
    syncGallery();
    updateFileState();
    showStatus(done);
}

// Both follow project_.insertGallery, so this has to run after a replacement, an undo or a redo
// has changed the project.
void DesignerDialog::syncGallery() {
    ui_->galleryButton->setEnabled(!project_.insertGallery);
    textEditorDialog().setGalleryInserted(project_.insertGallery);
}

void DesignerDialog::focusDescription() {
    QPlainTextEdit* description = ui_->descriptionEdit;
    description->setFocus(Qt::OtherFocusReason);
    // Moving to the end also drops a selection, so the next key adds to the text and does not
    // replace it.
    description->moveCursor(QTextCursor::End);
    description->ensureCursorVisible();
}

void DesignerDialog::saveRecoverySnapshot() {
    if (anotherDialogOpen()) {
        recoveryTimer_.start();
        return;
    }
    // Matters for a call that does not come from the timer: the pending one would save again what
    // is saved now.
    recoveryTimer_.stop();
    // Puts the boxes' text into project_ without making a step of it; that is left to
    // recordTimer_.
    binder_->takeAll(project_);
    std::optional<LastCloseSave> save = run_.lastCloseSave();
    if (!save)
        return;
    // Written off the window's thread: a large form's flush to the disk does not stop typing.
    recoveryWriter_.start([this, save = std::move(*save)] {
        // The task owns its save, since this function returns before the write is done.
        FileStatus status = save.write();
        // The status line and run_ belong to the window's thread, so the outcome is queued to it.
        // The task uses this, so the form must outlive it; finishRecoverySnapshot does the
        // waiting.
        QMetaObject::invokeMethod(
            this, [this, status] { recoveryWritten(status); }, Qt::QueuedConnection);
    });
}

// Success is silent. A failure can arrive in the middle of typing, so it goes to the status line
// and opens no dialog.
void DesignerDialog::recoveryWritten(const FileStatus& status) {
    if (status)
        return;
    run_.lastCloseNotWritten();
    showStatus(QStringLiteral("Nie udało się zapisać formularza na wypadek awarii: %1")
                   .arg(fileErrorText(status)));
}

// Waits for writes already handed to recoveryWriter_; a snapshot still waiting for recoveryTimer_
// is not started. Other calls queued to this form are delivered here too.
void DesignerDialog::finishRecoverySnapshot() {
    recoveryWriter_.waitForDone();
    // The outcome posted by the write arrives here, not after the form is gone.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void DesignerDialog::openPreviewInBrowser(const std::filesystem::path& file) {
    const QString shown = shownPath(file);
    showStatus(QStringLiteral("Podgląd zapisano w %1; otwiera się przeglądarka.").arg(shown));
    // Captures by value, because the handlers below keep copies and run after this function has
    // returned.
    const auto failed = [this, shown](const QString& reason) {
        showStatus(QStringLiteral("Nie udało się otworzyć przeglądarki; plik: %1").arg(shown));
        showError(this, QStringLiteral("Nie udało się uruchomić przeglądarki (%1).\n"
                                       "Podgląd jest zapisany w pliku:\n%2")
                            .arg(reason, shown));
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener is run here, not through QDesktopServices, whose answer says only
    // that the opener started, not that it found a browser that ran.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        failed(QStringLiteral("brak programu xdg-open"));
        return;
    }
    auto* process = new QProcess(this);
    connect(process, &QProcess::errorOccurred, this, [process, failed](QProcess::ProcessError e) {
        // After a failed start QProcess emits no finished, so the process is cleaned up here. A
        // crash is followed by finished, which reports it; going on here would report it twice.
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed(QStringLiteral("nie można uruchomić xdg-open"));
    });
    connect(process, &QProcess::finished, this,
            [process, failed](int code, QProcess::ExitStatus exit) {
                // Deleted later, because the process is still emitting this signal.
                process->deleteLater();
                if (exit != QProcess::NormalExit || code != 0)
                    failed(QStringLiteral("xdg-open zakończył się kodem %1").arg(code));
            });
    // Started after both connections, so an immediate failure is heard. The path is one argument
    // with no shell between, so spaces in it need no quoting.
    process->start(opener, {toQPath(file)});
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(toQPath(file))))
        failed(QStringLiteral("system nie otworzył pliku"));
#endif
}

void DesignerDialog::reportPictureAddresses(QComboBox* list) {
    // Index 0 is "brak obrazu" / "bez bannera"; the custom entry has its own address.
    const bool banner = list == ui_->bannerCombo;
    // Covers -1 as well, a list with nothing chosen.
    if (list->currentIndex() <= 0)
        return;
    // A banner can earn both notes. They are joined into one message so that neither replaces the
    // other; with no note the status line stays as it was.
    QStringList notes;
    if (run_.generatorSettings().objectsBaseAddress.empty())
        notes << (banner ? QStringLiteral("Banner") : QStringLiteral("Obraz tła")) +
                     QStringLiteral(" się nie pokaże: adres strony z obiektami jest pusty "
                                    "(Opcje → Adresy stron z obiektami...).");
    if (banner)
        notes << QStringLiteral("Bannery są animacjami Flash, których żadna dzisiejsza "
                                "przeglądarka nie pokazuje.");
    if (!notes.isEmpty())
        showStatus(notes.join(QLatin1Char(' ')));
}

} // namespace targomat
