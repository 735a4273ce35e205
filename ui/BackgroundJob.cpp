// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/BackgroundJob.h"

#include "ui/Interaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <new>
#include <utility>

namespace targomat {

// The status line owns both this object and the progress strip, which stays hidden until start().
// The window is kept as the parent for message boxes.
BackgroundJob::BackgroundJob(QStatusBar* line, QWidget* window) : QObject(line), window_(window) {
    setObjectName(QStringLiteral("backgroundJob"));
    progress_ = new QWidget(line);
    progress_->setObjectName(QStringLiteral("workProgress"));
    auto* layout = new QHBoxLayout(progress_);
    layout->setContentsMargins(0, 0, 0, 0);
    progressLabel_ = new QLabel(progress_);
    progressLabel_->setObjectName(QStringLiteral("workProgressLabel"));
    auto* bar = new QProgressBar(progress_);
    bar->setRange(0, 0); // no figure to show: a moving bar says it works
    bar->setTextVisible(false);
    bar->setMaximumWidth(progress_->fontMetrics().averageCharWidth() * 16);
    bar->setAccessibleName(QStringLiteral("Postęp"));
    cancelButton_ = new QPushButton(QStringLiteral("Anuluj"), progress_);
    cancelButton_->setObjectName(QStringLiteral("workCancelButton"));
    cancelButton_->setAutoDefault(false);
    cancelButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(progressLabel_);
    layout->addWidget(bar);
    layout->addWidget(cancelButton_);
    line->addPermanentWidget(progress_);
    progress_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &BackgroundJob::cancel);
}

// Waits for superseded and cancelled works too, as they still run in their threads. The flag only
// drops a result and does not interrupt the work, so this takes as long as the slowest one.
BackgroundJob::~BackgroundJob() {
    if (current_)
        current_->cancelled = true;
    for (QThread* thread : threads_) {
        thread->wait();
        delete thread;
    }
}

// A new work supersedes the running one, whose result will be dropped, without emitting idle() in
// between.
void BackgroundJob::start(const QString& progress, Work work) {
    if (current_)
        current_->cancelled = true;
    auto run = std::make_shared<Run>();
    current_ = run;
    QThread* thread = QThread::create([run, work = std::move(work)] {
        try {
            // The work computes on the worker thread and returns a function that finished() later
            // calls on the window's thread. Running out of memory is noted in the run, because an
            // exception must not leave the thread.
            run->finish = work();
        } catch (const std::bad_alloc&) {
            run->finish = nullptr;
            run->outOfMemory = true;
        }
    });
    threads_.push_back(thread);
    // Queued to this thread: the result is taken once the worker has ended.
    connect(thread, &QThread::finished, this, [this, thread, run] { finished(thread, run); });
    showProgress(progress);
    thread->start();
}

// The window is free at once, while the worker runs on to its end unseen.
void BackgroundJob::cancel() {
    if (!current_)
        return;
    current_->cancelled = true;
    current_.reset();
    progress_->hide();
    emit idle();
}

void BackgroundJob::finished(QThread* thread, const std::shared_ptr<Run>& run) {
    // Done even for dropped runs, so the destructor does not wait for or delete this thread again.
    threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
    thread->deleteLater();
    // If B replaced A, A's end finds B as current and leaves B's progress showing.
    if (run != current_ || run->cancelled)
        return; // superseded or cancelled: nothing shown
    // Cleared before the finish function runs, so a box it opens does not appear beside a moving
    // bar. An empty function is skipped, and idle() still follows.
    current_.reset();
    progress_->hide();
    if (run->outOfMemory)
        showOutOfMemory(window_);
    else if (run->finish)
        actGuarded(window_, run->finish);
    emit idle();
}

void BackgroundJob::showProgress(const QString& text) {
    progressLabel_->setText(text);
    progress_->show();
}

} // namespace targomat
