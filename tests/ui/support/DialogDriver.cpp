// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/DialogDriver.h"

#include "ui/common/SignalClose.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace targomat::testing {
namespace {
constexpr int PollMs = 5;

// The window is active and its focus widget is one of its own.
bool takesKeys(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return window->isActiveWindow() && focus != nullptr && focus->window() == window;
}

} // namespace

bool readyForKeys(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // A window shown without a focus widget gets its first one.
    if (QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != window)
        window->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([window] { return takesKeys(window); });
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
        // A step may send keys: it waits until they can arrive.
        if (shown && !modal->isActiveWindow())
            modal->activateWindow();
        if (shown && takesKeys(modal) && steps_[next_].matches(modal)) {
            waitedMs_ = 0;
            running_ = true;
            const std::size_t index = next_++;
            steps_[index].run(modal);
            running_ = false;
            return;
        }
    } else if (!shown || leaveOpen_) {
        waitedMs_ = 0;
        return;
    }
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
    cancelDialogsOver(nullptr);
}

} // namespace targomat::testing
