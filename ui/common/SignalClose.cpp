// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/SignalClose.h"

#include <QApplication>
#include <QDialog>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace targomat {
namespace {

// Turns a signal to end into an ordinary close of the window, carried out in the event loop. The
// constructor sets up a pipe, a notifier on its read end and the handlers; a byte from the handler
// then wakes closeWindow(). This flag is set while that method saves, cancels the dialogs and
// closes the window, and dialogs read it through systemCloseUnderWay(). Flag and pipe are shared
// by the whole program.
bool closingForSystem = false;

} // namespace

bool systemCloseUnderWay() {
    return closingForSystem;
}

void cancelDialogsOver(const QWidget* window) {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == window)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // The same dialog is still on top, so it refused; asking it again could loop without end.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

#ifdef Q_OS_UNIX
namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onSignal(int) {
    // The signal may interrupt code that is about to read errno, which write() can change.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a byte that will close the window.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

constexpr int Signals[] = {SIGTERM, SIGHUP};

} // namespace

struct CloseOnSignals::Handlers {
    struct sigaction previous[std::size(Signals)] = {};
    std::unique_ptr<QSocketNotifier> notifier;
};

CloseOnSignals::CloseOnSignals(QWidget* window, std::function<void()> keep)
    : handlers_(std::make_unique<Handlers>()), window_(window), keep_(std::move(keep)) {
    // Without a pipe no handler is installed, and the missing notifier tells the destructor that
    // there is nothing to undo.
    if (::pipe(signalPipe) != 0)
        return;
    // Non-blocking, so the reading loop ends at an empty pipe and a full one cannot hold up the
    // handler. Programs started from here do not inherit the ends.
    for (int end : signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    handlers_->notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(handlers_->notifier.get(), &QSocketNotifier::activated, this,
            &CloseOnSignals::closeWindow);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &handlers_->previous[i]);
}

CloseOnSignals::~CloseOnSignals() {
    if (!handlers_->notifier)
        return;
    // The former handlers return before the pipe is closed, so a later signal does not write to a
    // closed descriptor.
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &handlers_->previous[i], nullptr);
    handlers_->notifier.reset();
    for (int& end : signalPipe) {
        ::close(end);
        end = -1;
    }
}

void CloseOnSignals::closeWindow() {
    char bytes[16];
    // Takes all waiting bytes, so several signals in a row lead to one close.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (!window_)
        return;
    closingForSystem = true;
    // Runs while the dialogs are still open, before any of them is cancelled.
    if (keep_)
        keep_();
    cancelDialogsOver(window_);
    window_->close();
    closingForSystem = false;
}
#else
struct CloseOnSignals::Handlers {};

CloseOnSignals::CloseOnSignals(QWidget* window, std::function<void()> keep)
    : handlers_(std::make_unique<Handlers>()), window_(window), keep_(std::move(keep)) {}

CloseOnSignals::~CloseOnSignals() = default;

void CloseOnSignals::closeWindow() {}
#endif

} // namespace targomat
