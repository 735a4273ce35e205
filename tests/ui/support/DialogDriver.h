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
// Steps run in order, each on the active modal widget once it is of the step's type (a step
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
    QTimer timer_;
};

// Finds a control of `dialog` by object name; fails the lookup loudly in the test log.
template <class Control> Control* control(QWidget* dialog, const char* objectName) {
    auto* found = dialog->findChild<Control*>(QString::fromLatin1(objectName));
    if (!found)
        qWarning("control %s not found", objectName);
    return found;
}

} // namespace targomat::testing
