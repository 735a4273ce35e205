// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "model/ProjectHistory.h"
#include "storage/FileStatus.h"
#include "storage/RunState.h"
#include "ui/common/Worker.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace targomat {

// The form as a document, apart from the window that shows it: the current form file and whether
// the form is saved, the undo history with its typing step, the recovery snapshot (its timing
// and its writer), the recent files and the restore of a kept form. It works on the run's
// project; the window hands it the form as its controls hold it (`readForm`), tells it whether a
// command holds the project (`formHeld`) and shows the project when it signals `replaced`.
class FormDocument : public QObject {
    Q_OBJECT

public:
    // A pause in typing this long makes the typing a step of the history.
    static constexpr int TypingPauseMs = 300;
    // The recovery snapshot is written at most this long after the first unsaved change.
    static constexpr int RecoveryDelayMs = 3000;

    explicit FormDocument(RunState& run, QObject* parent = nullptr);
    ~FormDocument() override;
    FormDocument(const FormDocument&) = delete;
    FormDocument& operator=(const FormDocument&) = delete;

    // The controls as typed, into a project. Without it the project is the form.
    void setFormReader(std::function<void(AuctionProject&)> readForm);
    // True while a command holds the project between its take and its show (or waits in a
    // dialog of its own): the typing is then recorded later.
    void setFormHeld(std::function<bool()> formHeld);
    // What the recovery snapshot adds to the form as typed: e.g. what an open dialog has
    // collected for the description.
    void setRecoveryAddition(std::function<void(AuctionProject&)> add);

    // A control changed: the typing becomes a step after a pause, and the recovery snapshot
    // follows within RecoveryDelayMs of the first change it does not hold yet.
    void formChanged();

    // The history. `recordTyping` takes the form as typed (later, while the form is held); the
    // other two record the project as the command left it. `reset` starts a history whose start
    // counts as saved.
    void recordTyping();
    void recordBeforeCommand();
    void recordCommand();
    void endTyping();
    void reset();
    bool undo();
    bool redo();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Unsaved changes since the form file was last saved or opened (or since the start); takes
    // the typing first.
    bool hasUnsavedChanges();

    // The form's files. Each reports its file's status; `replaced` follows a new or opened form.
    const std::optional<std::filesystem::path>& currentFile() const { return run_.currentFile(); }
    FileStatus saveAs(const std::filesystem::path& file);
    void newForm();
    SnapshotRestore open(const std::filesystem::path& file);
    const std::vector<std::filesystem::path>& recentFiles() const { return run_.recentFiles(); }
    FileStatus readRecentFiles() { return run_.readRecentFiles(); }
    FileStatus forgetRecentFile(const std::filesystem::path& file);
    // "Targomat", "Bez nazwy* – Targomat", "oferta.dk* – Targomat"; a translation's file with its
    // language: "oferta (cs-CZ).dk – tłumaczenie cs-CZ (allegro.cz) – Targomat".
    QString title() const;
    // The language of the form's file when it is a translation of another offer file.
    std::string language() const;
    // The links between the form files changed (a translation was made): the title anew.
    void linksChanged();
    // Signals the title and the undo state anew (after the current file changed, e.g. by a
    // restored kept form).
    void refresh();

    // The recovery snapshot: written now (off the window's thread) when the form changed since it
    // was last written; `finishRecovery` waits for a write under way (the next write then
    // writes the form again); `keepNow` writes on this thread and reports the outcome (the close
    // and the replacing commands).
    void saveRecovery();
    void finishRecovery();
    FileStatus keepNow();
    // Tells with `folderNotWritable` when no file can be written into the data folder; the
    // small write that tells runs off the window's thread, before any recovery write.
    void checkFolder();
    // Whether the recovery timer waits to write.
    bool recoveryPending() const { return recoveryTimer_.isActive(); }

signals:
    void titleChanged(const QString& title);
    void undoStateChanged(bool canUndo, bool canRedo);
    // The project was replaced as a whole (a new or opened form): the window shows it.
    void replaced();
    // A recovery write failed (with the reason), or one succeeded after a failure (empty).
    void recoveryStatus(const QString& failure);
    void folderNotWritable(const QString& reason);

private:
    AuctionProject formAsTyped() const;
    void recoveryWritten(const FileStatus& status);
    void recoveryFailedWith(const QString& reason);

    RunState& run_;
    ProjectHistory history_;
    std::function<void(AuctionProject&)> readForm_;
    std::function<bool()> formHeld_;
    std::function<void(AuctionProject&)> recoveryAddition_;
    QTimer typingTimer_;
    QTimer recoveryTimer_;
    // One write at a time, so the writes keep their order: a change during a write is written
    // once that write is done.
    Worker recoveryWriter_;
    bool recoveryAgain_ = false;
    bool recoveryFailed_ = false;
    QString title_;
    // The file whose links were last read and its language, read again when the file changes.
    mutable std::optional<std::filesystem::path> linksRead_;
    mutable std::string language_;
};

} // namespace targomat
