// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;
class QThread;
class QWidget;

namespace targomat {

// Runs the long part of a command (the Allegro conversion, the check of the page) on a worker
// thread, so the window keeps drawing and answering while it runs. A progress line with "Anuluj"
// stands in the form's status line meanwhile; "Anuluj" drops the run, and a newer request
// supersedes the one running. The worker only computes; what is shown of its result is done on
// the window's thread, and only for the latest run not cancelled.
class BackgroundJob : public QObject {
    Q_OBJECT

public:
    // What the window does with a result: made by the worker, run on the window's thread.
    using Finish = std::function<void()>;
    // The worker's part. It must not touch widgets; it takes copies of what it reads.
    using Work = std::function<Finish()>;

    // The progress line goes into `line`; message boxes stand over `window`.
    BackgroundJob(QStatusBar* line, QWidget* window);
    // Waits for runs still going (their results are dropped): a worker never outlives the data
    // it was given.
    ~BackgroundJob() override;

    // Starts `work` with `progress` ("Tworzenie opisu Allegro...") in the progress line,
    // cancelling the run before. Running out of memory in the worker ends the command with the
    // "Błąd" box every command gives.
    void start(const QString& progress, Work work);
    void cancel();
    // A run whose result is still awaited.
    bool busy() const { return current_ != nullptr; }
    // A worker still running, a cancelled one included.
    bool working() const { return !threads_.empty(); }

signals:
    // Nothing is awaited any more: the result was shown, or the run was cancelled.
    void idle();

private:
    struct Run {
        std::atomic<bool> cancelled{false};
        Finish finish;
        bool outOfMemory = false;
    };
    void finished(QThread* thread, const std::shared_ptr<Run>& run);
    void showProgress(const QString& text);

    QWidget* window_;
    QWidget* progress_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::shared_ptr<Run> current_;
    std::vector<QThread*> threads_; // every worker still running, the cancelled ones too
};

} // namespace targomat
