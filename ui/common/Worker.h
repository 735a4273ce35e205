// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/Http.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;
class QWidget;

namespace targomat {

class Worker;

// Why a piece of work gave no result: it threw. Nothing a worker does can end the program.
struct WorkFailure {
    bool outOfMemory = false;
    QString detail; // what the exception said, when it said anything
    // For the seller: what happened, and that the form was left as it was.
    QString text() const;
};

// What the work sees of its run: whether "Przerwij" or a newer request asks it to stop, and a
// way to show a step on the window's thread while it runs.
class WorkRun : public std::enable_shared_from_this<WorkRun> {
public:
    const allegroapi::CancelFlag& cancelFlag() const { return cancel_; }
    bool cancelled() const { return cancel_.cancelled(); }
    // Runs `call` on the window's thread; dropped when this run's result is no longer awaited
    // by then (dropped, superseded).
    void post(std::function<void()> call) const;

private:
    friend class Worker;
    explicit WorkRun(Worker* worker) : worker_(worker) {}

    Worker* worker_;
    allegroapi::CancelFlag cancel_;
    QThread* thread_ = nullptr;
    bool reaped_ = false; // its thread already waited for and deleted (by stop())
    // Set on the worker thread, read on the window's thread once that thread has ended.
    std::function<void()> deliver_;
    std::optional<WorkFailure> failure_;
};

// The one way the window works off its thread. `start` runs the work on a thread of its own
// from copies of what it needs; its result, or the failure it ended in (every exception,
// whatever it is), comes back on this object's thread. A newer start supersedes the run before
// it (asked to stop, its result dropped), "Przerwij" is `cancel`, and a run's result never
// reaches a receiver that is gone: this object is the receiver's (a member declared after what
// the work uses, or its child stopped in its destructor) and waits for its threads when it goes.
class Worker : public QObject {
    Q_OBJECT

public:
    using Failed = std::function<void(const WorkFailure&)>;

    // A failure with no handler of its own shows the "Błąd" box over `window`.
    explicit Worker(QWidget* window = nullptr, QObject* parent = nullptr);
    ~Worker() override;
    Q_DISABLE_COPY_MOVE(Worker)

    // `done` gets the result on this object's thread, or `failed` the failure (the "Błąd" box
    // over the window when empty). An exception thrown by `done` is a failure too.
    template <class Result>
    void start(std::function<Result(const WorkRun&)> work, std::function<void(Result)> done,
               Failed failed = {}) {
        launch(
            [work = std::move(work),
             done = std::move(done)](const WorkRun& run) -> std::function<void()> {
                auto result = std::make_shared<Result>(work(run));
                return [done, result] {
                    done(std::move(*result));
                };
            },
            std::move(failed));
    }

    // A result awaited.
    bool busy() const { return current_ != nullptr; }
    // A thread still running, a superseded or dropped one included.
    bool working() const { return !running_.empty(); }

    // Asks the awaited run to stop at its next request or pause; its result (or failure) still
    // comes, for the window to say how it ended.
    void cancel();
    // Asks the awaited run to stop and drops its result at once.
    void drop();
    // drop(), then waits for every thread still running: afterwards no work uses anything.
    void stop();

signals:
    // Nothing is awaited any more: a result or failure is about to be handed over, or the run
    // was dropped.
    void idle();

private:
    friend class WorkRun;
    using Body = std::function<std::function<void()>(const WorkRun&)>;

    void launch(Body body, Failed failed);
    void ended(const std::shared_ptr<WorkRun>& run, const Failed& failed);
    void fail(const Failed& failed, const WorkFailure& failure);
    bool awaited(const WorkRun* run) const { return current_.get() == run; }

    QWidget* window_;
    std::shared_ptr<WorkRun> current_;
    std::vector<std::shared_ptr<WorkRun>> running_; // every run whose thread has not ended
};

} // namespace targomat
