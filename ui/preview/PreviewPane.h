// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Worker.h"
#include "ui/preview/PreviewBrowser.h"
#include "ui/preview/PreviewDocuments.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QLabel;
class QTabWidget;
class QTextBrowser;

namespace targomat {

// "Podgląd na żywo": the page, the page for eBay and Allegro's sections, drawn by a browser
// engine beside the form and drawn anew after every pause in the seller's changes. The engine
// runs no script of the page, follows no link (a click opens the desktop's browser), loads the
// pictures from their addresses and writes no file. It is started when the pane is first shown.
// The documents are made on a worker thread from a copy of the form, so typing never waits for
// them; a change that comes while one is being made supersedes it.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    // Gives a copy of the form as it stands; called on the window's thread.
    using Source = std::function<std::pair<AuctionProject, GeneratorSettings>()>;

    explicit PreviewPane(Source source, QWidget* parent = nullptr);
    ~PreviewPane() override;

    // The pause after the last change of a burst before the shown view is drawn anew (a change
    // after a quiet spell is drawn at once).
    static constexpr int PauseMilliseconds = 50;
    // How long the pane stays hidden before the browser engine's views and their processes end;
    // they are made again when it is shown.
    static constexpr std::chrono::milliseconds EngineRest{30'000};
    void setEngineRest(std::chrono::milliseconds rest);

    // Something the page is made from changed.
    void scheduleUpdate();

    PreviewView currentView() const;
    void setCurrentView(PreviewView view);
    bool phoneWidth() const;
    void setPhoneWidth(bool phone);

    // The short line under the views: the generator's messages, a refusal, a problem.
    QString noteText() const;
    // What draws `view`: a QWebEngineView, a QTextBrowser, or a label saying why nothing is drawn.
    // Null before the pane is first shown.
    QWidget* viewWidget(PreviewView view) const;
    // Why the browser engine does not run; empty when it does.
    const QString& engineProblem() const { return engineProblem_; }
    // The engine's views exist (from the first showing until a rest).
    bool engineRunning() const { return browsers_ != nullptr; }

signals:
    // A new document of `view` is drawn and its scroll position restored.
    void viewUpdated(PreviewView view);
    // The pane was hidden long enough: the engine's views were let go.
    void engineRested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct View {
        QWidget* holder = nullptr; // the tab's page
        QWidget* widget = nullptr;
        std::unique_ptr<PreviewBrowser> browser; // with the engine
        QTextBrowser* text = nullptr;            // without it (the Allegro view only)
        bool stale = true;
    };

    void createViews();
    void releaseEngine();
    QWidget* createWebView(PreviewView view);
    void viewChosen();
    void startWork();
    void workDone(PreviewView view, const PreviewDocument& document);
    void showDocument(PreviewView view, const PreviewDocument& document);
    void setNote(const QString& text);
    View& view(PreviewView which) { return views_[static_cast<std::size_t>(which)]; }

    Source source_;
    QString engineProblem_;
    QTabWidget* tabs_ = nullptr;
    QCheckBox* phoneCheck_ = nullptr;
    QLabel* note_ = nullptr;
    std::array<View, PreviewViewCount> views_;
    std::unique_ptr<PreviewBrowsers> browsers_; // the engine, loaded on the first showing
    QTimer pause_;
    QElapsedTimer lastChange_; // the form's last change
    QTimer rest_;              // from the pane's hiding to the engine's end
    Worker worker_;            // a document at a time
    bool working_ = false;
    bool changedMeanwhile_ = false;
};

} // namespace targomat
