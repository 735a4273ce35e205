// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "model/Cp1250.h"
#include "storage/ProjectFiles.h"
#include "support/FakeOpener.h"
#include "support/ScriptedInteraction.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <new>
#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace targomat;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::ScriptedScope;
using targomat::testing::writeBytes;

namespace {

// Drives the form's generate and preview buttons and checks what comes out of them: the clipboard,
// podglad.html, the status line, the message boxes and the files handed to the opener. Each test
// works in the directory of its own FormFixture and puts the input files there before the click
// that needs them. The boxes gather in scripted_ and the opened files in opener_; both belong to
// the test object, so init() and cleanup() renew them between tests. Pages are compared as
// windows-1250 bytes, captions and status texts as Unicode.
const QString Cp1250Mime = QStringLiteral("text/plain;charset=windows-1250");

// Takes the raw bytes stored under the windows-1250 type; text() would give the decoded Unicode
// instead. A clipboard without that type yields an empty string.
std::string clipboardBytes() {
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(Cp1250Mime);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A project with Polish letters, the odd bytes, line breaks and every option that changes the
// page, as a snapshot.
std::string richSnapshot() {
    // Fields not set below keep their startup values.
    AuctionProject p = startupProject();
    p.mainHeader = utf8ToCp1250("Rower górski „Żubr” – 100%");
    p.descriptionHeader = utf8ToCp1250("Opis ąćęłńóśźż");
    // The literal is split after \xA0 because a hex escape swallows every hex digit that follows,
    // and the "d" of "do" is one. The five bytes at the end have no character in windows-1250 and
    // are not valid UTF-8, so they are joined on after the conversion.
    p.description = utf8ToCp1250("<b>Stan:</b> bardzo dobry\r\nCena\xC2\xA0"
                                 "do negocjacji") +
                    std::string("\x81\x83\x88\x90\x98");
    p.terms = utf8ToCp1250("Wysyłka w 24h.\r\nFaktura VAT.");
    p.phone = "600 700 800";
    p.messengerNumber = "1234567";
    p.accountNumber = "12345678901234567890123456";
    p.shippingCosts[3] = utf8ToCp1250("Kurier - 15zł");
    p.layout = CentredLayout;
    p.banner = 3;
    p.backgroundImage = 21;
    p.pageEnterTransition = {1, "2.0"};
    p.siteExitTransition = {7, "0.5"};
    p.useKeywords = true;
    return buildSnapshot(p);
}

} // namespace

class DesignerDialogOutputTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh opener for each test, so opened() never lists a file from an earlier one.
    void init() { opener_.emplace(); }
    void cleanup() {
        opener_.reset();
        scripted_.clear();
    }

    // The window and the command-line tool make the same page from the same directory.
    void clipboardHoldsTheBytesOfTheCommandLineTool() {
        FormFixture f;
        // The snapshot is read at the click on restore, but the four files after it have to lie in
        // the directory before f.start().
        writeBytes(f.file("schowek.dk"), richSnapshot());
        writeBytes(f.file("dane.dk"),
                   "http://obiekty.example/\r\n\r\nhttp://tlo.example/t.gif\r\n");
        writeBytes(f.file("blokada.dk"), utf8ToCp1250("Nie kopiuj 'zdjęć'!"));
        writeBytes(f.file("sprzedawca.dk"), "4242\r\n");
        writeBytes(f.file("slowa_kluczowe.txt"), utf8ToCp1250("rower\r\ngórski\r\n"));
        f.start();
        f.click("restoreSnapshotButton");
        f.click("generateButton");
        // A refused snapshot or page would show here, before it could pass for a difference in
        // bytes.
        QVERIFY(scripted_.messages.empty());

        QProcess cli;
        cli.start(QStringLiteral(TARGOMAT_CLI_PATH),
                  {QStringLiteral("generate"), QStringLiteral("--app-dir"), f.directory.path()});
        // False also when the tool could not be started, so the exit code below is that of a
        // finished run.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const QByteArray expected = cli.readAllStandardOutput();
        // Two empty pages would compare equal.
        QVERIFY(!expected.isEmpty());

        const std::string bytes = clipboardBytes();
        QCOMPARE(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), expected);
        QCOMPARE(f.form->generatedHtml(), bytes);
        // The plain text says the same in Unicode, so it pastes right anywhere.
        QCOMPARE(QGuiApplication::clipboard()->text(), toQString(bytes));
        // The expected side above went through toQString() itself; this literal checks the
        // decoding on its own.
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("„Żubr”")));
    }

    void generatorMessagesUseItsCaptions() {
        FormFixture f;
        f.edit("accountNumberEdit")->setText(QStringLiteral("123"));
        f.click("generateButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        QVERIFY(!scripted_.messages[0].error);     // one OK button, no icon
        QVERIFY(!f.form->generatedHtml().empty()); // the page is made all the same

        // Emptied so that the count below belongs to the second click alone.
        scripted_.messages.clear();
        const std::string before = f.form->generatedHtml();
        // Takes the place of the page the first click copied; a refused page that still reached
        // the clipboard would overwrite it.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        f.edit("mainHeaderEdit")->clear();
        f.click("generateButton");
        // The account number is still "123", so a count of one also shows that the empty header is
        // reported alone.
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].text,
                 QStringLiteral("Pole \"Nagłówek główny\" nie może być puste!"));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QCOMPARE(f.form->generatedHtml(), before);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    void previewWritesThePageAndOpensIt() {
        FormFixture f;
        writeBytes(f.file("schowek.dk"), richSnapshot());
        f.click("restoreSnapshotButton");
        f.click("previewButton");
        const std::filesystem::path preview = f.file("podglad.html");
        // Preview generates the page as well: the file, the clipboard and generatedHtml() hold the
        // same bytes.
        QCOMPARE(readBytes(preview), clipboardBytes());
        QCOMPARE(readBytes(preview), f.form->generatedHtml());
        const QString shown = QString::fromStdU16String(preview.u16string());
        // Polled, because the opener is a matter of its own and may record the path after the
        // click has returned.
        QTRY_COMPARE(opener_->opened(), QStringList{shown});
        QCOMPARE(f.form->statusText(),
                 QStringLiteral("Podgląd zapisano w %1; otwiera się przeglądarka.").arg(shown));
        QVERIFY(scripted_.messages.empty());
    }

    // An opener that fails, one that cannot be found: a "Błąd" box names the file, and so does
    // the status line.
    void previewWithoutABrowserSaysSo() {
        for (const bool found : {true, false}) {
            FormFixture f;
            // The working opener goes first, and PATH is read only after that, so the value put
            // back below is the one without it.
            opener_.reset();
            std::optional<targomat::testing::FakeOpener> failing;
            const QByteArray path = qgetenv("PATH");
            if (found)
                failing.emplace(3);
            else
                qputenv("PATH", "/nonexistent");
            f.click("previewButton");
            QTRY_COMPARE(scripted_.messages.size(), std::size_t{1});
            // Put back only once the box has come, so the search for an opener runs wholly under
            // the changed PATH.
            qputenv("PATH", path);
            const QString shown = QDir::toNativeSeparators(
                QString::fromStdU16String(f.file("podglad.html").u16string()));
            QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
            QVERIFY2(scripted_.messages[0].text.contains(shown),
                     qPrintable(scripted_.messages[0].text));
            QCOMPARE(f.form->statusText(),
                     QStringLiteral("Nie udało się otworzyć przeglądarki; plik: %1").arg(shown));
            // cleanup() runs once per test, not per pass; without this the second pass would count
            // two boxes.
            scripted_.clear();
        }
    }

    void previewOfARefusedPageWritesThePreviousOne() {
        FormFixture f;
        // No page has been made yet, so the "previous" one is empty: the file is created with 0
        // bytes and is opened all the same.
        f.edit("mainHeaderEdit")->clear();
        f.click("previewButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QVERIFY(std::filesystem::exists(f.file("podglad.html")));
        QCOMPARE(std::filesystem::file_size(f.file("podglad.html")), 0u);
        QTRY_COMPARE(opener_->opened().size(), 1);

        f.edit("mainHeaderEdit")->setText(QStringLiteral("Nagłówek"));
        f.click("generateButton");
        // Now there is a page to fall back on, and the refused preview must write exactly this
        // one.
        const std::string page = f.form->generatedHtml();
        f.edit("mainHeaderEdit")->clear();
        f.click("previewButton");
        QCOMPARE(readBytes(f.file("podglad.html")), page);
    }

    void previewThatCannotBeWrittenIsReported() {
        FormFixture f;
        // A directory of that name cannot be written as a file, even by root, whom read-only
        // permissions would not stop.
        std::filesystem::create_directory(f.file("podglad.html"));
        f.click("previewButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].error);
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("podglad.html")));
        QVERIFY(opener_->opened().isEmpty());
    }

    // Another user's link at podglad.html in a folder everyone may write: a "Błąd" box, the file
    // the link points to untouched, no browser.
    void previewThroughAnotherUsersLinkIsRefused() {
#ifdef _WIN32
        QSKIP("links of other users are a POSIX matter");
#else
        if (::geteuid() != 0)
            QSKIP("only root can plant links of other users");
        FormFixture f;
        // Writable by everyone with the sticky bit set, as /tmp usually is.
        std::filesystem::permissions(f.path(), std::filesystem::perms(01777));
        QTemporaryDir elsewhere;
        const std::filesystem::path victim =
            std::filesystem::path(elsewhere.path().toStdU16String()) / "victim.txt";
        writeBytes(victim, "victim");
        std::filesystem::create_symlink(victim, f.file("podglad.html"));
        // lchown() changes the owner of the link itself; chown() would follow it and give away
        // victim.txt.
        QCOMPARE(::lchown(f.file("podglad.html").c_str(), 4242, 4242), 0);
        f.click("previewButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].text.contains(
            QStringLiteral("dowiązanie symboliczne innego użytkownika")));
        QCOMPARE(readBytes(victim), std::string("victim"));
        // symlink_status() does not follow the link, so this shows that it was not replaced by a
        // regular file either.
        QVERIFY(
            std::filesystem::is_symlink(std::filesystem::symlink_status(f.file("podglad.html"))));
        QVERIFY(opener_->opened().isEmpty());
#endif
    }

    // Running out of memory inside a command: a "Błąd" box, the form as it was, the program on.
    void outOfMemoryEndsTheCommandWithABox() {
        // The import command asks for a file name first, so the exception rises from within the
        // running command.
        struct NoMemory : targomat::testing::ScriptedInteraction {
            QString openFileName(QWidget*, const QString&) override { throw std::bad_alloc(); }
        } noMemory;
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Wpisany nagłówek"));
        {
            // While the scope lasts, boxes go to noMemory.messages; after the brace scripted_
            // answers again, which the preview at the end relies on.
            const targomat::testing::InteractionScope scope(&noMemory);
            f.click("importProjectDataButton");
        }
        QCOMPARE(noMemory.messages.size(), 1u);
        QCOMPARE(noMemory.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(noMemory.messages[0].error);
        QVERIFY(noMemory.messages[0].text.contains(QStringLiteral("pamięci")));
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Wpisany nagłówek"));
        // The next command runs as usual.
        f.click("previewButton");
        QVERIFY(f.form->generatedHtml().find("Wpisany") != std::string::npos);
    }

private:
    // Installed for the test object's life: no test reaches a real dialog by mistake.
    ScriptedScope scripted_;
    // Optional, so that a test can drop the working opener and put a failing one in its place.
    std::optional<targomat::testing::FakeOpener> opener_;
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(DesignerDialogOutputTest)
#include "tst_designerdialog_output.moc"
