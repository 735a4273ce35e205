// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ScriptedInteraction.h"
#include "ui/common/Worker.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace targomat;
using targomat::testing::ScriptedScope;

namespace {

// Waits, off the window's thread, until the test lets the work go or the run is cancelled.
struct Gate {
    // Declared before opened, because the default initializers run in declaration order and opened
    // takes its future from this promise.
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    // Polls in slices of 5 ms instead of blocking on the future, so a cancelled run leaves the
    // loop within about one slice even when the promise is not fulfilled.
    void wait(const WorkRun& run) const {
        while (!run.cancelled() &&
               opened.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        }
    }
};

} // namespace

// The tests run real work threads and wait with the QTRY_ macros, which keep the event loop
// turning. That matters because results and steps are delivered as events on this thread: a plain
// blocking wait would hold back the very call it waits for.
class WorkerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. The tests share one scripted_, and two of them
    // check how many messages it holds.
    void cleanup() { scripted_.clear(); }

    // The result and the steps posted on the way come to the window's thread, in order.
    void theResultComesBackOnTheWindowsThread() {
        Worker worker;
        QSignalSpy idle(&worker, &Worker::idle);
        QThread* workThread = nullptr;
        QStringList seen;
        std::optional<int> got;
        worker.start<int>(
            [&workThread, &seen](const WorkRun& run) {
                // Written on the work thread without a lock. The test reads it only after the
                // result has arrived, so the write is already over by then.
                workThread = QThread::currentThread();
                // The list is touched only inside the posted step, which runs on the window's
                // thread, so it needs no lock although the work passes it on.
                run.post([&seen] { seen << QStringLiteral("krok"); });
                return 7;
            },
            [&](int result) {
                QCOMPARE(QThread::currentThread(), qApp->thread());
                seen << QStringLiteral("wynik");
                got = result;
            });
        // No events have been processed since start(), so the result cannot have been delivered
        // yet and the worker must still be busy.
        QVERIFY(worker.busy());
        QTRY_VERIFY(got.has_value());
        QCOMPARE(*got, 7);
        QVERIFY(workThread != nullptr && workThread != qApp->thread());
        QCOMPARE(seen, (QStringList{QStringLiteral("krok"), QStringLiteral("wynik")}));
        QCOMPARE(idle.count(), 1);
        QVERIFY(!worker.busy());
        // Polled, unlike busy() above: the result may be delivered a moment before the work thread
        // itself has finished.
        QTRY_VERIFY(!worker.working());
    }

    // Whatever is thrown, in the work or where its result is shown, comes back as a failure.
    void everyExceptionIsAFailure() {
        // One way to fail and the failure expected from it. The first three throw in the work, the
        // last in the handler that receives the result.
        struct Case {
            const char* name;
            std::function<int(const WorkRun&)> work;
            std::function<void(int)> done;
            bool outOfMemory;
            QString detail;
        };
        const auto nothing = [](int) {
        };
        // Only bad_alloc sets outOfMemory. It and the thrown 42 leave the detail empty, while the
        // other two carry over their what() text.
        const std::vector<Case> cases = {
            {"std::exception", [](const WorkRun&) -> int { throw std::out_of_range("stoul"); },
             nothing, false, QStringLiteral("stoul")},
            {"bad_alloc", [](const WorkRun&) -> int { throw std::bad_alloc(); }, nothing, true, {}},
            {"not an exception", [](const WorkRun&) -> int { throw 42; }, nothing, false, {}},
            {"in the result's handler", [](const WorkRun&) { return 1; },
             [](int) { throw std::runtime_error("okno"); }, false, QStringLiteral("okno")},
        };
        for (const Case& each : cases) {
            // A fresh worker and an empty failure for each case, so a failure left from the case
            // before cannot satisfy the wait.
            Worker worker;
            std::optional<WorkFailure> failure;
            worker.start<int>(each.work, each.done,
                              [&failure](const WorkFailure& thrown) { failure = thrown; });
            QTRY_VERIFY2(failure.has_value(), each.name);
            QCOMPARE(failure->outOfMemory, each.outOfMemory);
            QCOMPARE(failure->detail, each.detail);
            QVERIFY(failure->text().endsWith(QStringLiteral("Formularz pozostał bez zmian.")));
        }
        // Every case passed its own failure handler, so no error box may have been shown.
        QVERIFY(scripted_.messages.empty());
    }

    // Without a handler of its own a failure is the "Błąd" box over the window.
    void aFailureWithoutAHandlerIsTheErrorBox() {
        QWidget window;
        Worker worker(&window);
        // The third argument, the failure handler, is left out on purpose: that is what selects
        // the box.
        worker.start<int>([](const WorkRun&) -> int { throw std::runtime_error("zepsute"); },
                          [](int) { QFAIL("no result"); });
        QTRY_COMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].error);
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("(zepsute)")));
    }

    // A newer start asks the older run to stop and drops its result and its steps.
    void aNewerRequestSupersedes() {
        Worker worker;
        Gate gate;
        // Atomic because the work thread writes it. The two plain flags below are set only by
        // handlers meant for the window's thread.
        std::atomic<bool> olderSawCancel{false};
        bool olderShown = false;
        bool olderStepShown = false;
        worker.start<int>(
            [&](const WorkRun& run) {
                gate.wait(run);
                olderSawCancel = run.cancelled();
                // Posted after the run was cancelled, so this step must be discarded and not
                // merely arrive late.
                run.post([&olderStepShown] { olderStepShown = true; });
                return 1;
            },
            [&olderShown](int) { olderShown = true; });
        std::optional<int> newer;
        // Nothing opens the gate, so the older work can end only if this start() cancels it.
        // Otherwise the wait on working() below would time out.
        worker.start<int>([](const WorkRun&) { return 2; },
                          [&newer](int result) { newer = result; });
        QTRY_VERIFY(newer.has_value());
        QCOMPARE(*newer, 2);
        // The older run has to be over before its flags are read, or they could still be false
        // simply because it had not got that far.
        QTRY_VERIFY(!worker.working());
        QVERIFY(olderSawCancel);
        QVERIFY(!olderShown);
        QVERIFY(!olderStepShown);
    }

    // cancel() asks the work to stop and still hands over how it ended; drop() hands over
    // nothing, at once.
    void cancelAndDrop() {
        Worker worker;
        QSignalSpy idle(&worker, &Worker::idle);
        Gate gate;
        std::optional<bool> ended;
        worker.start<bool>(
            [&gate](const WorkRun& run) {
                gate.wait(run);
                return run.cancelled();
            },
            [&ended](bool cancelled) { ended = cancelled; });
        // May come before the work has reached the gate. That makes no difference, as the gate
        // checks cancelled() before it waits.
        worker.cancel();
        QTRY_VERIFY(ended.has_value());
        QVERIFY(*ended);
        QCOMPARE(idle.count(), 1);

        bool shown = false;
        Gate held;
        worker.start<bool>(
            [&held](const WorkRun& run) {
                held.wait(run);
                return true;
            },
            [&shown](bool) { shown = true; });
        worker.drop();
        // Checked without turning the event loop, which shows that drop() frees the worker and
        // emits idle before it returns. The count of 2 is one from the cancelled run and one from
        // the drop.
        QVERIFY(!worker.busy());
        QCOMPARE(idle.count(), 2);
        QTRY_VERIFY(!worker.working());
        // One more turn after the work has ended, so a result wrongly left in the queue would show
        // itself before the check.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }

    // The receiver goes while the work runs: the worker waits for it, and nothing reaches what
    // is gone.
    void aReceiverThatGoesIsNeverCalled() {
        auto receiver = std::make_unique<QObject>();
        auto* worker = new Worker(nullptr, receiver.get());
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
        bool shown = false;
        bool stepShown = false;
        worker->start<int>(
            [&](const WorkRun& run) {
                started = true;
                // The test does not call cancel(), so only the receiver's destruction can end this
                // loop.
                while (!run.cancelled())
                    QThread::yieldCurrentThread();
                run.post([&stepShown] { stepShown = true; });
                ended = true;
                return 1;
            },
            [&shown](int) { shown = true; }, [&shown](const WorkFailure&) { shown = true; });
        // Makes sure the receiver goes in the middle of the run and not before the work has begun.
        QTRY_VERIFY(started);
        receiver.reset();
        // A plain QVERIFY, not a QTRY one: the work must have ended by the time reset() returns.
        QVERIFY(ended); // waited for, cancelled by the going
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QVERIFY(!stepShown);
    }

private:
    ScriptedScope scripted_;
};

QTEST_MAIN(WorkerTest)
#include "tst_worker.moc"
