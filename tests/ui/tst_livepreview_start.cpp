// SPDX-License-Identifier: GPL-3.0-or-later

// The window as the program starts it: linked, like the program, without the browser engine's
// libraries (the engine's module is loaded when the pane is first shown), so what the start sets
// up can be seen. The other live preview tests link the engine to read its views.
#include "tst_designerdialog_fixture.h"

#include "ui/common/QtText.h"
#include "ui/preview/PreviewPane.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace targomat;
using targomat::testing::FormFixture;

namespace {

// Unused where the build has no engine (the Windows build).
[[maybe_unused]] bool mapsHold(const QByteArray& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

[[maybe_unused]] QStringList filesUnder(const QString& directory) {
    QStringList files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class LivePreviewStartTest : public QObject {
    Q_OBJECT

private slots:
    // The window appears with no OpenGL set up; the pane opened later with F8 still draws the
    // page, and the engine writes nothing into the user's cache, data or settings.
    void paneOpenedLaterDrawsWithoutGlAtTheStart() {
#ifndef TARGOMAT_WITH_WEBENGINE
        QSKIP("the build without the browser engine draws no page");
#else
        FormFixture f;
        f.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Bez GL"));
        f.form->show();
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QVERIFY(QOpenGLContext::globalShareContext() == nullptr);
        // No GL driver (Qt links only the small dispatch libraries, which load none).
        QVERIFY(!mapsHold("libLLVM") && !mapsHold("_dri.so") && !mapsHold("libgallium"));
        QVERIFY(!mapsHold("targomat-webpreview"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        PreviewPane* pane = f.form->previewPane();
        QVERIFY(pane != nullptr);
        QSignalSpy updated(pane, &PreviewPane::viewUpdated);
        QTRY_VERIFY(pane->isVisible());
        QVERIFY(pane->engineProblem().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), 30'000);
        QWidget* view = pane->viewWidget(PreviewView::Page);
        QVERIFY(view != nullptr);
        // The page's background, drawn on the screen, where the banner does not reach.
        const QColor background(toQString(f.form->project().backgroundColor));
        QTRY_COMPARE_WITH_TIMEOUT(view->grab().toImage().pixelColor(5, 5).name(), background.name(),
                                  20'000);
        QVERIFY(mapsHold("targomat-webpreview"));
        for (const char* place : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const QStringList written = filesUnder(qEnvironmentVariable(place));
            QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
        }
#endif
    }
};

int main(int argc, char** argv) {
    // Whatever the engine would keep in the user's cache, data or settings lands here, where the
    // test looks.
    QTemporaryDir cache;
    QTemporaryDir data;
    QTemporaryDir config;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache); // as the program does
    QApplication application(argc, argv);
    LivePreviewStartTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livepreview_start.moc"
