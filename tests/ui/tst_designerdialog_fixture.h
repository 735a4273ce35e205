#pragma once

#include "ui/DesignerDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace targomat::testing {

// Shared by the main form's tests: the main form in a fresh temporary application directory, with
// helpers that address its controls by their numeric ids.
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

    template <class Control> Control* at(int id) const {
        auto* found = qobject_cast<Control*>(form->control(id));
        if (!found)
            qWarning("control %d not found or of another kind", id);
        return found;
    }
    QLineEdit* edit(int id) const { return at<QLineEdit>(id); }
    QPlainTextEdit* multiLine(int id) const { return at<QPlainTextEdit>(id); }
    QLabel* label(int id) const { return at<QLabel>(id); }
    QAbstractButton* button(int id) const { return at<QAbstractButton>(id); }
    QComboBox* list(int id) const { return at<QComboBox>(id); }
    void click(int id) const { button(id)->click(); }
    // A user's choice in a list: the selection changes and the list reports it.
    void choose(int id, int index) const {
        QComboBox* combo = list(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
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
