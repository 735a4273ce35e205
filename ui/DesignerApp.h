#pragma once

#include <QTranslator>

class QApplication;

namespace targomat {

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

} // namespace targomat
