// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up as a process: SIGTERM and SIGHUP close the main form as its close box
// does, so what was typed is kept in ostatni.dk, and Qt's dialogs write numbers, dates and sizes
// the Polish way whatever the system's language. Each runs in a child process (this program
// started again with --child or --formats); the form's child types into it, says "ready" and
// waits in the form's own event loop for the signal.

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "ui/DesignerApp.h"
#include "ui/DesignerDialog.h"
#include "ui/SignalClose.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace targomat;

namespace {

constexpr const char* Typed = "Wpisane przed sygnałem";

int runChild(const char* directory) {
    DesignerDialog form(std::filesystem::path(reinterpret_cast<const char8_t*>(directory)));
    const CloseOnSignals closer(&form);
    form.show();
    auto* header = form.findChild<QLineEdit*>(QStringLiteral("mainHeaderEdit"));
    header->setText(QString::fromUtf8(Typed));
    // Told once the form waits in its loop: the signal then finds it running.
    QTimer::singleShot(0, &form, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    form.exec();
    return 0;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

class ApplicationProcessTest : public QObject {
    Q_OBJECT

private slots:
    void signalClosesTheFormAndKeepsWhatWasTyped_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalClosesTheFormAndKeepsWhatWasTyped() {
        QFETCH(int, signal);
        QTemporaryDir directory;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), directory.path()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("ready\n") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("ready\n"), said.constData());
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const std::filesystem::path kept =
            std::filesystem::path(directory.path().toStdU16String()) / files::LastClose;
        QVERIFY(readBytes(kept).find(utf8ToCp1250(Typed)) != std::string::npos);
    }

    void qtDialogsWritePolishNumbersWhateverTheLanguage() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        environment.insert(QStringLiteral("LC_NUMERIC"), QStringLiteral("en_US.UTF-8"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--formats")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral("2,24 MiB|12.05.2025|1\u00A0234,5\n"));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--formats") == 0) {
        usePolishFormats();
        QApplication application(argc, argv);
        const QLocale system = QLocale::system();
        const QString shown = system.formattedDataSize(2345678) + u'|' +
                              system.toString(QDate(2025, 5, 12), QLocale::ShortFormat) + u'|' +
                              system.toString(1234.5, 'f', 1) + u'\n';
        std::fputs(shown.toUtf8().constData(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        QApplication application(argc, argv);
        return runChild(argv[2]);
    }
    QApplication application(argc, argv);
    ApplicationProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application_process.moc"
