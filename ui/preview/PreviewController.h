// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/FileStatus.h"
#include "storage/WindowSettings.h"
#include "ui/preview/PreviewPane.h"

#include <QObject>
#include <QSize>

#include <functional>

class QAction;
class QBoxLayout;
class QScrollArea;
class QSplitter;

namespace targomat {

class RunState;

// "Widok → Podgląd na żywo" beside the main form: the splitter between the form and the pane,
// the pane itself (made when first shown), where they stand for the window's size, and the
// window's settings in okno.dk. The form's window keeps the menu item and the controls.
class PreviewController : public QObject {
    Q_OBJECT

public:
    struct Form {
        QWidget* window = nullptr;
        QBoxLayout* layout = nullptr;   // the window's, holding the form's scroll area
        QScrollArea* area = nullptr;    // the form, inside its scroll area
        std::function<QSize()> natural; // the whole form unscrolled, with the lines around it
        std::function<void(const QSize&)> fitAlone; // sizes the window for the form alone
    };

    PreviewController(Form form, QAction* shownAction, RunState& run, PreviewPane::Source source,
                      QObject* parent = nullptr);

    // Reads okno.dk; a file that cannot be read leaves the defaults. Before the window is shown.
    FileStatus readSettings();
    // The window's first showing: the pane beside the form when it was shown last time, and the
    // window centred on its screen.
    void placeOnScreen();
    // Sizes the window for a screen whose free area is `area`: side by side where the whole form
    // and a useful pane fit, otherwise the pane below the form.
    void fitInto(const QSize& area);
    // Something the page is made from changed.
    void scheduleUpdate();
    // Writes okno.dk when something changed since it was read or written; an error in a box.
    void saveSettings();

    PreviewPane* pane() const { return pane_; }
    QSplitter* splitter() const { return splitter_; }

    // Below this the pane shows too little of a page to be of use beside the form.
    static constexpr int MinimumPaneWidth = 360;
    // What the pane takes beside the form when the screen has room: a description's usual width.
    static constexpr int PreferredPaneWidth = 820;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(bool shown);
    void makePane();
    void sideBySide(int formWidth);
    void oneUnderOther();
    void followWindowWidth();

    Form form_;
    QAction* action_;
    RunState& run_;
    PreviewPane::Source source_;
    WindowSettings settings_;       // as okno.dk holds it
    QSplitter* splitter_ = nullptr; // made with the pane, around the form's scroll area
    PreviewPane* pane_ = nullptr;
    bool placed_ = false; // the window was sized for its screen
    int formWidth_ = 0;   // the form's whole width with its frame, at the last fitting
};

} // namespace targomat
