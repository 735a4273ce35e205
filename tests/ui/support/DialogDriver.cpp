// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/DialogDriver.h"

#include <QApplication>
#include <QDialog>

namespace targomat::testing {
namespace {
// Polls for the active modal widget on a timer, which keeps firing inside the nested event loop of
// a dialog's exec(). When the widget matches the next queued step, that step runs on it; otherwise
// waiting time adds up until the timeout closes the open dialogs and sets failed_.
constexpr int PollMs = 5;
}

DialogDriver::DialogDriver(int timeoutMs) : timeoutMs_(timeoutMs) {
    timer_.setInterval(PollMs);
    connect(&timer_, &QTimer::timeout, this, &DialogDriver::poll);
    timer_.start();
}

DialogDriver::~DialogDriver() {
    timer_.stop();
}

void DialogDriver::addStep(std::function<bool(QWidget*)> matches,
                           std::function<void(QWidget*)> run) {
    steps_.push_back({std::move(matches), std::move(run)});
}

void DialogDriver::poll() {
    // A step may open a nested event loop (another dialog); do not re-enter.
    if (running_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal && modal->isVisible();
    if (next_ < steps_.size()) {
        if (shown && steps_[next_].matches(modal)) {
            waitedMs_ = 0;
            running_ = true;
            // next_ moves on before the step runs, so stepsRun() already counts a step that is
            // still running.
            const std::size_t index = next_++;
            steps_[index].run(modal);
            running_ = false;
            return;
        }
    } else if (!shown) {
        waitedMs_ = 0;
        return;
    }
    // Time is counted in polls: 5000 ms is 1000 polls of 5 ms.
    waitedMs_ += PollMs;
    if (waitedMs_ >= timeoutMs_) {
        qWarning("DialogDriver: step %zu of %zu timed out; closing the open dialogs", next_,
                 steps_.size());
        failed_ = true;
        closeModals();
        waitedMs_ = 0;
    }
}

void DialogDriver::closeModals() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // A widget that refuses to close would keep this loop going for ever.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

} // namespace targomat::testing
