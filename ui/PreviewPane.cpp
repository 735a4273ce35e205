#include "ui/PreviewPane.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#ifdef TARGOMAT_WITH_WEBENGINE
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include <exception>
#include <new>

namespace targomat {
namespace {

// Chromium's sandbox cannot run for root. It is turned off only by the user's own setting, never
// by the program; without it the engine would end the whole program, so it is not started.
QString browserEngineProblem() {
#ifndef TARGOMAT_WITH_WEBENGINE
    // Returning a text here sends createViews down the same path as an engine that failed to
    // start: a text browser for the Allegro view and this text as a label for the others.
    return QStringLiteral("Widoki „Strona” i „eBay” rysuje silnik przeglądarki (Qt WebEngine), "
                          "którego ta wersja programu nie ma; pokazują je pełne wersje. "
                          "Widok „Allegro” działa.");
#else
#if defined(Q_OS_UNIX)
    if (geteuid() == 0) {
        // The variable counts as turning the sandbox off when it is set to anything but an empty
        // value or "0": "1" does, "0" does not. The two checks after it find the switch passed
        // through Chromium's flags or on the command line.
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
    // Empty means only that nothing forbids a start; loadEngine may still fill in a reason later.
    return {};
#endif
}

const QString ViewCaptions[PreviewViewCount] = {QStringLiteral("Strona"), QStringLiteral("eBay"),
                                                QStringLiteral("Allegro")};
const char* const ViewNames[PreviewViewCount] = {"pagePreview", "ebayPreview", "allegroPreview"};

#ifdef TARGOMAT_WITH_WEBENGINE
// The largest document the engine takes as it is (a data address); a larger one is not drawn.
constexpr qsizetype MaxDocumentBytes = 2 * 1024 * 1024 - 4096;

// Only addresses a desktop's browser or mail program opens; anything else in the page (a local
// file, a command scheme) is not handed on.
bool opensOutside(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == u"https" || scheme == u"http" || scheme == u"mailto";
}

void openOutside(const QUrl& url) {
    if (opensOutside(url))
        QDesktopServices::openUrl(url);
}

// A page opened for a link with a target of its own: it only hands the address to the desktop.
class OutsidePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        openOutside(url);
        deleteLater();
        return false;
    }
};

// Shows the documents the pane gives it and nothing else: a click on a link goes to the desktop's
// browser, every other navigation (a form, a refresh, a frame) is refused.
class PreviewPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type == NavigationTypeLinkClicked) {
            openOutside(url);
            return false;
        }
        return isMainFrame && url.scheme() == u"data";
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        return new OutsidePage(profile(), this);
    }
};
#endif

} // namespace

// Only the frame is built here: each tab gets an empty holder, which createViews fills on the
// first showing.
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
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("previewNote"));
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
    worker_.setMaxThreadCount(1);
    // Connected after the tabs are added, since adding the first one already changes the current
    // index.
    connect(tabs_, &QTabWidget::currentChanged, this, &PreviewPane::viewChosen);
    // The width is part of the request, so documents already drawn no longer match. The shown view
    // is drawn again now, the others when their tab is chosen.
    connect(phoneCheck_, &QCheckBox::toggled, this, [this] {
        for (View& each : views_)
            each.stale = true;
        viewChosen();
    });
}

PreviewPane::~PreviewPane() {
    // A document still being made posts its result to this pane: it must have finished first.
    worker_.waitForDone();
#ifdef TARGOMAT_WITH_WEBENGINE
    // The pages before their profile, which the engine requires.
    for (View& each : views_)
        delete each.web;
    delete profile_;
#endif
}

PreviewView PreviewPane::currentView() const {
    // The index is -1 while there are no tabs; that is read as the first view.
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

void PreviewPane::setNote(const QString& text) {
    note_->setText(text);
    note_->setToolTip(text);
    note_->setVisible(!text.isEmpty());
}

// The views have to exist before viewChosen, because startWork gives up on a view without a
// widget. A later showing draws the current view again only if it went stale while the pane was
// hidden.
void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    createViews();
    viewChosen();
}

void PreviewPane::createViews() {
    if (views_[0].widget != nullptr)
        return;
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

QWidget* PreviewPane::createWebView([[maybe_unused]] PreviewView which) {
#ifdef TARGOMAT_WITH_WEBENGINE
    if (profile_ == nullptr) {
        // Without a storage name the profile is off the record: cookies, cache and everything
        // else stay in memory, and nothing is written to the disk.
        profile_ = new QWebEngineProfile();
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->setSpellCheckEnabled(false);
        QWebEngineSettings* settings = profile_->settings();
        // The page's scripts (the right-click block) would fight the seller.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        connect(profile_, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadRequest* download) { download->cancel(); });
    }
    View& each = view(which);
    each.web = new QWebEngineView(each.holder);
    auto* page = new PreviewPage(profile_, each.web);
    each.web->setPage(page);
    each.web->setContextMenuPolicy(Qt::NoContextMenu);
    connect(page, &QWebEnginePage::loadFinished, this, [this, which](bool) { webLoaded(which); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, which](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                view(which).loading = false;
                view(which).written = false; // a new page is needed
                view(which).stale = true;
                if (status != QWebEnginePage::NormalTerminationStatus)
                    setNote(QStringLiteral("Silnik podglądu przerwał pracę (kod %1); widok "
                                           "zostanie narysowany przy następnej zmianie.")
                                .arg(code));
            });
    return each.web;
#else
    return nullptr;
#endif
}

// A change outdates all the views, but only the current one is made anew. A hidden pane just keeps
// the marks until showEvent looks at them.
void PreviewPane::scheduleUpdate() {
    for (View& each : views_)
        each.stale = true;
    if (isVisible())
        pause_.start();
}

void PreviewPane::viewChosen() {
    phoneCheck_->setEnabled(currentView() != PreviewView::Page);
    if (isVisible() && view(currentView()).stale)
        pause_.start(0);
}

void PreviewPane::startWork() {
    if (working_) {
        changedMeanwhile_ = true;
        return;
    }
    const PreviewView which = currentView();
    View& shown = view(which);
    if (shown.widget == nullptr || (shown.web == nullptr && shown.text == nullptr))
        return;
    shown.stale = false;
    working_ = true;
    changedMeanwhile_ = false;
    auto [project, settings] = source_();
    PreviewRequest request{std::move(project), std::move(settings), which, phoneWidth(),
                           shown.web == nullptr};
    worker_.start([this, request = std::move(request)] {
        PreviewDocument document;
        try {
            document = buildPreview(request);
        } catch (const std::bad_alloc&) {
            document.note = QStringLiteral("Za mało pamięci na podgląd.");
        } catch (const std::exception& error) {
            document.note = QStringLiteral("Podgląd się nie udał: %1")
                                .arg(QString::fromLocal8Bit(error.what()));
        }
        QMetaObject::invokeMethod(
            this, [this, which = request.view, document] { workDone(which, document); },
            Qt::QueuedConnection);
    });
}

void PreviewPane::workDone(PreviewView which, const PreviewDocument& document) {
    working_ = false;
    // A change made while this document was being made supersedes it.
    if (changedMeanwhile_ || which != currentView()) {
        // The finished document is dropped and its view stays stale. If the seller went from the
        // page to Allegro meanwhile, startWork now makes Allegro, and the page waits until its tab
        // is chosen again.
        view(which).stale = true;
        startWork();
        return;
    }
    setNote(document.note);
    showDocument(which, document);
}

void PreviewPane::showDocument(PreviewView which, const PreviewDocument& document) {
    View& shown = view(which);
    if (shown.text != nullptr) {
        QScrollBar* bar = shown.text->verticalScrollBar();
        const int scroll = bar->value();
        shown.text->setHtml(document.html);
        bar->setValue(scroll);
        emit viewUpdated(which);
        return;
    }
#ifdef TARGOMAT_WITH_WEBENGINE
    QString html = document.html;
    if (html.size() > MaxDocumentBytes / 3 && html.toUtf8().size() > MaxDocumentBytes) {
        setNote(QStringLiteral("Strona jest za duża na podgląd na żywo (ponad 2 MB); "
                               "użyj przycisku „Podgląd”."));
        html.clear();
    }
    if (shown.loading || !shown.written) {
        // The first document, or one while the first is still loading: a new page. The place
        // scrolled to before holds while it loads.
        if (!shown.loading)
            shown.scroll = shown.web->page()->scrollPosition();
        shown.loading = true;
        shown.web->setHtml(html);
        return;
    }
    // Later ones are written into the page in place, by a script of the program's own world
    // (the page's scripts stay off, and none of the written ones runs): no new page is loaded,
    // so nothing waits for the pictures, and the view is scrolled back before it is drawn.
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
    shown.web->page()->runJavaScript(
        QStringLiteral("(function(h){var x=window.scrollX,y=window.scrollY;document.open();"
                       "document.write(h);document.close();window.scrollTo(x,y);})(%1[0]);")
            .arg(literal),
        QWebEngineScript::ApplicationWorld,
        [this, which](const QVariant&) { emit viewUpdated(which); });
#endif
}

void PreviewPane::webLoaded([[maybe_unused]] PreviewView which) {
#ifdef TARGOMAT_WITH_WEBENGINE
    View& shown = view(which);
    if (!shown.loading)
        return;
    shown.loading = false;
    shown.written = true;
    // The page's own scripts are off; this one runs in the program's own world, apart from them.
    const QPointF scroll = shown.scroll;
    shown.web->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2);").arg(scroll.x()).arg(scroll.y()),
        QWebEngineScript::ApplicationWorld,
        [this, which](const QVariant&) { emit viewUpdated(which); });
#endif
}

} // namespace targomat
