// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Worker.h"

#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>
#include <new>

namespace targomat {
namespace {

// The failure a thrown exception stands for; never lets one through.
WorkFailure failureOf(const std::exception_ptr& thrown) {
    WorkFailure failure;
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        failure.outOfMemory = true;
    } catch (const std::exception& error) {
        // The standard library's and the core's own texts (Windows-1250; the library's ASCII).
        failure.detail = toQString(error.what());
    } catch (...) { // NOLINT(bugprone-empty-catch): anything else is a failure without a text
    }
    return failure;
}

} // namespace

QString WorkFailure::text() const {
    if (outOfMemory)
        return QStringLiteral("Za mało pamięci: polecenie zostało przerwane. Formularz pozostał "
                              "bez zmian.");
    const QString said = detail.trimmed();
    const QString what = said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
    return QStringLiteral("Nieoczekiwany błąd programu%1: polecenie zostało przerwane. Formularz "
                          "pozostał bez zmian.")
        .arg(what);
}

void WorkRun::post(std::function<void()> call) const {
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker, run = shared_from_this(), call = std::move(call)] {
            if (worker->awaited(run.get()))
                call();
        },
        Qt::QueuedConnection);
}

Worker::Worker(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

Worker::~Worker() {
    // The receiver is going: nothing is told any more.
    blockSignals(true);
    stop();
}

void Worker::launch(Body body, Failed failed) {
    if (current_)
        current_->cancel_.cancel(); // superseded: it stops at its next request, unseen
    std::shared_ptr<WorkRun> run(new WorkRun(this));
    current_ = run;
    running_.push_back(run);
    WorkRun* raw = run.get();
    // The thread holds the run, so a dropped run's flag and posts stay valid to its end.
    run->thread_ = QThread::create([run, body = std::move(body)] {
        try {
            run->deliver_ = body(*run);
        } catch (...) {
            run->deliver_ = nullptr;
            run->failure_ = failureOf(std::current_exception());
        }
    });
    // Queued to this object's thread: the result is taken once the work has ended.
    connect(raw->thread_, &QThread::finished, this,
            [this, run, failed = std::move(failed)] { ended(run, failed); });
    raw->thread_->start();
}

void Worker::ended(const std::shared_ptr<WorkRun>& run, const Failed& failed) {
    if (run->reaped_)
        return;           // stop() has already waited for it
    run->thread_->wait(); // finished is sent just before the thread's very end
    run->thread_->deleteLater();
    run->thread_ = nullptr;
    running_.erase(std::remove(running_.begin(), running_.end(), run), running_.end());
    if (!awaited(run.get()))
        return; // superseded or dropped: nothing shown
    current_.reset();
    // Told before the result is handed over: what it shows may be a window of its own.
    const QPointer<Worker> self(this);
    emit idle();
    if (!self)
        return;
    if (run->failure_) {
        fail(failed, *run->failure_);
    } else if (run->deliver_) {
        try {
            run->deliver_();
        } catch (...) {
            if (self)
                fail(failed, failureOf(std::current_exception()));
        }
    }
}

void Worker::fail(const Failed& failed, const WorkFailure& failure) {
    if (failed) {
        try {
            failed(failure);
            return;
        } catch (...) { // NOLINT(bugprone-empty-catch): the plain box below says it instead
        }
    }
    showError(window_, failure.text());
}

void Worker::cancel() {
    if (current_)
        current_->cancel_.cancel();
}

void Worker::drop() {
    if (!current_)
        return;
    current_->cancel_.cancel();
    current_.reset();
    emit idle();
}

void Worker::stop() {
    drop();
    for (const std::shared_ptr<WorkRun>& run : std::exchange(running_, {})) {
        run->cancel_.cancel();
        run->thread_->wait();
        delete run->thread_;
        run->thread_ = nullptr;
        run->reaped_ = true;
    }
}

} // namespace targomat
