// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QTranslator>

class QApplication;

namespace targomat {

// Numbers, dates and file sizes in Qt's own dialogs (the file dialogs) are written the Polish way
// whatever the system's language: Qt takes them from the environment of the process, so this
// runs before the application object is made. The other categories (messages, the character
// set) stay the user's. Only where Qt reads the environment (Linux and other Unix systems).
void usePolishFormats();

// Sets up the application (white dialog backgrounds and group boxes with black text, the window
// icon) and runs the main form modally; the program ends when the form closes.
class DesignerApp {
public:
    explicit DesignerApp(QApplication& application);

    // Runs the form in the application directory; returns the program's exit status.
    int run();

private:
    QApplication& application_;
    QTranslator qtTexts_; // Qt's own dialogs (file dialogs) in Polish, where Qt ships them
};

// Loads Qt's own Polish texts from the first of `folders` that has them: qt_pl.qm, else
// qtbase_pl.qm.
bool loadQtTexts(QTranslator& translator, const QStringList& folders);

} // namespace targomat
