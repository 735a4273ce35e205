// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace targomat::testing {

// Drives modal dialogs from a test: a dialog's run() blocks in exec(), so the steps are queued
// first and run from the nested event loop as soon as the matching modal widget is shown.
//
//   DialogDriver driver;
//   driver.onShown<LinkDialog>([](LinkDialog* d) { ...;
//   d->findChild<QPushButton*>("addButton")->click(); }); QVERIFY(dialog.run());
//   QVERIFY(driver.finished());
//
// Steps run in order, each on the active modal widget once it is of the step's type, is the active
// window and holds the focus (a step
// may be followed by another on the same, still open dialog). As a safety net, a step that finds
// no matching dialog within the timeout, or a dialog still open that long after the last step,
// is closed (rejected) so the test cannot hang; failed() then reports it.
class DialogDriver : public QObject {
    Q_OBJECT

public:
    explicit DialogDriver(int timeoutMs = 5000);
    ~DialogDriver() override;

    template <class Dialog, class Step> DialogDriver& onShown(Step step) {
        addStep([](QWidget* modal) { return qobject_cast<Dialog*>(modal) != nullptr; },
                [step](QWidget* modal) { step(qobject_cast<Dialog*>(modal)); });
        return *this;
    }

    // The dialog the last step leaves open stays open, as long as it likes: for a process that is
    // ended (by a signal) while it shows. The safety net still closes a dialog a step waits for
    // in vain.
    DialogDriver& leaveOpen() {
        leaveOpen_ = true;
        return *this;
    }

    // True once every step ran and no dialog had to be closed by the safety net.
    bool finished() const { return next_ == steps_.size() && !failed_; }
    bool failed() const { return failed_; }
    std::size_t stepsRun() const { return next_; }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> run;
    };

    void addStep(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> run);
    void poll();
    void closeModals();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int timeoutMs_;
    int waitedMs_ = 0;
    bool failed_ = false;
    bool running_ = false;
    bool leaveOpen_ = false;
    QTimer timer_;
};

// Keys go to the focus widget of the active window. A test that sends keys to a window of its own
// shows it with this, which waits until the window is active and one of its widgets has the focus
// (the driver's steps wait for the same before they run).
[[nodiscard]] bool readyForKeys(QWidget* window);

// Finds a control of `dialog` by object name; fails the lookup loudly in the test log.
// The dialog's own control comes before one of the same name in a dialog it owns (the editor's
// picture dialog has an "addButton" too).
template <class Control> Control* control(QWidget* dialog, const char* objectName) {
    const QList<Control*> found = dialog->findChildren<Control*>(QString::fromLatin1(objectName));
    for (Control* candidate : found)
        if (candidate->window() == dialog->window())
            return candidate;
    if (found.isEmpty()) {
        qWarning("control %s not found", objectName);
        return nullptr;
    }
    return found.first();
}

} // namespace targomat::testing
