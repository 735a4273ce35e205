// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form/FormDocument.h"

#include "marketplace/AllegroRules.h"
#include "storage/TranslationLinks.h"
#include "ui/common/QtText.h"

#include <utility>

namespace targomat {

// Keeps the undo history, the window title and a recovery copy in step with the form. A change
// starts two timers: one restarts with each change and, after a pause, reads the form into the
// run's project and records a step; the other runs on and has a copy written in the background.
// Undo, redo, saving and the unsaved check first record pending typing. A new or opened form
// resets the history before replaced is emitted. The recovery saves and the folder check share one
// writer, and recoveryAgain_ remembers a save that came while it was busy.
FormDocument::FormDocument(RunState& run, QObject* parent)
    : QObject(parent), run_(run), history_(run.project()) {
    typingTimer_.setSingleShot(true);
    typingTimer_.setInterval(TypingPauseMs);
    connect(&typingTimer_, &QTimer::timeout, this, &FormDocument::recordTyping);
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(RecoveryDelayMs);
    connect(&recoveryTimer_, &QTimer::timeout, this, &FormDocument::saveRecovery);
    title_ = title();
}

FormDocument::~FormDocument() {
    // A write still running posts its outcome to this object.
    finishRecovery();
}

void FormDocument::setFormReader(std::function<void(AuctionProject&)> readForm) {
    readForm_ = std::move(readForm);
}

void FormDocument::setFormHeld(std::function<bool()> formHeld) {
    formHeld_ = std::move(formHeld);
}

void FormDocument::setRecoveryAddition(std::function<void(AuctionProject&)> add) {
    recoveryAddition_ = std::move(add);
}

void FormDocument::formChanged() {
    typingTimer_.start();
    // Not restarted by further changes: steady typing is kept too, at most this long after its
    // first key.
    if (!recoveryTimer_.isActive())
        recoveryTimer_.start();
}

// Reads the boxes into a copy, so the recovery can be written at a moment when the run's project
// must not be touched.
AuctionProject FormDocument::formAsTyped() const {
    AuctionProject form = run_.project();
    if (readForm_)
        readForm_(form);
    return form;
}

void FormDocument::recordTyping() {
    // While the form is held, the project is left alone and the timer is started again, so the
    // typing is recorded after a later pause instead of being lost.
    if (formHeld_ && formHeld_()) {
        typingTimer_.start();
        return;
    }
    typingTimer_.stop();
    if (readForm_)
        readForm_(run_.project());
    if (history_.record(run_.project(), ProjectHistory::Change::Typing))
        refresh();
}

// Records the project as it stands and does not read the boxes, so the caller must have taken the
// form into it beforehand.
void FormDocument::recordBeforeCommand() {
    if (history_.record(run_.project(), ProjectHistory::Change::TypingBeforeCommand))
        refresh();
}

void FormDocument::recordCommand() {
    // The command's result is recorded now, so a pending typing step is no longer wanted.
    typingTimer_.stop();
    if (history_.record(run_.project(), ProjectHistory::Change::Command))
        refresh();
}

// Typing still waiting for its pause is recorded first, so that it belongs to the step being
// ended.
void FormDocument::endTyping() {
    if (typingTimer_.isActive())
        recordTyping();
    history_.endTyping();
}

void FormDocument::reset() {
    typingTimer_.stop();
    history_.reset(run_.project());
    refresh();
}

bool FormDocument::undo() {
    // Typing not yet recorded becomes a step of its own here, so undo takes back the latest keys
    // and not the step before them.
    recordTyping();
    if (!history_.undo(run_.project()))
        return false;
    refresh();
    return true;
}

bool FormDocument::redo() {
    recordTyping();
    if (!history_.redo(run_.project()))
        return false;
    refresh();
    return true;
}

// Not const, because the answer depends on typing that may still have to be recorded.
bool FormDocument::hasUnsavedChanges() {
    recordTyping();
    return !history_.isClean();
}

FileStatus FormDocument::saveAs(const std::filesystem::path& file) {
    recordTyping();
    FileStatus status = run_.saveFormFile(file);
    // Only a successful write makes this the clean state; after a failure the title keeps its
    // mark.
    if (status)
        history_.markClean();
    refresh();
    return status;
}

void FormDocument::newForm() {
    run_.newForm();
    run_.formReplaced();
    reset();
    emit replaced();
}

SnapshotRestore FormDocument::open(const std::filesystem::path& file) {
    SnapshotRestore opened = run_.openFormFile(file);
    // The run's current file shows whether the opening took place. If it is another one, the
    // history is kept and replaced is not emitted.
    if (run_.currentFile() != file)
        return opened;
    run_.formReplaced();
    reset();
    emit replaced();
    return opened;
}

FileStatus FormDocument::forgetRecentFile(const std::filesystem::path& file) {
    FileStatus status = run_.forgetRecentFile(file);
    refresh();
    return status;
}

std::string FormDocument::language() const {
    const std::optional<std::filesystem::path>& file = run_.currentFile();
    if (!file)
        return {};
    // The title follows every change: the links are read only when the file is another.
    if (linksRead_ != file) {
        linksRead_ = file;
        // A file without a link gives an empty language, and that answer is kept as well, so the
        // links are not read again at each title.
        const std::optional<TranslationLink> link = translationLinkOf(*file);
        language_ = link ? link->language : std::string();
    }
    return language_;
}

void FormDocument::linksChanged() {
    // Forgetting which file was read makes the title built by refresh read the links anew.
    linksRead_.reset();
    refresh();
}

QString FormDocument::title() const {
    const bool unsaved = !history_.isClean();
    const std::optional<std::filesystem::path>& file = run_.currentFile();
    const QString mark = unsaved ? QStringLiteral("*") : QString();
    if (file) {
        const QString name = QString::fromStdU16String(file->filename().u16string());
        if (const allegro::rules::ForeignSite* site = allegro::rules::foreignSite(language()))
            return QStringLiteral("%1%2 – tłumaczenie %3 (%4) – Targomat")
                .arg(name, mark, utf8ToQString(site->language), utf8ToQString(site->site));
        // Both values go in with one arg call, so a %2 within a file name is not taken for a place
        // to fill. An unsaved \"a.txt\" gives \"a.txt* – Targomat\".
        return QStringLiteral("%1%2 – Targomat").arg(name, mark);
    }
    return unsaved ? QStringLiteral("Bez nazwy* – Targomat") : QStringLiteral("Targomat");
}

void FormDocument::refresh() {
    const QString now = title();
    if (now != title_) {
        title_ = now;
        emit titleChanged(title_);
    }
    // Sent at each refresh, even when neither value has changed.
    emit undoStateChanged(history_.canUndo(), history_.canRedo());
}

void FormDocument::saveRecovery() {
    recoveryTimer_.stop();
    // One write at a time: the request is only noted, and the running write's outcome starts the
    // next, which reads the form afresh. Several requests in the meantime become one save.
    if (recoveryWriter_.working()) {
        recoveryAgain_ = true;
        return;
    }
    // From a copy of the form as typed, so it runs whatever dialog is open and leaves the
    // project as the command holding it has it.
    AuctionProject form = formAsTyped();
    if (recoveryAddition_)
        recoveryAddition_(form);
    std::optional<LastCloseSave> save = run_.lastCloseSave(form);
    // Nothing needs writing for this form.
    if (!save)
        return;
    // Written off the window's thread: a large form's flush to the disk does not stop typing.
    recoveryWriter_.start<FileStatus>(
        [save = std::move(*save)](const WorkRun&) { return save.write(); },
        [this](const FileStatus& status) { recoveryWritten(status); },
        [this](const WorkFailure& failure) { recoveryFailedWith(failure.text()); });
}

void FormDocument::checkFolder() {
    recoveryWriter_.start<FileStatus>(
        [directory = run_.appDirectory()](const WorkRun&) {
            return RunState::checkWritable(directory);
        },
        [this](const FileStatus& status) {
            if (!status)
                emit folderNotWritable(
                    toQString(describeFileErrorReason(status.error().code, status.error().size)));
            // The flag is cleared before the save starts, as the save may set it again.
            if (std::exchange(recoveryAgain_, false))
                saveRecovery();
        },
        [this](const WorkFailure& failure) { emit folderNotWritable(failure.text()); });
}

void FormDocument::recoveryWritten(const FileStatus& status) {
    if (!status) {
        recoveryFailedWith(fileErrorText(status));
        return;
    }
    // The empty text takes back an earlier failure message, so it is sent only after one.
    if (recoveryFailed_) {
        recoveryFailed_ = false;
        emit recoveryStatus(QString());
    }
    if (std::exchange(recoveryAgain_, false))
        saveRecovery();
}

void FormDocument::recoveryFailedWith(const QString& reason) {
    // The next write writes the form again instead of taking it for kept.
    run_.lastCloseNotWritten();
    // No immediate retry: the next change to the form starts the recovery timer again.
    recoveryAgain_ = false;
    recoveryFailed_ = true;
    emit recoveryStatus(reason);
}

void FormDocument::finishRecovery() {
    if (!recoveryWriter_.working())
        return;
    // Waited for; its outcome is not awaited, so the form counts as not yet kept and the next
    // write (the close's) writes and reports it.
    recoveryWriter_.stop();
    recoveryAgain_ = false;
    run_.lastCloseNotWritten();
}

FileStatus FormDocument::keepNow() {
    // The background write is ended before this one, so that two writes do not meet. This save
    // runs on the calling thread, and a failure goes back to the caller, not out through
    // recoveryStatus.
    finishRecovery();
    recoveryTimer_.stop();
    AuctionProject form = formAsTyped();
    if (recoveryAddition_)
        recoveryAddition_(form);
    FileStatus status = run_.saveLastClose(form);
    if (status && recoveryFailed_) {
        recoveryFailed_ = false;
        emit recoveryStatus(QString());
    }
    return status;
}

} // namespace targomat
