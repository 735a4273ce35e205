// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/preview/PreviewPane.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/preview/PreviewBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace targomat {
namespace {

// Chromium's sandbox cannot run for root. It is turned off only by the user's own setting, never
// by the program; without it the engine would end the whole program, so it is not started.
QString browserEngineProblem() {
#ifndef TARGOMAT_WITH_WEBENGINE
    return QStringLiteral("Widoki „Strona” i „eBay” rysuje silnik przeglądarki (Qt WebEngine), "
                          "którego ta wersja programu nie ma; pokazują je pełne wersje. "
                          "Widok „Allegro” działa.");
#else
#if defined(Q_OS_UNIX)
    if (geteuid() == 0) {
        const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const bool turnedOff =
            (!disabled.isEmpty() && disabled != "0") ||
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox") ||
            QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
        if (!turnedOff)
            return QStringLiteral(
                "Podgląd na żywo nie uruchomił silnika przeglądarki: program działa jako "
                "administrator (root), a silnik przeglądarki nie działa wtedy w swojej "
                "piaskownicy (sandbox). Uruchom program jako zwykły użytkownik. Kto świadomie "
                "chce pracować bez piaskownicy, może przed uruchomieniem ustawić zmienną "
                "środowiska QTWEBENGINE_DISABLE_SANDBOX=1. Widok „Allegro” działa i bez silnika.");
    }
#endif
    return {};
#endif
}

const QString ViewCaptions[PreviewViewCount] = {QStringLiteral("Strona"), QStringLiteral("eBay"),
                                                QStringLiteral("Allegro")};
const char* const ViewNames[PreviewViewCount] = {"pagePreview", "ebayPreview", "allegroPreview"};

#ifdef TARGOMAT_WITH_WEBENGINE
// The engine's module: beside the program, where the installation puts it, or (in the build tree)
// where it was built.
QStringList engineModuleCandidates() {
    const QDir programDirectory(QCoreApplication::applicationDirPath());
    QStringList candidates{
        programDirectory.absoluteFilePath(QStringLiteral(TARGOMAT_WEBPREVIEW_INSTALLED)),
        programDirectory.absoluteFilePath(QStringLiteral(TARGOMAT_WEBPREVIEW_FILE_NAME))};
#ifdef TARGOMAT_WEBPREVIEW_BUILT
    candidates << QStringLiteral(TARGOMAT_WEBPREVIEW_BUILT);
#endif
    return candidates;
}

// The library stays loaded for the rest of the run: the views' code lives in it.
std::unique_ptr<PreviewBrowsers> loadEngine(QString& problem) {
    QString reasons;
    for (const QString& candidate : engineModuleCandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        QLibrary library(candidate);
        if (auto make =
                reinterpret_cast<MakePreviewBrowsers>(library.resolve(MakePreviewBrowsersName)))
            return std::unique_ptr<PreviewBrowsers>(make());
        reasons = library.errorString();
    }
    problem = QStringLiteral("Nie udało się wczytać silnika podglądu (moduł %1): %2. "
                             "Zainstaluj program ponownie. Widok „Allegro” działa i bez silnika.")
                  .arg(QStringLiteral(TARGOMAT_WEBPREVIEW_FILE_NAME),
                       reasons.isEmpty() ? QStringLiteral("nie ma go") : reasons);
    return nullptr;
}
#endif

} // namespace

PreviewPane::PreviewPane(Source source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), engineProblem_(browserEngineProblem()) {
    setObjectName(QStringLiteral("previewPane"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("previewTabs"));
    tabs_->setDocumentMode(true);
    for (int i = 0; i < PreviewViewCount; ++i) {
        auto* holder = new QWidget(tabs_);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        views_[static_cast<std::size_t>(i)].holder = holder;
        tabs_->addTab(holder, ViewCaptions[i]);
    }
    phoneCheck_ = new QCheckBox(QStringLiteral("&telefon"), tabs_);
    phoneCheck_->setObjectName(QStringLiteral("phoneWidthCheck"));
    phoneCheck_->setToolTip(
        QStringLiteral("Widok eBay i Allegro w szerokości telefonu (%1 px)").arg(PhoneWidth));
    tabs_->setCornerWidget(phoneCheck_, Qt::TopRightCorner);
    // The three tabs stay in sight on a narrow pane: its least width is what they need.
    tabs_->tabBar()->setUsesScrollButtons(false);
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("previewNote"));
    // A long note wraps: it never widens the pane, which would push into the form.
    note_->setWordWrap(true);
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note_->setStyleSheet(QStringLiteral("color: #b00000;"));
    note_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tabs_, 1);
    layout->addWidget(note_);

    pause_.setSingleShot(true);
    pause_.setInterval(PauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &PreviewPane::startWork);
    rest_.setSingleShot(true);
    rest_.setInterval(EngineRest);
    connect(&rest_, &QTimer::timeout, this, &PreviewPane::releaseEngine);
    connect(tabs_, &QTabWidget::currentChanged, this, &PreviewPane::viewChosen);
    connect(phoneCheck_, &QCheckBox::toggled, this, [this] {
        for (View& each : views_)
            each.stale = true;
        viewChosen();
    });
}

PreviewPane::~PreviewPane() {
    // A document still being made uses nothing of the pane, but it must end before the pane.
    worker_.stop();
    // The views before the engine that made them.
    for (View& each : views_)
        each.browser.reset();
    browsers_.reset();
}

PreviewView PreviewPane::currentView() const {
    return static_cast<PreviewView>(std::max(0, tabs_->currentIndex()));
}

void PreviewPane::setCurrentView(PreviewView view) {
    tabs_->setCurrentIndex(static_cast<int>(view));
}

bool PreviewPane::phoneWidth() const {
    return phoneCheck_->isChecked();
}

void PreviewPane::setPhoneWidth(bool phone) {
    phoneCheck_->setChecked(phone);
}

QString PreviewPane::noteText() const {
    return note_->text();
}

QWidget* PreviewPane::viewWidget(PreviewView which) const {
    return views_[static_cast<std::size_t>(which)].widget;
}

void PreviewPane::setEngineRest(std::chrono::milliseconds rest) {
    rest_.setInterval(rest);
}

void PreviewPane::setNote(const QString& text) {
    // A few lines at most under the views; the whole text in the tool tip.
    constexpr qsizetype Longest = 600;
    note_->setText(text.size() > Longest ? text.left(Longest) + QStringLiteral("…") : text);
    note_->setToolTip(text);
    note_->setVisible(!text.isEmpty());
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rest_.stop();
    createViews();
    viewChosen();
}

void PreviewPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only a pane the seller closed: a minimised window keeps its engine.
    if (!event->spontaneous() && browsers_ != nullptr)
        rest_.start();
}

void PreviewPane::releaseEngine() {
    // Only the engine's views are let go: without it the text browser costs next to nothing.
    if (isVisible() || browsers_ == nullptr)
        return;
    pause_.stop();
    // The views before the engine that made them; the next showing makes new ones.
    for (View& each : views_) {
        each.browser.reset(); // deletes its widget
        each.widget = nullptr;
        each.stale = true;
    }
    browsers_.reset();
    emit engineRested();
}

void PreviewPane::createViews() {
    if (views_[0].widget != nullptr)
        return;
#ifdef TARGOMAT_WITH_WEBENGINE
    if (engineProblem_.isEmpty())
        browsers_ = loadEngine(engineProblem_);
#endif
    for (int i = 0; i < PreviewViewCount; ++i) {
        const auto which = static_cast<PreviewView>(i);
        View& each = view(which);
        QWidget* widget = nullptr;
        if (engineProblem_.isEmpty()) {
            widget = createWebView(which);
        } else if (which == PreviewView::Allegro) {
            each.text = new QTextBrowser(each.holder);
            each.text->setOpenLinks(false);
            widget = each.text;
        } else {
            auto* label = new QLabel(engineProblem_, each.holder);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignCenter);
            label->setMargin(fontMetrics().height());
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            widget = label;
        }
        widget->setObjectName(QString::fromLatin1(ViewNames[i]));
        each.holder->layout()->addWidget(widget);
        each.widget = widget;
    }
}

QWidget* PreviewPane::createWebView(PreviewView which) {
    View& each = view(which);
    each.browser = browsers_->create(each.holder);
    each.browser->drawn = [this, which] {
        emit viewUpdated(which);
    };
    each.browser->stopped = [this, which](const QString& note) {
        view(which).stale = true;
        setNote(note);
    };
    return each.browser->widget();
}

void PreviewPane::scheduleUpdate() {
    for (View& each : views_)
        each.stale = true;
    if (!isVisible())
        return;
    // A change after a quiet spell is drawn at once (once the events of the change itself are
    // handled); the changes that follow it within the pause wait until the typing pauses, so a
    // burst of keys is drawn at its start and at its end, not key by key.
    const bool quiet = !working_ && !pause_.isActive() &&
                       (!lastChange_.isValid() || lastChange_.hasExpired(PauseMilliseconds));
    lastChange_.start();
    if (quiet)
        QMetaObject::invokeMethod(this, &PreviewPane::startWork, Qt::QueuedConnection);
    else
        pause_.start();
}

void PreviewPane::viewChosen() {
    phoneCheck_->setEnabled(currentView() != PreviewView::Page);
    // Another tab or width is drawn at once, once the events before it are handled; the pause
    // keeps its length for the typing that follows.
    if (isVisible() && view(currentView()).stale)
        QMetaObject::invokeMethod(this, &PreviewPane::startWork, Qt::QueuedConnection);
}

void PreviewPane::startWork() {
    if (working_) {
        changedMeanwhile_ = true;
        return;
    }
    const PreviewView which = currentView();
    View& shown = view(which);
    if (!isVisible() || !shown.stale || shown.widget == nullptr ||
        (shown.browser == nullptr && shown.text == nullptr))
        return;
    shown.stale = false;
    working_ = true;
    changedMeanwhile_ = false;
    auto [project, settings] = source_();
    PreviewRequest request{std::move(project), std::move(settings), which, phoneWidth(),
                           shown.browser == nullptr};
    worker_.start<PreviewDocument>(
        [request = std::move(request)](const WorkRun&) { return buildPreview(request); },
        [this, which](const PreviewDocument& document) { workDone(which, document); },
        [this, which](const WorkFailure& failure) {
            PreviewDocument document;
            if (failure.outOfMemory)
                document.note = QStringLiteral("Za mało pamięci na podgląd.");
            else if (failure.detail.isEmpty())
                document.note = QStringLiteral("Podgląd się nie udał.");
            else
                document.note = QStringLiteral("Podgląd się nie udał: %1").arg(failure.detail);
            workDone(which, document);
        });
}

void PreviewPane::workDone(PreviewView which, const PreviewDocument& document) {
    working_ = false;
    // A change made while this document was being made supersedes it.
    if (changedMeanwhile_ || which != currentView()) {
        view(which).stale = true;
        startWork();
        return;
    }
    setNote(document.note);
    showDocument(which, document);
}

void PreviewPane::showDocument(PreviewView which, const PreviewDocument& document) {
    View& shown = view(which);
    if (shown.browser == nullptr && shown.text == nullptr)
        return; // let go while the document was being made
    if (shown.text != nullptr) {
        QScrollBar* bar = shown.text->verticalScrollBar();
        const int scroll = bar->value();
        shown.text->setHtml(document.html);
        bar->setValue(scroll);
        emit viewUpdated(which);
        return;
    }
    shown.browser->show(document.html);
}

} // namespace targomat
