// SIGTERM and SIGHUP close the main form as its close box does, so what was typed is kept in
// ostatni.dk. The form runs in a child process (this program started again with --child), which
// types into it, says "ready" and waits in the form's own event loop for the signal.

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "ui/DesignerDialog.h"
#include "ui/SignalClose.h"

#include <QApplication>
#include <QLineEdit>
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

class SignalCloseTest : public QObject {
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
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        QApplication application(argc, argv);
        return runChild(argv[2]);
    }
    QApplication application(argc, argv);
    SignalCloseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signalclose.moc"
