// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up as a process: SIGTERM and SIGHUP close the main form as its close box
// does, so what was typed is kept in ostatni.dk, and Qt's dialogs write numbers, dates and sizes
// the Polish way whatever the system's language. Each runs in a child process (this program
// started again with --child or --formats); the form's child types into it, says "ready" and
// waits in the form's own event loop for the signal.

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "support/DialogDriver.h"
#include "ui/app/DesignerApp.h"
#include "ui/common/Interaction.h"
#include "ui/common/SignalClose.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/LinkDialog.h"
#include "ui/dialogs/TextEditorDialog.h"
#include "ui/form/DesignerDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace targomat;

namespace {

constexpr const char* Typed = "Wpisane przed sygnałem";

void say(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

std::filesystem::path pathOf(const char* directory) {
    return std::filesystem::path(reinterpret_cast<const char8_t*>(directory));
}

// Presses `button` with the mouse as a person does, once it is shown and enabled in the active
// window; says why it could not otherwise.
bool press(QPushButton* button) {
    const bool pressable =
        button != nullptr && QTest::qWaitFor([button] {
            return button->isVisible() && button->isEnabled() && button->window()->isActiveWindow();
        });
    if (!pressable) {
        say("cannot press " + (button != nullptr ? button->objectName().toUtf8() : "a button"));
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Once the text editor is shown and takes keys: "Zebrane" typed into its text box, which holds
// the focus, and collected with "Dodaj" (which its Escape would then ask about); then `done` is
// said.
void collectInTheEditor(targomat::testing::DialogDriver& driver, const QByteArray& done) {
    driver.onShown<TextEditorDialog>([done](TextEditorDialog* editor) {
        auto* text = targomat::testing::control<QPlainTextEdit>(editor, "textEdit");
        if (QApplication::focusWidget() != text) {
            say("the text box has no focus");
            return;
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zebrane"));
        if (press(targomat::testing::control<QPushButton>(editor, "addButton")))
            say(done);
    });
}

// Patient: under the sanitizers a dialog can take seconds to show.
constexpr int DialogTimeoutMs = 30000;

// The form as the program runs it: closed by SIGTERM and SIGHUP the way the program's start
// wires it.
int runChild(const char* directory, const char* dialog) {
    DesignerDialog form(pathOf(directory));
    const CloseOnSignals closer(&form, [&form] { form.keepForSystemClose(); });
    if (!targomat::testing::readyForKeys(&form))
        return 3;
    auto* header = form.findChild<QLineEdit*>(QStringLiteral("mainHeaderEdit"));
    header->setText(QString::fromUtf8(Typed));
    // The form, itself modal, and the last dialog stay open for the process's end.
    targomat::testing::DialogDriver driver(DialogTimeoutMs);
    driver.leaveOpen();
    // Told once the form waits in its loop: the signal then finds it running.
    QTimer::singleShot(0, &form, [&form, &driver, dialog] {
        if (std::strcmp(dialog, "editor") != 0) {
            say("ready");
            return;
        }
        // The text editor holding collected text.
        collectInTheEditor(driver, "ready");
        press(form.findChild<QPushButton*>(QStringLiteral("textEditorButton")));
    });
    form.exec();
    return 0;
}

// Opens the program's file dialog on `directory` and prints the name, size and type columns of
// its one file as the dialog shows them.
int showFileDialogRow(const QString& directory) {
    QDir::setCurrent(directory);
    int status = 1;
    QTimer::singleShot(0, [&status] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->testOption(QFileDialog::DontUseNativeDialog))
            return;
        auto* view = dialog->findChild<QTreeView*>();
        QAbstractItemModel* model = view->model();
        const bool listed = QTest::qWaitFor([&] {
            const QModelIndex root = view->rootIndex();
            return model->rowCount(root) > 0 &&
                   !model->index(0, 1, root).data().toString().isEmpty();
        });
        if (!listed)
            return;
        const QModelIndex root = view->rootIndex();
        QStringList row;
        for (int column : {0, 1, 2})
            row << model->index(0, column, root).data().toString();
        say(row.join(u'|').toUtf8());
        status = 0;
        dialog->reject();
    });
    QtInteraction().openFileName(nullptr, QStringLiteral("Plik tekstowy (*.txt)"));
    return status;
}

// Types into the header at 10 keys a second for `seconds`, says each key, and then waits.
int runTyping(const char* directory, int seconds) {
    DesignerDialog form(pathOf(directory));
    if (!targomat::testing::readyForKeys(&form))
        return 3;
    QLineEdit* header = form.findChild<QLineEdit*>(QStringLiteral("mainHeaderEdit"));
    header->setFocus();
    header->clear();
    QTimer keys;
    int typed = 0;
    QObject::connect(&keys, &QTimer::timeout, &form, [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        ++typed;
        if (typed == seconds * 10) {
            keys.stop();
            say("stopped " + QByteArray::number(typed));
        }
    });
    keys.start(100);
    form.exec();
    return 0;
}

// Types the header, then opens a dialog and leaves it open.
int runDialog(const char* directory, const char* dialog) {
    DesignerDialog form(pathOf(directory));
    if (!targomat::testing::readyForKeys(&form))
        return 3;
    QLineEdit* header = form.findChild<QLineEdit*>(QStringLiteral("mainHeaderEdit"));
    header->setFocus();
    header->selectAll();
    QTest::keyClicks(header, QStringLiteral("Przed oknem"));
    const QString button = std::strcmp(dialog, "link") == 0 ? QStringLiteral("addLinkButton")
                           : std::strcmp(dialog, "editor") == 0
                               ? QStringLiteral("textEditorButton")
                               : QStringLiteral("backgroundColorButton");
    // The form, itself modal, and the last dialog stay open for the process's end.
    targomat::testing::DialogDriver driver(DialogTimeoutMs);
    driver.leaveOpen();
    const auto open = [](QDialog*) {
        say("open");
    };
    if (std::strcmp(dialog, "link") == 0)
        driver.onShown<LinkDialog>(open);
    else if (std::strcmp(dialog, "editor") == 0)
        collectInTheEditor(driver, "open");
    else
        driver.onShown<ColorPaletteDialog>(open);
    QTimer::singleShot(0, &form, [&form, button] { press(form.findChild<QPushButton*>(button)); });
    form.exec();
    return 0;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A child process that runs one of the modes of main() below.
class Child {
public:
    // `english` runs it with an English system language.
    explicit Child(const QStringList& arguments, bool english = false) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (english)
            for (const char* name : {"LC_ALL", "LANG", "LC_NUMERIC"})
                environment.insert(QString::fromLatin1(name), QStringLiteral("en_US.UTF-8"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Waits for a line that starts with `start` and gives it.
    QByteArray waitFor(const QByteArray& start) {
        while (true) {
            const qsizetype at = said.indexOf(start);
            if (at >= 0) {
                const qsizetype end = said.indexOf('\n', at);
                if (end >= 0)
                    return said.mid(at, end - at);
            }
            if (!process.waitForReadyRead(30000))
                return {};
            said += process.readAllStandardOutput();
        }
    }
    void killHard() {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(30000);
    }
    QProcess process;
    QByteArray said;
};

AuctionProject keptForm(const QTemporaryDir& directory) {
    AuctionProject kept = startupProject();
    parseSnapshot(
        readBytes(std::filesystem::path(directory.path().toStdU16String()) / files::LastClose),
        kept);
    return kept;
}

class ApplicationProcessTest : public QObject {
    Q_OBJECT

private slots:
    // Steady typing killed after 1, 5 and 10 seconds loses at most its last 3 seconds.
    void steadyTypingSurvivesAHardKill_data() {
        QTest::addColumn<int>("seconds");
        QTest::newRow("1 s") << 1;
        QTest::newRow("5 s") << 5;
        QTest::newRow("10 s") << 10;
    }
    void steadyTypingSurvivesAHardKill() {
        QFETCH(int, seconds);
        QTemporaryDir directory;
        Child child({QStringLiteral("--typing"), directory.path(), QString::number(seconds)});
        const QByteArray stopped = child.waitFor("stopped ");
        QVERIFY2(!stopped.isEmpty(), child.said.constData());
        child.killHard();
        const std::size_t typed = stopped.mid(8).toULongLong();
        // Nothing kept yet is an empty header: the typing started on an empty one.
        const bool written = std::filesystem::exists(
            std::filesystem::path(directory.path().toStdU16String()) / files::LastClose);
        const std::string kept = written ? keptForm(directory).mainHeader : std::string();
        const std::size_t lost = typed - std::min(typed, kept.size());
        QVERIFY2(kept == std::string(kept.size(), 'a'), kept.c_str());
        QVERIFY2(lost <= 30, qPrintable(QStringLiteral("%1 of %2 keys lost").arg(lost).arg(typed)));
    }

    // With a dialog open the form is still kept, the text editor's collected text with it.
    void aFormBehindAnOpenDialogSurvivesAHardKill_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("dodaj link") << QStringLiteral("link");
        QTest::newRow("Edytor tekstu") << QStringLiteral("editor");
        QTest::newRow("paleta kolorów") << QStringLiteral("palette");
    }
    void aFormBehindAnOpenDialogSurvivesAHardKill() {
        QFETCH(QString, dialog);
        QTemporaryDir directory;
        Child child({QStringLiteral("--dialog"), directory.path(), dialog});
        QVERIFY2(!child.waitFor("open").isEmpty(), child.said.constData());
        const bool editor = dialog == QStringLiteral("editor");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const AuctionProject kept = keptForm(directory);
                return kept.mainHeader == "Przed oknem" &&
                       (!editor || kept.description.find("Zebrane") != std::string::npos);
            }(),
            15000);
        child.killHard();
        QCOMPARE(keptForm(directory).mainHeader, std::string("Przed oknem"));
    }

    // SIGTERM and SIGHUP close the form without a question and keep everything, also with the
    // text editor holding collected text.
    void signalClosesTheFormAndKeepsWhatWasTyped_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("SIGTERM") << SIGTERM << QStringLiteral("none");
        QTest::newRow("SIGHUP") << SIGHUP << QStringLiteral("none");
        QTest::newRow("SIGTERM, Edytor tekstu") << SIGTERM << QStringLiteral("editor");
    }
    void signalClosesTheFormAndKeepsWhatWasTyped() {
        QFETCH(int, signal);
        QFETCH(QString, dialog);
        QTemporaryDir directory;
        Child child({QStringLiteral("--child"), directory.path(), dialog});
        QVERIFY2(!child.waitFor("ready").isEmpty(), child.said.constData());
        QCOMPARE(::kill(static_cast<pid_t>(child.process.processId()), signal), 0);
        QVERIFY(child.process.waitForFinished(30000));
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        const AuctionProject kept = keptForm(directory);
        QCOMPARE(kept.mainHeader, utf8ToCp1250(Typed));
        if (dialog == QStringLiteral("editor"))
            QVERIFY(kept.description.find("Zebrane") != std::string::npos);
    }

    // The program's file dialog is Qt's own, and it names sizes and file types in Polish
    // whatever the system's language.
    void theFileDialogSpeaksPolish() {
        QTemporaryDir directory;
        std::ofstream(std::filesystem::path(directory.path().toStdU16String()) / "oferta.txt")
            << std::string(769, 'x');
        Child child({QStringLiteral("--file-dialog"), directory.path()}, true);
        QVERIFY(child.process.waitForFinished(30000));
        QCOMPARE(child.process.exitCode(), 0);
        const QString shown = QString::fromUtf8(child.process.readAllStandardOutput()).trimmed();
        QCOMPARE(shown.section(u'|', 0, 0), QStringLiteral("oferta.txt"));
        QVERIFY2(shown.contains(QStringLiteral("769 bajt")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("document")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("dokument")), qPrintable(shown));
    }

    void qtDialogsWritePolishNumbersWhateverTheLanguage() {
        Child child({QStringLiteral("--formats")}, true);
        QVERIFY(child.process.waitForFinished(30000));
        QCOMPARE(child.process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.process.readAllStandardOutput()),
                 QStringLiteral("2,24 MiB|12.05.2025|12\u00A0345,5\n"));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--formats") == 0) {
        usePolishFormats();
        QApplication application(argc, argv);
        const QLocale system = QLocale::system();
        const QString shown = system.formattedDataSize(2345678) + u'|' +
                              system.toString(QDate(2025, 5, 12), QLocale::ShortFormat) + u'|' +
                              system.toString(12345.5, 'f', 1) + u'\n';
        std::fputs(shown.toUtf8().constData(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--file-dialog") == 0) {
        usePolishFormats();
        QApplication application(argc, argv);
        const DesignerApp designer(application);
        return showFileDialogRow(QString::fromUtf8(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        QApplication application(argc, argv);
        return runChild(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--typing") == 0) {
        QApplication application(argc, argv);
        return runTyping(argv[2], std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--dialog") == 0) {
        QApplication application(argc, argv);
        return runDialog(argv[2], argv[3]);
    }
    QApplication application(argc, argv);
    ApplicationProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application_process.moc"
