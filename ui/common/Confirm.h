// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

namespace targomat {

// What a value-editing dialog calls with the value the user confirms, before it closes: the
// caller stores the value (writes its file) and answers false to keep the dialog open, having
// told the user why.
template <class Value> using Confirm = std::function<bool(const Value&)>;

// A dialog's modal run with a Confirm in reach of its accept().
template <class Value> class ConfirmingRun {
public:
    // The value confirmed, or nothing when the dialog was cancelled.
    std::optional<Value> exec(QDialog& dialog, const Confirm<Value>& confirm) {
        confirm_ = &confirm;
        const bool accepted = dialog.exec() == QDialog::Accepted;
        confirm_ = nullptr;
        if (!accepted)
            return std::nullopt;
        return std::move(confirmed_);
    }
    // Called by accept(): true when the value is confirmed and the dialog may close.
    bool offer(Value value) {
        if (confirm_ && !(*confirm_)(value))
            return false;
        confirmed_ = std::move(value);
        return true;
    }

private:
    const Confirm<Value>* confirm_ = nullptr; // while exec() runs
    Value confirmed_{};
};

} // namespace targomat
