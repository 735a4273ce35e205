// SPDX-License-Identifier: GPL-3.0-or-later
// The main form's own files and its safety net: the form files of "Plik", the undo history of
// "Edycja", the recovery snapshot written a few seconds after the last change, and the preview's
// browser.

#include "ui/form/DesignerDialog.h"

#include "marketplace/AllegroRules.h"
#include "storage/AppFiles.h"
#include "storage/TranslationLinks.h"
#include "tools/InsertCommands.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/form/FormDocument.h"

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

// One filter for both openForm and saveFormAs, so the two file windows offer the same kind of
// file.
const QString FormFileFilter = QStringLiteral("Formularz Targomat (*.dk)");

// Goes through UTF-16, the form QString itself holds, so Polish letters in a file name survive
// whatever the system's narrow encoding is. openForm and saveFormAs make the opposite step with
// toStdU16String.
QString toQPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// For texts the user reads only: the separators follow the system (backslashes on Windows). Paths
// handed to a program or a URL use toQPath.
QString shownPath(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(toQPath(path));
}

// Written out rather than taken from QKeySequence::Redo, which differs from one platform to
// another.
QKeySequence redoKeys() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

} // namespace

// Needs ui_'s menus and document_ to exist already, and has to run before setUpEditMenu, which
// finds its own place by counting this menu.
void DesignerDialog::setUpFileMenu() {
    auto* fileMenu = new QMenu(QStringLiteral("&Plik"), ui_->menuBar);
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // Takes only commands without a result, because `act` is a pointer to a void member. saveForm
    // and saveFormAs return bool, so they are wired by hand below, through lambdas that drop the
    // answer.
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
    add("newTranslationAction", QStringLiteral("Nowe &tłumaczenie..."), QKeySequence(),
        &DesignerDialog::newTranslation);
    recentMenu_ = fileMenu->addMenu(QStringLiteral("Ostatnie p&liki"));
    recentMenu_->setObjectName(QStringLiteral("recentFilesMenu"));
    // Inserting before the first action puts "Plik" at the front of the bar; on an empty bar
    // value(0) is null and the menu would simply be appended.
    ui_->menuBar->insertMenu(ui_->menuBar->actions().value(0), fileMenu);

    // Beside the last close's form, the one before it.
    auto* previous =
        new QAction(QStringLiteral("Przywróć formularz z p&rzedostatniego zamknięcia"), this);
    previous->setObjectName(QStringLiteral("restorePreviousCloseAction"));
    // A null "before" action appends the entry at the end of the options menu.
    ui_->optionsMenu->insertAction(nullptr, previous);
    connect(previous, &QAction::triggered, this,
            [this] { restoreSnapshotFile(&RunState::restorePreviousClose, files::PreviousClose); });

    // The list has to be read before updateRecentMenu builds the entries from it.
    showFileError(this, document_->readRecentFiles());
    updateRecentMenu();
    // Set once by hand, because titleChanged reports only the changes that come after the
    // connection below.
    setWindowTitle(document_->title());
    connect(document_, &FormDocument::titleChanged, this, &QWidget::setWindowTitle);
    connect(document_, &FormDocument::replaced, this, &DesignerDialog::formReplaced);
    connect(document_, &FormDocument::recoveryStatus, this, &DesignerDialog::recoveryStatus);
}

// Rebuilds the whole menu from the document's list, so it has to be called after whatever may have
// changed that list: an open, a save or a forgotten file.
void DesignerDialog::updateRecentMenu() {
    recentMenu_->clear();
    int number = 1;
    for (const std::filesystem::path& file : document_->recentFiles()) {
        // The number is the entry's access key: the first file, say oferta.dk, becomes "&1
        // oferta.dk". The name is filled in last, so a percent sign in it is not taken for a
        // placeholder.
        QAction* entry = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(toQPath(file.filename())));
        entry->setToolTip(shownPath(file));
        entry->setStatusTip(shownPath(file));
        // The path is captured by value: the entry is chosen long after the loop, when the list it
        // came from may have changed.
        connect(entry, &QAction::triggered, this, [this, file] { openFormFile(file); });
    }
    recentMenu_->setEnabled(!document_->recentFiles().empty());
}

bool DesignerDialog::hasUnsavedChanges() {
    return document_->hasUnsavedChanges();
}

// The answer has three meanings. No value: the caller must stop and leave the form alone. An empty
// text: go on, with nothing to add. Any other text: go on and append it to the status message, to
// tell the user where the unsaved changes went.
std::optional<QString> DesignerDialog::keepUnsavedChanges(const QString& replacing) {
    if (!hasUnsavedChanges())
        return QString();
    const QString name = document_->currentFile() ? toQPath(document_->currentFile()->filename())
                                                  : QStringLiteral("Bez nazwy");
    // The two-argument arg() fills both places in one pass, so a file name containing "%2" is left
    // as it is.
    const int choice = interaction().choose(
        this, QStringLiteral("Zapisać zmiany formularza „%1” przed %2?").arg(name, replacing),
        QStringLiteral("Targomat"), {QStringLiteral("&Zapisz"), QStringLiteral("&Nie zapisuj")});
    // A save that failed, or a "Zapisz jako..." that was cancelled, counts as a cancel; otherwise
    // the form would be replaced without having been written.
    if (choice == 0)
        return saveForm() ? std::optional<QString>(QString()) : std::nullopt;
    // Anything but the two offered choices, such as closing the box, means cancel.
    if (choice != 1)
        return std::nullopt;
    // Not saved by choice, the form still goes into the recovery snapshot; one that cannot be
    // kept there is not replaced.
    if (!reported(this, document_->keepNow()))
        return std::nullopt;
    // Starts with a space because callers join it directly to a finished sentence.
    return QStringLiteral(" Niezapisane zmiany są w %1 (Opcje → Przywróć…).")
        .arg(QString::fromLatin1(files::LastClose));
}

// Runs on the document's replaced signal. While showProject fills the controls, restoring_ marks
// their changes as not the user's, so that showing a form adds no step to the history.
void DesignerDialog::formReplaced() {
    restoring_ = true;
    showProject();
    restoring_ = false;
    syncGallery();
}

// The controls are not refreshed here; that is left to formReplaced, connected in setUpFileMenu.
// The status comes last, so that it is the message that stays.
void DesignerDialog::newForm() {
    const std::optional<QString> kept = keepUnsavedChanges(QStringLiteral("utworzeniem nowego"));
    if (!kept)
        return;
    document_->newForm();
    showStatus(QStringLiteral("Nowy formularz.") + *kept);
}

void DesignerDialog::openForm() {
    const QString fileName = interaction().openFileName(this, FormFileFilter);
    // An empty name means that the file window was cancelled.
    if (!fileName.isEmpty())
        openFormFile(std::filesystem::path(fileName.toStdU16String()));
}

// Shared by "Otwórz...", the recent files and newTranslation. It asks about unsaved changes
// itself, so callers need not do so first.
void DesignerDialog::openFormFile(const std::filesystem::path& file) {
    const std::optional<QString> kept = keepUnsavedChanges(QStringLiteral("otwarciem innego"));
    if (!kept)
        return;
    SnapshotRestore opened;
    // When the guarded action does not go through, `opened` holds no result to judge, so the
    // method ends before reading it.
    if (!actGuarded(this, [&] { opened = document_->open(file); }))
        return;
    // A failed status alone does not mean that the form was not opened: the recent list may have
    // failed after it. The document's current file decides. If it is not the requested one,
    // nothing was opened; if it is, the error is shown further down and the opening is still
    // confirmed.
    if (!opened.status && document_->currentFile() != file) {
        showFileError(this, opened.status);
        // Removes the confirmation of an earlier command, which would otherwise stand there as if
        // it belonged to this one.
        statusLine_->clearMessage();
        // A file that is gone leaves the recent list.
        if (opened.status.error().code == std::errc::no_such_file_or_directory) {
            showFileError(this, document_->forgetRecentFile(file));
            updateRecentMenu();
        }
        return;
    }
    showFileError(this, opened.status); // the recent list could not be written
    updateRecentMenu();
    showStatus(QStringLiteral("Otwarto formularz z %1.").arg(shownPath(file)) + *kept);
}

// True only when the form was written. keepUnsavedChanges relies on this to decide whether the
// form may be replaced.
bool DesignerDialog::saveForm() {
    if (!document_->currentFile())
        return saveFormAs();
    return writeFormFile(*document_->currentFile());
}

bool DesignerDialog::saveFormAs() {
    const QString fileName = interaction().saveFileName(this, FormFileFilter);
    // Cancelled: false, as for a failed write, so that callers stop in both cases.
    if (fileName.isEmpty())
        return false;
    return writeFormFile(std::filesystem::path(fileName.toStdU16String()));
}

// Leaves at the first refusal or failure. The order matters: the form gets a file, the offer's
// file is found, the site is chosen, an existing translation is opened instead of overwritten, and
// only then is the copy written and linked.
void DesignerDialog::newTranslation() {
    // A translation lives beside its offer's file: the form needs one first.
    if (!document_->currentFile()) {
        if (!interaction().confirm(this,
                                   QStringLiteral("Tłumaczenie jest kopią formularza w pliku obok "
                                                  "pliku oferty. Zapisać najpierw formularz?"),
                                   QStringLiteral("Nowe tłumaczenie"), QStringLiteral("&Zapisz")) ||
            !saveFormAs())
            return;
    }
    // Made from a translation, the new one belongs to the same offer file.
    std::filesystem::path main = *document_->currentFile();
    // Without this step, a translation made from a translation would be linked to that one. If the
    // current file is linked to oferta.dk, main becomes oferta.dk, and both translations belong to
    // it.
    if (const std::optional<TranslationLink> link = translationLinkOf(main))
        main = link->main;
    QStringList choices;
    // The choices keep the order of ForeignSites, because the chosen number is used below as an
    // index into that table.
    for (const allegro::rules::ForeignSite& site : allegro::rules::ForeignSites)
        choices << QStringLiteral("%1 (%2)").arg(utf8ToQString(site.name),
                                                 utf8ToQString(site.site));
    const int chosen = interaction().choose(
        this,
        QStringLiteral("Na którą stronę Allegro tłumaczysz ofertę „%1”? Allegro pokaże tam Twoje "
                       "tłumaczenie zamiast maszynowego.")
            .arg(toQPath(main.filename())),
        QStringLiteral("Nowe tłumaczenie"), choices);
    // A negative number means that no site was chosen; it must not reach the cast to an unsigned
    // index.
    if (chosen < 0)
        return;
    const allegro::rules::ForeignSite& site =
        allegro::rules::ForeignSites[static_cast<std::size_t>(chosen)];
    const std::string language(site.language);
    const std::filesystem::path file = translationFileFor(main, language);
    // The overload with an error code does not throw when the path cannot be examined; it answers
    // false.
    if (std::error_code ignored; std::filesystem::exists(file, ignored)) {
        // Made before: the seller goes on with it rather than losing it to a new copy.
        if (interaction().confirm(this,
                                  QStringLiteral("Tłumaczenie %1 już jest w pliku %2. Otworzyć je?")
                                      .arg(utf8ToQString(language), shownPath(file)),
                                  QStringLiteral("Nowe tłumaczenie"), QStringLiteral("&Otwórz"))) {
            // A translation file without a link gets it before it is opened. If linking fails, the
            // error is shown and the file is opened all the same.
            if (!translationLinkOf(file))
                showFileError(this, linkTranslation(main, language, file));
            openFormFile(file);
            document_->linksChanged();
        }
        return;
    }
    // The form as it stands goes into the new file, so unsaved changes of the offer's file are
    // asked about first: they stay there only if saved.
    const std::optional<QString> kept =
        keepUnsavedChanges(QStringLiteral("utworzeniem tłumaczenia"));
    // After writeFormFile the new file is the current one and the form counts as saved, so the
    // question about the offer's file has to come before it.
    if (!kept || !writeFormFile(file))
        return;
    // The new file stays on the disk and stays current even if it could not be linked; only the
    // confirmation is left out.
    if (!reported(this, linkTranslation(main, language, file)))
        return;
    document_->linksChanged();
    // Replaces the message writeFormFile has just shown, and carries the note about unsaved
    // changes if there is one.
    showStatus(QStringLiteral("Utworzono tłumaczenie %1 (%2) w %3: przetłumacz teksty i zapisz.")
                   .arg(utf8ToQString(language), utf8ToQString(site.site), shownPath(file)) +
               *kept);
}

// The common end of "Zapisz", "Zapisz jako..." and a new translation. The recent menu is rebuilt
// after a failure too, so it matches whatever list the document then holds.
bool DesignerDialog::writeFormFile(const std::filesystem::path& file) {
    if (!reported(this, document_->saveAs(file))) {
        statusLine_->clearMessage();
        updateRecentMenu();
        return false;
    }
    updateRecentMenu();
    showStatus(QStringLiteral("Zapisano formularz w %1.").arg(shownPath(file)));
    return true;
}

// Runs after setUpFileMenu and once the form's boxes exist: a box added later would get neither
// the event filter nor the disabled history.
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
    // With "Plik" already at position 0, position 1 holds the form's first own menu, and "Edycja"
    // goes in front of it.
    ui_->menuBar->insertMenu(menus.value(1), editMenu);

    // The undo keys reach the form's history from every text box (eventFilter); the multi-line
    // boxes keep no history of their own, which would only hold a second copy of the texts.
    for (QWidget* box : findChildren<QWidget*>()) {
        // findChildren goes down into child dialogs too. Their boxes belong to another window and
        // keep their own undo.
        if (box->window() != this)
            continue;
        // Also reaches the line edit inside an editable combo box. Unlike the multi-line boxes,
        // line edits keep their own history.
        if (qobject_cast<QLineEdit*>(box))
            box->installEventFilter(this);
        if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
            text->setUndoRedoEnabled(false);
            box->installEventFilter(this);
        }
    }

    // Tells the document about changes to the form; the history and the recovery snapshot depend
    // on this signal.
    connect(this, &DesignerDialog::formChanged, document_, &FormDocument::formChanged);
    // Typing in another box is another step, even without a pause between.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, document_, &FormDocument::endTyping);
}

// The form may itself be the active modal window when it is run as a dialog, and that does not
// count as another one.
bool DesignerDialog::anotherDialogOpen() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != this;
}

namespace {

// Empty for any other widget and for null, since qobject_cast passes null through. stepHistory
// counts on this when nothing has the focus.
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
    // Covers a box the step did not touch, and also a missing or non-text widget, which reads as
    // empty both times.
    if (after == before)
        return;
    // Counts the characters both texts share at the end; the caret goes in front of them. From
    // "ala ma kota" to "ala ma psa" only the last "a" is shared, so same is 1 and the caret stands
    // at 10 - 1 = 9, right after "ps".
    qsizetype same = 0;
    // The bound keeps both indexes from going below zero when one text is the ending of the other:
    // from "aa" to "aaa" the count stops at 2 and the caret stands at 1.
    const qsizetype shorter = std::min(after.size(), before.size());
    while (same < shorter && after[after.size() - 1 - same] == before[before.size() - 1 - same])
        ++same;
    const qsizetype at = after.size() - same;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setCursorPosition(static_cast<int>(at));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(static_cast<int>(at));
        text->setTextCursor(cursor);
    }
}

} // namespace

// The platform's own keys are covered by matches(); the two written out are those redoAction_
// accepts on every system, even where they are not the platform's standard.
bool isUndoKey(const QKeyEvent* key) {
    const QKeyCombination keys = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           keys == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
           keys == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

void DesignerDialog::undoForm() {
    stepHistory(&FormDocument::undo, QStringLiteral("Cofnięto zmianę formularza."),
                QStringLiteral("Nie ma nic do cofnięcia."));
}

void DesignerDialog::redoForm() {
    stepHistory(&FormDocument::redo, QStringLiteral("Ponowiono zmianę formularza."),
                QStringLiteral("Nie ma nic do ponowienia."));
}

// Undo and redo differ only in the document's method and the two messages. When the method answers
// false there was no step to take, and the controls are left untouched.
void DesignerDialog::stepHistory(bool (FormDocument::*step)(), const QString& done,
                                 const QString& nothing) {
    // Comes before the step, so that typing the history does not hold yet can be undone too.
    document_->recordTyping();
    QWidget* box = QApplication::focusWidget();
    // Read before showProject rewrites the boxes; placeCaretAfterChange needs the old text to find
    // where the change is.
    const QString before = boxText(box);
    if (!(document_->*step)()) {
        showStatus(nothing);
        return;
    }
    restoring_ = true;
    showProject();
    restoring_ = false;
    placeCaretAfterChange(box, before);
    syncGallery();
    showStatus(done);
}

// The button is enabled only while the project has no gallery. Reaching the editor through
// textEditorDialog() creates it if it has not been used yet.
void DesignerDialog::syncGallery() {
    ui_->galleryButton->setEnabled(!project_.insertGallery);
    textEditorDialog().setGalleryInserted(project_.insertGallery);
}

void DesignerDialog::focusDescription() {
    QPlainTextEdit* description = ui_->descriptionEdit;
    description->setFocus(Qt::OtherFocusReason);
    description->moveCursor(QTextCursor::End);
    description->ensureCursorVisible();
}

void DesignerDialog::saveRecoverySnapshot() {
    document_->saveRecovery();
}

void DesignerDialog::recoveryStatus(const QString& failure) {
    // An empty text means that the snapshot was written.
    if (failure.isEmpty()) {
        // Puts the error away only if it is still the recovery's own. If another command's error
        // has taken the line since, that one stays, and only the remembered text is dropped.
        if (!recoveryError_.isEmpty() && statusError() == recoveryError_)
            showStatusError({});
        recoveryError_.clear();
        return;
    }
    recoveryError_ =
        QStringLiteral("Nie udało się zapisać formularza na wypadek awarii: %1").arg(failure);
    showStatusError(recoveryError_);
}

void DesignerDialog::finishRecoverySnapshot() {
    document_->finishRecovery();
}

void DesignerDialog::addOpenEditorText(AuctionProject& form) const {
    // Looks at the member itself instead of calling textEditorDialog(), which would create the
    // editor. One that was never made or is not visible adds nothing.
    if (!textEditorDialog_ || !textEditorDialog_->isVisible())
        return;
    const std::string collected = textEditorDialog_->collectedText();
    // Only the form passed in is changed, not the project, so the editor's text can still be
    // inserted or dropped by the user later.
    if (!collected.empty())
        appendEditorText(form, collected, textEditorDialog_->galleryInserted());
}

void DesignerDialog::keepForSystemClose() {
    // The flag is for the close that follows, which then asks no questions.
    closingForSystem_ = true;
    // Nobody is there to answer: a form that cannot be kept is still closed.
    static_cast<void>(document_->keepNow());
}

void DesignerDialog::openPreviewInBrowser(const std::filesystem::path& file) {
    const QString shown = shownPath(file);
    showStatus(QStringLiteral("Podgląd zapisano w %1; otwiera się przeglądarka.").arg(shown));
    // `shown` is captured by value because this may run from the process's signals, long after the
    // method has returned. Its status replaces the hopeful one above.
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
    // Only a failed start is handled here, because finished is not emitted after it. Other errors,
    // such as a crash, do lead to finished, and handling them here too would show two boxes.
    connect(process, &QProcess::errorOccurred, this, [process, failed](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed(QStringLiteral("nie można uruchomić xdg-open"));
    });
    connect(process, &QProcess::finished, this,
            [process, failed](int code, QProcess::ExitStatus exit) {
                // deleteLater, because the process is still emitting this signal and must not be
                // destroyed inside it.
                process->deleteLater();
                // An opener that started but found no browser to run ends with a code other than
                // 0, which is the case a plain "started" would hide.
                if (exit != QProcess::NormalExit || code != 0)
                    failed(QStringLiteral("xdg-open zakończył się kodem %1").arg(code));
            });
    // Started after both connections, so no early failure is missed. The path is passed as one
    // argument without a shell, so spaces in it need no quoting.
    process->start(opener, {toQPath(file)});
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(toQPath(file))))
        failed(QStringLiteral("system nie otworzył pliku"));
#endif
}

void DesignerDialog::reportPictureAddresses(QComboBox* list) {
    // Index 0 is "brak obrazu" / "bez bannera"; the custom entry has its own address.
    const bool banner = list == ui_->bannerCombo;
    // Also covers -1, a list with nothing chosen.
    if (list->currentIndex() <= 0)
        return;
    QStringList notes;
    if (run_.generatorSettings().objectsBaseAddress.empty())
        notes << (banner ? QStringLiteral("Banner") : QStringLiteral("Obraz tła")) +
                     QStringLiteral(" się nie pokaże: adres strony z obiektami jest pusty "
                                    "(Opcje → Adresy stron z obiektami...).");
    // Added for every chosen banner. With an empty address as well, both notes are joined into one
    // message; a background with an address set gives none, and the status line keeps its text.
    if (banner)
        notes << QStringLiteral("Bannery są animacjami Flash, których żadna dzisiejsza "
                                "przeglądarka nie pokazuje.");
    if (!notes.isEmpty())
        showStatus(notes.join(QLatin1Char(' ')));
}

} // namespace targomat
