// SPDX-License-Identifier: GPL-3.0-or-later

// The live preview's browser engine (Qt WebEngine), built as a module the program loads when the
// preview is first shown.
#include "ui/PreviewBrowser.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointF>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace targomat {
namespace {

// The largest document the engine takes as it is (a data address); a larger one is not drawn.
constexpr qsizetype MaxDocumentBytes = 2 * 1024 * 1024 - 4096;

// Only addresses a desktop's browser or mail program opens; anything else in the page (a local
// file, a command scheme) is not handed on.
void openOutside(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == u"https" || scheme == u"http" || scheme == u"mailto")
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

class WebBrowser : public PreviewBrowser {
public:
    WebBrowser(QWebEngineProfile* profile, QWidget* parent) : view_(new QWebEngineView(parent)) {
        auto* page = new PreviewPage(profile, view_);
        view_->setPage(page);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(page, &QWebEnginePage::loadFinished, view_, [this](bool) { loaded(); });
        QObject::connect(
            page, &QWebEnginePage::renderProcessTerminated, view_,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                loading_ = false;
                written_ = false; // a new page is needed
                if (status != QWebEnginePage::NormalTerminationStatus && stopped)
                    stopped(QStringLiteral("Silnik podglądu przerwał pracę (kod %1); widok "
                                           "zostanie narysowany przy następnej zmianie.")
                                .arg(code));
            });
    }
    // The page goes before its profile, which the engine requires; the view owns the page.
    ~WebBrowser() override { delete view_; }

    QWidget* widget() override { return view_; }

    void show(const QString& document) override {
        QString html = document;
        if (html.size() > MaxDocumentBytes / 3 && html.toUtf8().size() > MaxDocumentBytes) {
            if (stopped)
                stopped(QStringLiteral("Strona jest za duża na podgląd na żywo (ponad 2 MB); "
                                       "użyj przycisku „Podgląd”."));
            html.clear();
        }
        if (loading_ || !written_) {
            // The first document, or one while the first is still loading: a new page. The
            // place scrolled to before holds while it loads.
            if (!loading_)
                scroll_ = view_->page()->scrollPosition();
            loading_ = true;
            view_->setHtml(html);
            return;
        }
        // Later ones are written into the page in place, by a script of the program's own world
        // (the page's scripts stay off, and none of the written ones runs): no new page is
        // loaded, so nothing waits for the pictures, and the view is scrolled back before it is
        // drawn.
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
        run(QStringLiteral("(function(h){var x=window.scrollX,y=window.scrollY;document.open();"
                           "document.write(h);document.close();window.scrollTo(x,y);})(%1[0]);")
                .arg(literal));
    }

private:
    void loaded() {
        if (!loading_)
            return;
        loading_ = false;
        written_ = true;
        run(QStringLiteral("window.scrollTo(%1, %2);").arg(scroll_.x()).arg(scroll_.y()));
    }
    void run(const QString& script) {
        view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                     [this](const QVariant&) {
                                         if (drawn)
                                             drawn();
                                     });
    }

    QWebEngineView* view_;
    bool loading_ = false;
    bool written_ = false; // a page is loaded, into which the next document is written
    QPointF scroll_;       // where the seller had scrolled to before the new page
};

class WebBrowsers : public PreviewBrowsers {
public:
    WebBrowsers() {
        // Without a storage name the profile is off the record: cookies, cache and everything
        // else stay in memory, and nothing is written to the disk.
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
        QObject::connect(profile_.get(), &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
    }

    std::unique_ptr<PreviewBrowser> create(QWidget* parent) override {
        return std::make_unique<WebBrowser>(profile_.get(), parent);
    }

private:
    std::unique_ptr<QWebEngineProfile> profile_ = std::make_unique<QWebEngineProfile>();
};

} // namespace
} // namespace targomat

extern "C" Q_DECL_EXPORT targomat::PreviewBrowsers* targomatMakePreviewBrowsers() {
    return new targomat::WebBrowsers();
}
