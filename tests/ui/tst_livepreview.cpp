// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "ui/common/QtText.h"
#include "ui/preview/PreviewPane.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextTable>

#ifdef TARGOMAT_WITH_WEBENGINE
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#endif

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

using namespace targomat;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::writeBytes;

namespace {

// Checks the live preview pane beside the form: what its page, eBay and Allegro views draw as the
// form changes, how the window shares its width with the pane, and which settings outlast a run.
// Tests open the pane through showPreview(), which waits until the views exist but not until they
// are drawn; drawing is asynchronous, so results are polled with long timeouts. With the web
// engine a view is read by running scripts in it, without the engine through the text widget or
// label in its place. Links opened from a page end in opened_, which init() empties.
PreviewPane* showPreview(FormFixture& f) {
    f.form->show();
    // The kept settings may have switched the pane on at start; triggering the action then would
    // close it.
    if (!f.form->livePreviewAction()->isChecked())
        f.form->livePreviewAction()->trigger();
    PreviewPane* pane = f.form->previewPane();
    // The views are made later, in the event loop. A timeout only warns, and the test's own check
    // on the view then fails. A missing pane is returned as null.
    if (pane != nullptr &&
        !QTest::qWaitFor([pane] { return pane->viewWidget(PreviewView::Page) != nullptr; }))
        qWarning("the preview's views were not made");
    return pane;
}

// Over Allegro's 40,000 bytes, in paragraphs.
QString longDescription() {
    // Each paragraph has 67 characters: 597 of them make 39,999, one too few, so the loop ends
    // with 598 and 40,066 characters.
    QString text;
    while (text.size() < 40'000)
        text +=
            QStringLiteral("<p>Akapit opisu z tekstem, który się powtarza, aż opis urośnie.</p>");
    return text;
}

#ifdef TARGOMAT_WITH_WEBENGINE
// A description pane of the shown window, typed into as a person does: the key goes to the
// widget that has the focus.
void typeInto(QWidget* box, const QString& text, int gapMilliseconds) {
    // A widget takes the keyboard focus only in the active window, so the window is activated
    // first.
    box->activateWindow();
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        qWarning("the box did not get the focus");
    for (QChar c : text) {
        // Looks up the focus for every key: if the pane took it during typing, the letters would
        // go astray and the test would see it. toLatin1() limits the text to Latin-1 characters.
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::qWait(gapMilliseconds); // the typist's pace, not a wait for the program
    }
}

// F8 as a person presses it: to the focused control of the active window.
void pressF8(FormFixture& f) {
    // A shortcut works only in the active window, hence the wait before the key.
    f.form->activateWindow();
    if (!QTest::qWaitForWindowActive(f.form.get()))
        qWarning("the form is not the active window");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
}

// The engine's renderers: processes below this one that the engine's zygote forked (they keep
// the zygote's command line).
int engineRenderers() {
    struct Process {
        QString pid;
        bool zygote = false;
    };
    // Begins with this process and grows while it is walked, parents before their children. It is
    // reached by index because push_back() may move the elements.
    std::vector<Process> family{{QString::number(QCoreApplication::applicationPid())}};
    int renderers = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (std::size_t at = 0; at < family.size(); ++at)
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            // Entries that are not processes, and processes that have ended since the listing,
            // have no stat file to open and are skipped.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The program name in parentheses may itself hold spaces and brackets, so the split
            // starts after the last one. From "812 (a (b) c) S 700 ..." remain "S" and "700": the
            // state, then the parent's id.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() < 2 || fields[1] != family[at].pid.toLatin1())
                continue;
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            const bool zygote =
                command.open(QIODevice::ReadOnly) && command.readAll().contains("--type=zygote");
            // Both must look like a zygote. One started by the program itself is not counted,
            // since its parent is the program; what it forks is.
            if (family[at].zygote && zygote)
                ++renderers;
            // Added whether counted or not, so that its own children are found in a later round.
            family.push_back({entry, zygote});
        }
    return renderers;
}

// A loopback web server that answers every request with an empty picture and remembers the
// paths asked for.
class PictureServer : public QObject {
public:
    PictureServer() {
        // No port is given, so the system picks a free one and address() asks for it.
        if (!server_.listen(QHostAddress::LocalHost))
            qWarning("the test server does not listen");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The path is the second word of the request line: "GET /picture.png HTTP/1.1"
                    // is kept as "/picture.png".
                    const QList<QByteArray> words = request.split(' ');
                    if (words.size() > 1)
                        paths << QString::fromLatin1(words[1]);
                    // An answer without a body is enough, since the tests look only at which paths
                    // were asked for. The path is noted before the reply, so it counts whatever
                    // the engine makes of the answer.
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                // The server owns its sockets until it is destroyed itself; this frees each one as
                // soon as its connection ends.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The path is given without its leading slash, while paths records it with one.
    QString address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
    }
    QStringList paths;

private:
    QTcpServer server_;
};

// Null when the view is not drawn by the engine, for instance when a label with the engine's
// problem stands in its place.
QWebEngineView* webView(PreviewPane* pane, PreviewView view) {
    return qobject_cast<QWebEngineView*>(pane->viewWidget(view));
}

// A script of the test's own, in the program's world (the page's scripts stay off).
QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    // A flag of its own, since a script may well answer with an invalid value. After the timeout
    // the result is an invalid QVariant, which reads as 0 or an empty string.
    bool done = false;
    // This world sees the same document as the page but not the page's own script variables.
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [&](const QVariant& value) {
                                    result = value;
                                    done = true;
                                });
    if (!QTest::qWaitFor([&] { return done; }, 10'000))
        qWarning("the script did not answer: %s", qPrintable(script));
    return result;
}

// innerText leaves out the contents of scripts and style sheets. Between two documents there may
// be no body; the empty string then lets a polling test try again.
QString documentText(QWebEngineView* view) {
    return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}
#endif

} // namespace

// "Widok → Podgląd na żywo": the pane beside the form, drawn by the browser engine as the seller
// types, and the window's settings kept between runs.
class LivePreviewTest : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name, so it must be a slot. It is a public one because Qt
    // Test runs the private slots as tests.
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    void init() {
        opened_.clear();
        // Catches https addresses before they reach the system's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    }
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

#ifdef TARGOMAT_WITH_WEBENGINE
    // First, before any engine starts: as root the engine cannot run its sandbox, and the program
    // does not turn it off itself; the pane says why instead of the program ending.
    void rootWithoutSandboxSettingIsRefused() {
#if defined(Q_OS_UNIX)
        if (geteuid() != 0)
            QSKIP("only as root");
        // Kept and put back after the pane has made its views, because the later tests need the
        // engine when they run as root.
        const QByteArray setting = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        FormFixture f;
        PreviewPane* pane = showPreview(f);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", setting);
        QVERIFY(pane->engineProblem().contains(QStringLiteral("root")));
        // The reason is shown in a label where the page would be.
        auto* page = qobject_cast<QLabel*>(pane->viewWidget(PreviewView::Page));
        QVERIFY(page != nullptr);
        QCOMPARE(page->text(), pane->engineProblem());
        // The Allegro view needs no engine.
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Rower"));
        pane->setCurrentView(PreviewView::Allegro);
        auto* allegro = qobject_cast<QTextBrowser*>(pane->viewWidget(PreviewView::Allegro));
        QVERIFY(allegro != nullptr);
        QTRY_VERIFY(allegro->toPlainText().contains(QStringLiteral("Rower")));
#else
        QSKIP("POSIX only");
#endif
    }

    void typedHeaderReachesThePage() {
        FormFixture f;
        PreviewPane* pane = showPreview(f);
        QVERIFY(pane->engineProblem().isEmpty());
        QWebEngineView* view = webView(pane, PreviewView::Page);
        QVERIFY(view != nullptr);
        f.edit(QStringLiteral("mainHeaderEdit"))->setFocus();
        QTest::keyClicks(f.edit(QStringLiteral("mainHeaderEdit")), QStringLiteral("Rower "));
        // Goes in at the cursor, right after the typed "Rower ", with no key events: the page must
        // follow both ways of changing the text.
        f.edit(QStringLiteral("mainHeaderEdit"))->insert(QStringLiteral("górski"));
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Rower górski")),
                                 20'000);
        // The generator's refusal is a line in the pane, not a box, and the last page stays.
        f.edit(QStringLiteral("mainHeaderEdit"))->clear();
        // An empty header is what the generator refuses.
        QTRY_VERIFY_WITH_TIMEOUT(!pane->noteText().isEmpty(), 20'000);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void schemeColoursThePageBackground() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Kolory"));
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        // The second scheme shows that a page already drawn is coloured anew, not only the first
        // one.
        for (int scheme : {3, 7}) {
            f.choose(QStringLiteral("schemeCombo"), scheme);
            const QColor background(toQString(f.form->project().backgroundColor));
            // An invalid colour also has a name, "#000000", and would make the comparison below
            // meaningless.
            QVERIFY(background.isValid());
            // Above the banner lies the page's background.
            QTRY_COMPARE_WITH_TIMEOUT(view->grab().toImage().pixelColor(5, 5).name(),
                                      background.name(), 20'000);
        }
    }

    void ebayPageHoldsNoScriptAndPhoneSummary() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Skrypt"));
        f.click(QStringLiteral("centredLayoutRadio")); // the centred layout's script
        PreviewPane* pane = showPreview(f);
        const QString scripts = QStringLiteral("document.getElementsByTagName('script').length");
        QWebEngineView* page = webView(pane, PreviewView::Page);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(page).contains(QStringLiteral("Skrypt")), 20'000);
        QVERIFY(evaluate(page, scripts).toInt() > 0); // the case holds a script to leave out
        pane->setCurrentView(PreviewView::Ebay);
        QWebEngineView* ebay = webView(pane, PreviewView::Ebay);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(ebay).contains(QStringLiteral("Skrypt")), 20'000);
        QCOMPARE(evaluate(ebay, scripts).toInt(), 0);
        // At a phone's width, with what eBay's summary holds.
        pane->setPhoneWidth(true);
        // Reads 0 as long as the document has no phone frame, so the poll goes on until the
        // narrowed page is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(ebay, QStringLiteral("document.querySelector('.telefon') ? "
                                          "document.querySelector('.telefon').offsetWidth : 0"))
                    .toInt() == PhoneWidth,
            20'000);
        QVERIFY(documentText(ebay).contains(QStringLiteral("z 800 znaków")));
    }

    void allegroViewShowsSectionsOrTheReason() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Nagłówek aukcji"));
        f.multiLine(QStringLiteral("descriptionEdit"))
            ->setPlainText(
                QStringLiteral("<p>Tekst</p><img src=\"https://a.allegroimg.com/x.jpg\">"));
        PreviewPane* pane = showPreview(f);
        pane->setCurrentView(PreviewView::Allegro);
        QWebEngineView* view = webView(pane, PreviewView::Allegro);
        // An empty string stands for a heading not there yet, so the poll covers the drawing too.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.querySelector('h1') ? "
                                          "document.querySelector('h1').textContent : ''"))
                .toString(),
            QStringLiteral("Nagłówek aukcji"), 20'000);
        QVERIFY(documentText(view).contains(QStringLiteral("Limity Allegro")));
        QCOMPARE(evaluate(view, QStringLiteral("document.querySelectorAll('.sekcja img').length"))
                     .toInt(),
                 1);
        // Over the limit: the reason in place of the sections.
        f.multiLine(QStringLiteral("descriptionEdit"))->setPlainText(longDescription());
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("40")), 20'000);
        // Polled as well, because "40" alone does not prove that the old sections are gone.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.querySelectorAll('.sekcja').length")).toInt(),
            0, 20'000);
        QVERIFY(!pane->noteText().isEmpty());
    }

    void scrollPositionSurvivesAnUpdate() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Przewijanie"));
        QString text;
        // Two hundred lines make the page much taller than the view, so there is room to scroll to
        // 900.
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Wiersz %1<br>").arg(i);
        f.multiLine(QStringLiteral("descriptionEdit"))->setPlainText(text);
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        // The last line must be there first; a page still growing could not be scrolled that far.
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Wiersz 199")), 20'000);
        evaluate(view, QStringLiteral("window.scrollTo(0, 900)"));
        QTRY_VERIFY(view->page()->scrollPosition().y() > 800);
        // Made after the scrolling, so it counts only updates that follow, above all the one for
        // the new header.
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Przewijanie 2"));
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Przewijanie 2")),
                                 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 20'000);
        // Polled once more after the update, since the engine reports its scroll position with a
        // delay. The bound of 800 leaves some play around the 900 asked for.
        QTRY_VERIFY(view->page()->scrollPosition().y() > 800);
    }

    void linkClickOpensOutsideOnly() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Linki"));
        f.multiLine(QStringLiteral("descriptionEdit"))
            ->setPlainText(QStringLiteral("<a id=\"l\" href=\"https://example.com/oferta\" "
                                          "style=\"font-size:40px\">oferta</a>"));
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("oferta")), 20'000);
        // Activated as a click would, through the engine's own link handling.
        evaluate(view, QStringLiteral("document.getElementById('l').click()"));
        // The address arrives through openUrl().
        QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 1, 20'000);
        QCOMPARE(opened_.first(), QUrl(QStringLiteral("https://example.com/oferta")));
        // Still the document the pane loaded itself: the click did not take the view to the link's
        // address.
        QCOMPARE(view->page()->url().scheme(), QStringLiteral("data"));
        QVERIFY(documentText(view).contains(QStringLiteral("Linki")));
    }

    // Typing faster than the pause after the pane was shown and a tab chosen: one new document
    // for the whole burst, not one per key.
    void typingBurstIsDrawnOnceAfterThePause() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Pauza"));
        PreviewPane* pane = showPreview(f);
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        // The first drawing has to be over, or it would be counted among those of the burst.
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 20'000);
        // A change of tab draws at once, and must not take the pause away.
        QTest::mouseClick(pane->findChild<QTabBar*>(), Qt::LeftButton, {},
                          pane->findChild<QTabBar*>()->tabRect(1).center());
        QCOMPARE(pane->currentView(), PreviewView::Ebay);
        QWebEngineView* view = webView(pane, PreviewView::Ebay);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Pauza")), 20'000);
        updated.clear();
        // Twenty letters 10 ms apart, about a fifth of a second in all.
        typeInto(f.multiLine(QStringLiteral("descriptionEdit")),
                 QStringLiteral("abcdefghijklmnopqrst"), 10);
        QTRY_VERIFY_WITH_TIMEOUT(
            documentText(view).contains(QStringLiteral("abcdefghijklmnopqrst")), 20'000);
        // One drawing per key would give about 20. Up to three are allowed, since on a busy
        // machine a gap between two keys can outlast the pause.
        QVERIFY2(updated.size() <= 3, qPrintable(QString::number(updated.size())));
    }

    // Only pictures come from outside; style sheets, fonts, prefetches, media, an inline frame's
    // document and addresses through <base> are refused, and nothing is written to the disk.
    void onlyPicturesAreFetched() {
        PictureServer server;
        const auto at = [&server](const char* path) {
            return server.address(QString::fromLatin1(path));
        };
        // The first arg() call fills %1 to %9 and the second the markers left, %10 to %13, so
        // "%10" becomes a.mp3 and "%13" picture.png. Each address has a file name of its own,
        // which tells in the server's list which element asked for it.
        const QString description =
            QStringLiteral(
                "<link rel=\"stylesheet\" href=\"%1\"><style>@import url(%2);"
                "@font-face{font-family:X;src:url(%3)} p.t{font-family:X;background:url(%4)}"
                "</style><link rel=\"prefetch\" href=\"%5\"><link rel=\"preload\" as=\"image\" "
                "href=\"%6\"><base href=\"%7\"><p class=\"t\">tekst</p>"
                "<video src=\"%8\" poster=\"%9\"></video><audio src=\"%10\"></audio>"
                "<iframe srcdoc=\"&lt;img src=%11&gt;\"></iframe><img src=\"wzgledny.png\">"
                "<img srcset=\"%12 1x\"><img src=\"%13\">")
                .arg(at("s.css"), at("import.css"), at("font.woff"), at("background.png"),
                     at("prefetch"), at("preload.png"), at("base/"), at("v.mp4"), at("poster.png"))
                .arg(at("a.mp3"), at("srcdoc.png"), at("srcset.png"), at("picture.png"));
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Zasoby"));
        f.multiLine(QStringLiteral("descriptionEdit"))->setPlainText(description);
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("tekst")), 20'000);
        // The three ways a picture may come: an img with src, one with srcset, and a background
        // from the style sheet.
        QTRY_VERIFY_WITH_TIMEOUT(server.paths.contains(QStringLiteral("/picture.png")) &&
                                     server.paths.contains(QStringLiteral("/srcset.png")) &&
                                     server.paths.contains(QStringLiteral("/background.png")),
                                 20'000);
        // Drawn again: the refused ones stay refused on every rewrite.
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Zasoby 2"));
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Zasoby 2")), 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(server.paths.count(QStringLiteral("/picture.png")) >= 1, 20'000);
        // A redraw may ask for the same picture again, and the engine fetches in no fixed order;
        // only the set of paths matters.
        server.paths.removeDuplicates();
        server.paths.sort();
        // The whole list is compared, so anything else that was fetched fails the test. The
        // relative wzgledny.png would appear as /base/wzgledny.png if <base> were followed. The
        // preload and the video's poster are pictures too, yet they must be missing.
        QCOMPARE(server.paths,
                 QStringList({QStringLiteral("/background.png"), QStringLiteral("/picture.png"),
                              QStringLiteral("/srcset.png")}));
        // The page for eBay names what eBay would leave out.
        pane->setCurrentView(PreviewView::Ebay);
        QTRY_VERIFY_WITH_TIMEOUT(pane->noteText().startsWith(QStringLiteral("eBay pominie: ")),
                                 20'000);
    }

    // The engine's processes end a while after the pane was closed, and come back with it.
    void engineRestsWhileThePaneIsClosed() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Odpoczynek"));
        PreviewPane* pane = showPreview(f);
        // A short rest, so the test need not wait long for the engine to stop.
        pane->setEngineRest(std::chrono::milliseconds(200));
        QTRY_VERIFY_WITH_TIMEOUT(
            documentText(webView(pane, PreviewView::Page)).contains(QStringLiteral("Odpoczynek")),
            20'000);
        // Without renderers at this point, the zero further down would prove nothing.
        QVERIFY(engineRenderers() > 0);
        // Set up before the key, so the signal cannot slip by.
        QSignalSpy rested(pane, &PreviewPane::engineRested);
        pressF8(f);
        QVERIFY(!pane->isVisible());
        QVERIFY(rested.wait(20'000));
        QVERIFY(!pane->engineRunning());
        // The processes may outlive the signal by a moment, so their number is polled.
        QTRY_COMPARE_WITH_TIMEOUT(engineRenderers(), 0, 20'000);
        // Opened again: new views, drawn with what was typed meanwhile.
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Powrót"));
        pressF8(f);
        QVERIFY(pane->isVisible());
        QTRY_VERIFY(webView(pane, PreviewView::Page) != nullptr);
        // The view is looked up on every try and never kept from before the rest, because
        // reopening the pane makes new ones.
        QTRY_VERIFY_WITH_TIMEOUT(
            documentText(webView(pane, PreviewView::Page)).contains(QStringLiteral("Powrót")),
            20'000);
        QVERIFY(engineRenderers() > 0);
    }
#endif

    // A long note wraps under the views, the form keeps its whole width beside the pane at
    // 1366×768, and a kept split that would cut the form is not restored.
    void formKeepsItsWidthBesideThePane() {
        FormFixture f;
        // The pane on, a split of 600 to 900, the third tab and no phone width. f.start() has to
        // come after it for the window to take these in.
        writeBytes(f.file("okno.dk"),
                   "podglad_na_zywo=1\r\npodzial=600,900\r\nkarta=2\r\ntelefon=0\r\n");
        f.start();
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Szeroki"));
        QString description = longDescription();
        // Eight more pieces of 1,000 characters take the text from 40,066 to 48,066.
        while (description.size() < 48'000)
            description += description.left(1000);
        f.multiLine(QStringLiteral("descriptionEdit"))->setPlainText(description);
        PreviewPane* pane = showPreview(f);
        f.form->fitLivePreviewInto(QSize(1366, 728));
        // The tab kept as karta=2.
        QCOMPARE(pane->currentView(), PreviewView::Allegro);
        QTRY_VERIFY_WITH_TIMEOUT(pane->noteText().size() > 40, 20'000);
        auto* scroll = f.at<QScrollArea>(QStringLiteral("formScrollArea"));
        // The width the form's contents ask for; a narrower viewport would cut them or need a
        // scroll bar.
        const int whole = scroll->widget()->sizeHint().width();
        QTRY_VERIFY2(
            scroll->viewport()->width() >= whole,
            qPrintable(QStringLiteral("%1 < %2").arg(scroll->viewport()->width()).arg(whole)));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
#ifdef TARGOMAT_WITH_WEBENGINE // the page for eBay needs the engine
        // An even longer note: the pane takes no width from the form.
        pane->setCurrentView(PreviewView::Ebay);
        // Puts two elements into the description that the eBay view names as left out, which makes
        // its note longer.
        f.multiLine(QStringLiteral("descriptionEdit"))
            ->setPlainText(QStringLiteral("<script>a</script><embed src=\"x\">") + description);
        QTRY_VERIFY_WITH_TIMEOUT(pane->noteText().contains(QStringLiteral("eBay pominie")), 20'000);
#endif
        // Lets the layout take in the longer note before the widths are measured.
        QCoreApplication::processEvents();
        QVERIFY(scroll->viewport()->width() >= whole);
        QVERIFY(f.form->width() <= 1366);
    }

    // Narrowed to 800–1100 px: the pane goes below the form, all three tabs in sight; widened
    // again, beside it.
    void narrowedWindowKeepsThePaneUsable() {
        FormFixture f;
        PreviewPane* pane = showPreview(f);
        f.form->fitLivePreviewInto(QSize(1366, 728));
        QSplitter* splitter = f.form->previewSplitter();
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        for (int width : {1100, 1000, 800}) {
            f.form->resize(width, 700);
            // The orientation changes only after the resize has been handled, so it is polled.
            QTRY_COMPARE(splitter->orientation(), Qt::Vertical);
            auto* tabs = pane->findChild<QTabBar*>();
            // A tab that had to be scrolled to would lie partly outside the bar.
            for (int i = 0; i < tabs->count(); ++i)
                QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
            // Below the form the pane has the window's width to itself, so at 800 pixels at least
            // 400 are expected.
            QVERIFY(pane->width() >= width / 2);
            QVERIFY(pane->height() >= 150);
        }
        f.form->resize(1366, 700);
        QTRY_COMPARE(splitter->orientation(), Qt::Horizontal);
        auto* scroll = f.at<QScrollArea>(QStringLiteral("formScrollArea"));
        QTRY_VERIFY(scroll->width() >= scroll->widget()->sizeHint().width());
    }

    // A 40 kB description typed into: every keystroke reaches the box while the Allegro
    // conversion runs beside, and the last text is the one drawn.
    void longDescriptionKeepsTyping() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Długi opis"));
        QPlainTextEdit* description = f.multiLine(QStringLiteral("descriptionEdit"));
        // The marker paragraph comes first, so the check can see the typed letters standing in
        // order right before it.
        description->setPlainText(QStringLiteral("<p>Koniec</p>") + longDescription());
        PreviewPane* pane = showPreview(f);
        pane->setCurrentView(PreviewView::Allegro);
        description->setFocus();
        description->moveCursor(QTextCursor::Start);
        const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        for (QChar c : typed) {
            QTest::keyClick(description, c.toLatin1());
            // Gives timers and finished conversions a chance to run between two keys, where they
            // could disturb the typing.
            QCoreApplication::processEvents();
        }
        QVERIFY(description->toPlainText().startsWith(typed + QStringLiteral("<p>Koniec")));
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 20'000);
        // The text is over Allegro's limit, so the update carries the reason in the note.
        QVERIFY(pane->noteText().contains(QStringLiteral("40")));
    }

    void layoutFitsALaptopScreen() {
        FormFixture f;
        f.form->show();
        f.form->livePreviewAction()->setChecked(true);
        f.form->fitLivePreviewInto(QSize(1366, 728));
        QSplitter* splitter = f.form->previewSplitter();
        // Compared without polling: fitLivePreviewInto() settles the orientation before it
        // returns, unlike a plain resize.
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        auto* scroll = f.at<QScrollArea>(QStringLiteral("formScrollArea"));
        QTRY_VERIFY(scroll->width() >= scroll->widget()->sizeHint().width());
        QVERIFY(f.form->width() <= 1366);
        QVERIFY(f.form->previewPane()->width() >= 300);
        // Too narrow for both: the preview goes below.
        f.form->fitLivePreviewInto(QSize(800, 600));
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QVERIFY(f.form->width() <= 800);
    }

    void settingsAreKeptBetweenRuns() {
        FormFixture f;
        PreviewPane* pane = showPreview(f);
        pane->setCurrentView(PreviewView::Ebay);
        pane->setPhoneWidth(true);
        // Ends the form as Escape does; the settings file must be written by then.
        f.form->reject();
        QVERIFY(readBytes(f.file("okno.dk")).find("podglad_na_zywo=1") != std::string::npos);
        f.start();
        // Checked before showPreview(), which would otherwise switch the pane on itself and hide a
        // setting that was lost.
        QVERIFY(f.form->livePreviewAction()->isChecked());
        // Fetched again, because the pane from before f.start() belongs to the earlier run.
        pane = showPreview(f);
        QVERIFY(pane != nullptr && pane->isVisible());
        QCOMPARE(pane->currentView(), PreviewView::Ebay);
        QVERIFY(pane->phoneWidth());
        f.form->livePreviewAction()->trigger(); // hidden, and written at once
        QVERIFY(!pane->isVisible());
        QVERIFY(readBytes(f.file("okno.dk")).find("podglad_na_zywo=0") != std::string::npos);
    }

#ifndef TARGOMAT_WITH_WEBENGINE
    void buildWithoutEngineShowsAllegroOnly() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Bez silnika"));
        PreviewPane* pane = showPreview(f);
        // The page view is only a label here, as no engine can draw it.
        QVERIFY(qobject_cast<QLabel*>(pane->viewWidget(PreviewView::Page)) != nullptr);
        QVERIFY(pane->engineProblem().contains(QStringLiteral("pełne wersje")));
        pane->setCurrentView(PreviewView::Allegro);
        auto* allegro = qobject_cast<QTextBrowser*>(pane->viewWidget(PreviewView::Allegro));
        QVERIFY(allegro != nullptr);
        QTRY_VERIFY(allegro->toPlainText().contains(QStringLiteral("Bez silnika")));
        // "telefon" narrows the sections to a phone's width, as in the full build.
        const auto tableWidth = [allegro] {
            // The sections' table is the first frame in the document. It is looked up on each
            // call, since a redraw replaces it; without a table the default length matches neither
            // type compared below.
            const auto* table =
                qobject_cast<QTextTable*>(allegro->document()->rootFrame()->childFrames().value(0));
            return table == nullptr ? QTextLength() : table->format().width();
        };
        QCOMPARE(tableWidth().type(), QTextLength::PercentageLength);
        // Made before the click, so the redraw it causes is surely seen.
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        QTest::mouseClick(pane->findChild<QCheckBox*>(QStringLiteral("phoneWidthCheck")),
                          Qt::LeftButton);
        QVERIFY(pane->phoneWidth());
        QTRY_VERIFY(!updated.isEmpty());
        QCOMPARE(tableWidth().type(), QTextLength::FixedLength);
        QCOMPARE(tableWidth().rawValue(), PhoneWidth);
    }
#endif

private:
    // Addresses received by openUrl() during the current test.
    QList<QUrl> opened_;
};

// Written out instead of QTEST_MAIN so that the attribute is set before the application object
// exists. The result of qExec() becomes the exit code, which is not zero when a test fails.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache); // as the program does
    QApplication application(argc, argv);
    LivePreviewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livepreview.moc"
