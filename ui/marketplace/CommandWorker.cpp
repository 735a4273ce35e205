// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/marketplace/CommandWorker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <utility>

namespace targomat {

// Puts a hidden progress line with a cancel button into the status bar and shows it while a run is
// awaited. start() shows it and hands the work to worker_; what the work returns is a function,
// called afterwards on the window's thread to show the result. Neither that function nor cancel()
// hides the line: this is left to the worker's idle signal, which is also passed on as idle().
CommandWorker::CommandWorker(QStatusBar* line, QWidget* window) : QObject(line), worker_(window) {
    setObjectName(QStringLiteral("commandWorker"));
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
    connect(cancelButton_, &QPushButton::clicked, this, &CommandWorker::cancel);
    // The line goes as soon as nothing is awaited, however the run ended.
    connect(&worker_, &Worker::idle, this, [this] {
        progress_->hide();
        emit idle();
    });
}

CommandWorker::~CommandWorker() {
    // Blocked before stop(), so that no idle sent while stopping can reach progress_ or emit from
    // an object being destroyed.
    worker_.blockSignals(true);
    worker_.stop();
}

void CommandWorker::start(const QString& progress, Work work) {
    progressLabel_->setText(progress);
    progress_->show();
    // The closure owns the work, since it runs after this call has returned. An empty Finish is
    // allowed and simply shows nothing.
    worker_.start<Finish>([work = std::move(work)](const WorkRun&) { return work(); },
                          [](const Finish& finish) {
                              if (finish)
                                  finish();
                          });
}

void CommandWorker::cancel() {
    worker_.drop();
}

} // namespace targomat
