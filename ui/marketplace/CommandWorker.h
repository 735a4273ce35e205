// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Worker.h"

#include <QObject>

#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace targomat {

// Runs the long part of a command (the Allegro conversion, the check of the page) on the
// window's worker, so the window keeps drawing and answering while it runs. A progress line with
// "Anuluj" stands in the form's status line meanwhile; "Anuluj" drops the run, and a newer request
// supersedes the one running. The worker only computes; what is shown of its result is done on
// the window's thread, and only for the latest run not cancelled. A run that fails (it threw)
// ends in the "Błąd" box, and the form stays as it was.
class CommandWorker : public QObject {
    Q_OBJECT

public:
    // What the window does with a result: made by the worker, run on the window's thread.
    using Finish = std::function<void()>;
    // The worker's part. It must not touch widgets; it takes copies of what it reads.
    using Work = std::function<Finish()>;

    // The progress line goes into `line`; message boxes stand over `window`.
    CommandWorker(QStatusBar* line, QWidget* window);
    // Waits for runs still going (their results are dropped): a worker never outlives the data
    // it was given.
    ~CommandWorker() override;
    Q_DISABLE_COPY_MOVE(CommandWorker)

    // Starts `work` with `progress` ("Tworzenie opisu Allegro...") in the progress line,
    // superseding the run before.
    void start(const QString& progress, Work work);
    void cancel();
    // A run whose result is still awaited.
    bool busy() const { return worker_.busy(); }
    // A worker still running, a cancelled one included.
    bool working() const { return worker_.working(); }

signals:
    // Nothing is awaited any more: the result was shown, or the run was cancelled.
    void idle();

private:
    Worker worker_;
    QWidget* progress_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace targomat
