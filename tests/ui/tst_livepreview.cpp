// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "ui/PreviewPane.h"
#include "ui/QtText.h"

#include <QAction>
#include <QDesktopServices>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#ifdef TARGOMAT_WITH_WEBENGINE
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

namespace {

PreviewPane* showPreview(FormFixture& f) {
    f.form->show();
    if (!f.form->livePreviewAction()->isChecked())
        f.form->livePreviewAction()->trigger();
    PreviewPane* pane = f.form->previewPane();
    if (pane != nullptr &&
        !QTest::qWaitFor([pane] { return pane->viewWidget(PreviewView::Page) != nullptr; }))
        qWarning("the preview's views were not made");
    return pane;
}

// Over Allegro's 40,000 bytes, in paragraphs.
QString longDescription() {
    QString text;
    while (text.size() < 40'000)
        text +=
            QStringLiteral("<p>Akapit opisu z tekstem, który się powtarza, aż opis urośnie.</p>");
    return text;
}

#ifdef TARGOMAT_WITH_WEBENGINE
QWebEngineView* webView(PreviewPane* pane, PreviewView view) {
    return qobject_cast<QWebEngineView*>(pane->viewWidget(view));
}

// A script of the test's own, in the program's world (the page's scripts stay off).
QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [&](const QVariant& value) {
                                    result = value;
                                    done = true;
                                });
    if (!QTest::qWaitFor([&] { return done; }, 10'000))
        qWarning("the script did not answer: %s", qPrintable(script));
    return result;
}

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
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    void init() {
        opened_.clear();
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
        const QByteArray setting = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        FormFixture f;
        PreviewPane* pane = showPreview(f);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", setting);
        QVERIFY(pane->engineProblem().contains(QStringLiteral("root")));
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
        f.edit(QStringLiteral("mainHeaderEdit"))->insert(QStringLiteral("górski"));
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Rower górski")),
                                 20'000);
        // The generator's refusal is a line in the pane, not a box, and the last page stays.
        f.edit(QStringLiteral("mainHeaderEdit"))->clear();
        QTRY_VERIFY_WITH_TIMEOUT(!pane->noteText().isEmpty(), 20'000);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void schemeColoursThePageBackground() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Kolory"));
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        for (int scheme : {3, 7}) {
            f.choose(QStringLiteral("schemeCombo"), scheme);
            const QColor background(toQString(f.form->project().backgroundColor));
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
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.querySelectorAll('.sekcja').length")).toInt(),
            0, 20'000);
        QVERIFY(!pane->noteText().isEmpty());
    }

    void scrollPositionSurvivesAnUpdate() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Przewijanie"));
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Wiersz %1<br>").arg(i);
        f.multiLine(QStringLiteral("descriptionEdit"))->setPlainText(text);
        PreviewPane* pane = showPreview(f);
        QWebEngineView* view = webView(pane, PreviewView::Page);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Wiersz 199")), 20'000);
        evaluate(view, QStringLiteral("window.scrollTo(0, 900)"));
        QTRY_VERIFY(view->page()->scrollPosition().y() > 800);
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Przewijanie 2"));
        QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(QStringLiteral("Przewijanie 2")),
                                 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 20'000);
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
        QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 1, 20'000);
        QCOMPARE(opened_.first(), QUrl(QStringLiteral("https://example.com/oferta")));
        QCOMPARE(view->page()->url().scheme(), QStringLiteral("data"));
        QVERIFY(documentText(view).contains(QStringLiteral("Linki")));
    }
#endif

    // A 40 kB description typed into: every keystroke reaches the box while the Allegro
    // conversion runs beside, and the last text is the one drawn.
    void longDescriptionKeepsTyping() {
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Długi opis"));
        QPlainTextEdit* description = f.multiLine(QStringLiteral("descriptionEdit"));
        description->setPlainText(QStringLiteral("<p>Koniec</p>") + longDescription());
        PreviewPane* pane = showPreview(f);
        pane->setCurrentView(PreviewView::Allegro);
        description->setFocus();
        description->moveCursor(QTextCursor::Start);
        const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        for (QChar c : typed) {
            QTest::keyClick(description, c.toLatin1());
            QCoreApplication::processEvents();
        }
        QVERIFY(description->toPlainText().startsWith(typed + QStringLiteral("<p>Koniec")));
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 20'000);
        QVERIFY(pane->noteText().contains(QStringLiteral("40")));
    }

    void layoutFitsALaptopScreen() {
        FormFixture f;
        f.form->show();
        f.form->livePreviewAction()->setChecked(true);
        f.form->fitLivePreviewInto(QSize(1366, 728));
        QSplitter* splitter = f.form->previewSplitter();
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
        f.form->reject();
        QVERIFY(readBytes(f.file("okno.dk")).find("podglad_na_zywo=1") != std::string::npos);
        f.start();
        QVERIFY(f.form->livePreviewAction()->isChecked());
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
        QVERIFY(qobject_cast<QLabel*>(pane->viewWidget(PreviewView::Page)) != nullptr);
        QVERIFY(pane->engineProblem().contains(QStringLiteral("pełne wersje")));
        pane->setCurrentView(PreviewView::Allegro);
        auto* allegro = qobject_cast<QTextBrowser*>(pane->viewWidget(PreviewView::Allegro));
        QVERIFY(allegro != nullptr);
        QTRY_VERIFY(allegro->toPlainText().contains(QStringLiteral("Bez silnika")));
    }
#endif

private:
    QList<QUrl> opened_;
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache); // as the program does
    QApplication application(argc, argv);
    LivePreviewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livepreview.moc"
