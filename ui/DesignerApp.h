#pragma once

class QApplication;

namespace targomat {

// Sets up the application (white dialog backgrounds with black text, the window icon) and runs
// the main form modally; the program ends when the form closes.
class DesignerApp {
public:
    explicit DesignerApp(QApplication& application);

    // Runs the form in the application directory; returns the program's exit status.
    int run();

private:
    QApplication& application_;
};

} // namespace targomat
