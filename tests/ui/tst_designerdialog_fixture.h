// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/form/DesignerDialog.h"
#include "ui/marketplace/CommandWorker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace targomat::testing {

// Shared by the main form's tests: the main form in a fresh temporary application directory, with
// helpers that address its controls by their object names.
struct FormFixture {
    QTemporaryDir directory;
    std::unique_ptr<DesignerDialog> form;

    FormFixture() { start(); }
    // Starts a new form in the same directory (the side files stay).
    void start() {
        form.reset();
        form = std::make_unique<DesignerDialog>(path());
    }

    std::filesystem::path path() const {
        return std::filesystem::path(directory.path().toStdU16String());
    }
    std::filesystem::path file(const char* name) const { return path() / name; }

    // The form's own control of that object name (its side dialogs, children of the form too,
    // have controls of the same names).
    template <class Control> Control* at(const QString& name) const {
        for (auto* found : form->findChildren<Control*>(name))
            if (found->window() == form.get())
                return found;
        qWarning("control %s not found or of another kind", qPrintable(name));
        return nullptr;
    }
    QWidget* control(const QString& name) const { return at<QWidget>(name); }
    QLineEdit* edit(const QString& name) const { return at<QLineEdit>(name); }
    QPlainTextEdit* multiLine(const QString& name) const { return at<QPlainTextEdit>(name); }
    QLabel* label(const QString& name) const { return at<QLabel>(name); }
    QAbstractButton* button(const QString& name) const { return at<QAbstractButton>(name); }
    QComboBox* list(const QString& name) const { return at<QComboBox>(name); }
    void click(const QString& name) const { button(name)->click(); }
    // A user's choice in a list: the selection changes and the list reports it.
    void choose(const QString& name, int index) const {
        QComboBox* combo = list(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The worker of the commands whose long part runs off the window's thread.
    CommandWorker* job() const { return form->findChild<CommandWorker*>(); }
    // Runs such a command (the Allegro description, the check) to its end: the worker done and
    // what it opened closed again. False when it did not end in time.
    bool runToEnd(const std::function<void()>& command) const {
        command();
        CommandWorker* work = job();
        return QTest::qWaitFor([work] { return !work->busy() && !work->working(); }, 30000);
    }
};

// Whole files as raw bytes.
inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace targomat::testing
