// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace targomat {

// True while the system's close runs: dialogs then close without asking.
bool systemCloseUnderWay();

// Cancels the dialogs open over `window` (all of them for nullptr), the innermost first, each as
// if its close box was pressed; a dialog that refuses to go ends it.
void cancelDialogsOver(const QWidget* window);

// Closes a window the normal way when the system asks the program to end: SIGTERM (a shutdown, a
// logout) and SIGHUP (its terminal closed). The dialogs open over the window are cancelled, then
// the window closes as from its close box, so whatever its close keeps is kept. The signal only
// writes a byte into a pipe (the one thing a signal handler may safely do); the window's thread
// reads it. On systems without these signals it does nothing. One at a time.
class CloseOnSignals : public QObject {
    Q_OBJECT

public:
    explicit CloseOnSignals(QWidget* window, std::function<void()> keep = {});
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

private:
    void closeWindow();

    struct Handlers;
    std::unique_ptr<Handlers> handlers_;
    QPointer<QWidget> window_;
    std::function<void()> keep_;
};

} // namespace targomat
