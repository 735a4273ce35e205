// SPDX-License-Identifier: GPL-3.0-or-later

// The window starts without the network module and what it brings (libcurl, libsecret, GLib's
// GIO and GObject, the TLS libraries): they are loaded when the seller first opens an Allegro
// window, here "Opcje → Konto Allegro...". (test_cli_allegro_client shows the program links none
// of them.)
#include "tst_designerdialog_fixture.h"

#include "support/DialogDriver.h"
#include "ui/allegro/AllegroAccountDialog.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;

namespace {

// Unused where there is no /proc (the Windows build).
[[maybe_unused]] QByteArray maps() {
    QFile file(QStringLiteral("/proc/self/maps"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The network module's libraries; GLib itself comes with Qt, which runs on its main loop.
[[maybe_unused]] const QByteArrayList NetworkLibraries = {
    "targomat-net", "libcurl",    "libsecret", "libgio-2.0", "libgobject",
    "libgnutls",    "libnghttp2", "libssh",    "libldap",    "libkrb5"};

[[maybe_unused]] QByteArrayList loaded(const QByteArray& mapped) {
    QByteArrayList found;
    for (const QByteArray& library : NetworkLibraries)
        if (mapped.contains(library))
            found << library;
    return found;
}

} // namespace

class AllegroStartTest : public QObject {
    Q_OBJECT

private slots:
    void theNetworkLibrariesLoadWhenAnAllegroWindowFirstOpens() {
#ifndef __linux__
        QSKIP("reads the process's map of its libraries, which Linux keeps");
#else
        FormFixture f;
        f.form->show();
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QVERIFY(!maps().isEmpty());
        QCOMPARE(loaded(maps()), QByteArrayList());

        QByteArray whileOpen;
        DialogDriver driver;
        driver.onShown<AllegroAccountDialog>([&whileOpen](AllegroAccountDialog* dialog) {
            whileOpen = maps();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        QTRY_VERIFY(driver.finished());
        QCOMPARE(loaded(whileOpen).mid(0, 2), QByteArrayList({"targomat-net", "libcurl"}));
        QVERIFY(whileOpen.contains("libsecret"));
#endif
    }
};

int main(int argc, char** argv) {
    // The owner-only file of the test's folder, never the desktop's store of whoever runs it.
    qputenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file");
    QApplication application(argc, argv);
    AllegroStartTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_allegro_start.moc"
