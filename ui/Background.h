// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/Http.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace targomat {

// One piece of network work at a time off the window's thread: the work runs on a thread of its
// own and its result comes back to the window's thread, so a slow answer never freezes a window.
// The owner's destruction sets the cancel flag and waits for the work to end (a cancelled request
// ends at once), so the work may use what the owner holds.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    explicit BackgroundTask(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundTask() override { stop(); }

    bool running() const { return thread_ != nullptr; }
    // Set by "Przerwij"; the work sees it at its next request or pause.
    void cancel() { cancel_.cancel(); }
    const allegroapi::CancelFlag& cancelFlag() const { return cancel_; }

    // Runs `work` on a worker thread, then `done` with its result on this object's thread. Not
    // while another work runs.
    template <class Result>
    void start(std::function<Result(const allegroapi::CancelFlag&)> work,
               std::function<void(Result)> done) {
        Q_ASSERT(!running());
        cancel_.reset();
        auto result = std::make_shared<Result>();
        thread_ =
            QThread::create([work = std::move(work), result, this] { *result = work(cancel_); });
        QThread* thread = thread_;
        const quint64 generation = ++generation_;
        connect(thread, &QThread::finished, this,
                [this, thread, generation, result, done = std::move(done)] {
                    if (generation != generation_)
                        return; // stop() already took it
                    thread_ = nullptr;
                    thread->deleteLater();
                    done(std::move(*result));
                });
        thread->start();
    }

    // Cancels the work and waits for its end; its result is dropped.
    void stop() {
        if (!thread_)
            return;
        cancel_.cancel();
        ++generation_; // its end, already on its way, is dropped
        QThread* thread = std::exchange(thread_, nullptr);
        thread->wait();
        delete thread;
    }

    // Runs `call` on this object's thread (from the work, e.g. for a progress step). Dropped when
    // the object is gone by then; a call posted before a stop() still arrives.
    void post(std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    }

private:
    QThread* thread_ = nullptr;
    quint64 generation_ = 0; // of the work running; an older work's end is dropped
    allegroapi::CancelFlag cancel_;
};

} // namespace targomat
