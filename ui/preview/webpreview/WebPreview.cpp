// SPDX-License-Identifier: GPL-3.0-or-later

// The live preview's browser engine (Qt WebEngine), built as a module the program loads when the
// preview is first shown.
#include "ui/preview/PreviewBrowser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

QT_BEGIN_NAMESPACE
// Qt's own, exported for Qt WebEngine, which sets the shared context through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace targomat {
namespace {

// The largest document the engine takes as it is (a data address); a larger one is not drawn.
constexpr qsizetype MaxDocumentBytes = 2 * 1024 * 1024 - 4096;

// The first page of every view: empty, under a policy the documents written into it later keep
// (a policy stays with the page however often it is written anew). It refuses all but pictures
// and the page's own style: no style sheet or font from outside, no media, no frame, no
// prefetch, and no address through <base href>.
const QString EmptyPage = QStringLiteral(
    "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Security-Policy\" content=\""
    "default-src 'none'; img-src http: https: data:; style-src 'unsafe-inline'; "
    "base-uri 'none'; form-action 'none'\"></head><body></body></html>");

// Writes a document into the page in place, by a script of the program's own world (the page's
// scripts stay off, and none of the written ones runs), and keeps the place scrolled to. The
// document is read first by a parser that loads nothing, and what a picture's look does not need
// but would still be fetched is taken out before the page sees it: links (preload, prefetch,
// preconnect), bases, a frame's inline document, a video's or sound's sources and poster.
const QString WriteScript = QStringLiteral(
    "(function(h){var d=new DOMParser().parseFromString(h,'text/html');"
    "d.querySelectorAll('link,base').forEach(function(e){e.remove();});"
    "d.querySelectorAll('iframe,frame').forEach(function(e){e.removeAttribute('srcdoc');"
    "e.removeAttribute('src');});"
    "d.querySelectorAll('video,audio').forEach(function(e){e.removeAttribute('src');"
    "e.removeAttribute('poster');e.querySelectorAll('source,track').forEach(function(s){"
    "s.remove();});});"
    "var t=d.doctype?new XMLSerializer().serializeToString(d.doctype):'';"
    "var x=window.scrollX,y=window.scrollY;document.open();"
    "document.write(t+d.documentElement.outerHTML);document.close();window.scrollTo(x,y);"
    "})(%1[0]);");

// Every request of a page passes here: only pictures from the web (in <img>, srcset, CSS
// backgrounds) are let through; style sheets, fonts, media, frames, scripts, prefetches and
// everything else are refused, as are the other schemes.
class PicturesOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
        const bool picture = type == QWebEngineUrlRequestInfo::ResourceTypeImage &&
                             (scheme == u"https" || scheme == u"http");
        const bool page =
            type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && scheme == u"data";
        info.block(!picture && !page);
    }
};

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
                ready_ = false; // a new page is needed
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
        if (!ready_) {
            // The empty page first; the newest document is written into it once it is there.
            pending_ = std::move(html);
            if (!loading_) {
                loading_ = true;
                view_->setHtml(EmptyPage);
            }
            return;
        }
        // Written in place: no new page is loaded, so nothing waits for the pictures, and the
        // view is scrolled back before it is drawn.
        write(html);
    }

private:
    void loaded() {
        if (!loading_)
            return;
        loading_ = false;
        ready_ = true;
        write(pending_);
        pending_.clear();
    }
    void write(const QString& html) {
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
        view_->page()->runJavaScript(WriteScript.arg(literal), QWebEngineScript::ApplicationWorld,
                                     [this](const QVariant&) {
                                         if (drawn)
                                             drawn();
                                     });
    }

    QWebEngineView* view_;
    bool loading_ = false; // the empty page is on its way
    bool ready_ = false;   // the empty page is there: documents are written into it
    QString pending_;      // the newest document while the empty page loads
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
        profile_->setUrlRequestInterceptor(&picturesOnly_);
        QObject::connect(profile_.get(), &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
    }

    std::unique_ptr<PreviewBrowser> create(QWidget* parent) override {
        return std::make_unique<WebBrowser>(profile_.get(), parent);
    }

private:
    PicturesOnly picturesOnly_; // outlives the profile that calls it
    std::unique_ptr<QWebEngineProfile> profile_ = std::make_unique<QWebEngineProfile>();
};

void releaseSharedContext() {
    delete QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
}

// The engine draws through OpenGL contexts shared with one context of the application's. Qt
// makes that context at the application's start when asked to, which loads the GL driver at
// every start, also of a run that never shows the preview; so it is made here instead, the way
// Qt WebEngine itself makes it when it is initialised, when the pane is first shown.
void shareOpenGlContexts() {
    if (QOpenGLContext::globalShareContext() != nullptr)
        return;
    // The GL driver most desktops draw with in software (Mesa) keeps compiled shaders in the
    // user's cache; the preview writes nothing, so that is off for this program and the engine's
    // processes, unless the user set it. Qt's own shader cache is off from the start (main.cpp).
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(releaseSharedContext);
}

} // namespace
} // namespace targomat

extern "C" Q_DECL_EXPORT targomat::PreviewBrowsers* targomatMakePreviewBrowsers() {
    targomat::shareOpenGlContexts(); // before the engine's first object
    return new targomat::WebBrowsers();
}
