// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/TextEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::ScriptedScope;
using targomat::testing::writeBytes;

namespace {

void focus(QWidget* widget) {
    QVERIFY(widget->window()->isActiveWindow());
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

void keys(QWidget* widget, const QString& text) {
    focus(widget);
    QTest::keyClicks(widget, text);
}

void undoKey(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
}

void redoKey(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

QAction* action(const FormFixture& f, const char* name) {
    auto* found = f.form->findChild<QAction*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no action %s", name);
    return found;
}

QString qPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

QString description(const FormFixture& f) {
    return f.multiLine(QStringLiteral("descriptionEdit"))->toPlainText();
}

} // namespace

// The main form's safety net and its files: the kept form of the last close, the recovery
// snapshot, the form files of "Plik", the undo of "Edycja", the helpers' focus and the status
// line of the commands.
class DesignerDialogFilesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { scripted_.clear(); }

    // Closed twice after a restart without a change, the first run's form is still restorable;
    // a run that changes it keeps the one before in przedostatni.dk.
    void theKeptFormSurvivesClosingTwice() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QVERIFY(f.form->statusText().isEmpty()); // nothing kept yet
        keys(f.edit("mainHeaderEdit"), QStringLiteral(" - pierwszy"));
        f.form->close();
        const std::string first = readBytes(f.file(files::LastClose));
        QVERIFY(first.find("pierwszy") != std::string::npos);

        for (int restart = 0; restart < 2; ++restart) {
            f.start();
            QVERIFY(targomat::testing::readyForKeys(f.form.get()));
            QCOMPARE(f.form->statusText(),
                     QStringLiteral("Formularz z ostatniego zamknięcia: Opcje → Przywróć…"));
            f.form->close();
            QCOMPARE(readBytes(f.file(files::LastClose)), first);
        }

        f.start();
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        f.edit("mainHeaderEdit")->setText(QStringLiteral("drugi"));
        f.form->close();
        QCOMPARE(readBytes(f.file(files::PreviousClose)), first);
        f.start();
        action(f, "restorePreviousCloseAction")->trigger();
        QVERIFY(f.edit("mainHeaderEdit")->text().endsWith(QStringLiteral("pierwszy")));
        QCOMPARE(f.form->statusText(), QStringLiteral("Przywrócono formularz z przedostatni.dk."));
        QVERIFY(scripted_.messages.empty());
    }

    // What is typed reaches the recovery snapshot a few seconds later, with no close at all.
    void aChangeReachesTheRecoverySnapshotAfterAPause() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        keys(f.multiLine("descriptionEdit"), QStringLiteral("Rower bez "));
        f.multiLine("descriptionEdit")->insertPlainText(QStringLiteral("zamknięcia"));
        const std::string typed = utf8ToCp1250("Rower bez zamknięcia");
        QTRY_VERIFY_WITH_TIMEOUT(
            readBytes(f.file(files::LastClose)).find(typed) != std::string::npos, 15000);
        f.choose("bannerCombo", 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                AuctionProject kept = startupProject();
                parseSnapshot(readBytes(f.file(files::LastClose)), kept);
                return kept.banner == 2;
            }(),
            15000);
        QVERIFY(scripted_.messages.empty());
    }

    // Save as, new, open and the recent list, with Polish names; the title names the file and
    // marks unsaved changes; a read-only target is refused and changes nothing; the saved file is
    // a snapshot the command-line tool reads.
    void fileMenuRoundTrip() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Targomat"));
        const std::filesystem::path bike = f.path() / u8"rower górski.dk";
        const std::filesystem::path lamp = f.path() / u8"lampa żółta.dk";
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower górski"));
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("Łańcuch\nnowy"));
        QVERIFY(f.form->hasUnsavedChanges());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Bez nazwy* – Targomat"));

        scripted_.saveAnswers.push_back(qPath(bike));
        action(f, "saveFormAsAction")->trigger();
        QCOMPARE(scripted_.filters, QStringList{QStringLiteral("Formularz Targomat (*.dk)")});
        QCOMPARE(readBytes(bike), buildSnapshot(f.form->project()));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk – Targomat"));
        QCOMPARE(
            f.form->statusText(),
            QStringLiteral("Zapisano formularz w %1.").arg(QDir::toNativeSeparators(qPath(bike))));

        keys(f.edit("phoneEdit"), QStringLiteral("600"));
        QVERIFY(f.form->hasUnsavedChanges());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk* – Targomat"));
        // "Nowy" over unsaved changes asks first; "Anuluj" keeps the form, "Nie zapisuj" still
        // keeps it in the recovery snapshot.
        action(f, "newFormAction")->trigger();
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].text,
                 QStringLiteral("Zapisać zmiany formularza „rower górski.dk” przed utworzeniem "
                                "nowego?"));
        QCOMPARE(f.edit("phoneEdit")->text(), QStringLiteral("600"));
        scripted_.clear();
        scripted_.choices.push_back(1);
        action(f, "newFormAction")->trigger();
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        scripted_.clear();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Targomat"));
        AuctionProject kept = startupProject();
        parseSnapshot(readBytes(f.file(files::LastClose)), kept);
        QCOMPARE(kept.phone, std::string("600"));
        QVERIFY(f.form->statusText().contains(QStringLiteral("ostatni.dk")));

        f.edit("mainHeaderEdit")->setText(QStringLiteral("Lampa"));
        scripted_.saveAnswers.push_back(qPath(lamp));
        action(f, "saveFormAsAction")->trigger();
        scripted_.openAnswers.push_back(qPath(bike));
        action(f, "openFormAction")->trigger();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Rower górski"));
        QCOMPARE(description(f), QStringLiteral("Łańcuch\nnowy"));
        QCOMPARE(f.edit("phoneEdit")->text(), QString()); // not the unsaved 600
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk – Targomat"));

        // The recent list, newest first; an entry opens its file.
        auto* recent = f.form->findChild<QMenu*>(QStringLiteral("recentFilesMenu"));
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions()[0]->text(), QStringLiteral("&1 rower górski.dk"));
        QCOMPARE(recent->actions()[1]->text(), QStringLiteral("&2 lampa żółta.dk"));
        recent->actions()[1]->trigger();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Lampa"));
        f.start(); // the list lives in its file
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        recent = f.form->findChild<QMenu*>(QStringLiteral("recentFilesMenu"));
        QCOMPARE(recent->actions()[0]->text(), QStringLiteral("&1 lampa żółta.dk"));

        // "Zapisz" writes the current file; a read-only one is refused and stays as it was.
        recent->actions()[1]->trigger();
        keys(f.edit("phoneEdit"), QStringLiteral("700"));
        std::filesystem::permissions(bike, std::filesystem::perms::owner_read);
        const std::string before = readBytes(bike);
        action(f, "saveFormAction")->trigger();
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QCOMPARE(readBytes(bike), before);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk* – Targomat"));
        std::filesystem::permissions(bike, std::filesystem::perms::owner_all);
        action(f, "saveFormAction")->trigger();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk – Targomat"));

        // A recent file that is gone is reported and leaves the list.
        std::filesystem::remove(lamp);
        scripted_.clear();
        recent->actions()[1]->trigger();
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(recent->actions().size(), 1);

#ifdef TARGOMAT_CLI_PATH
        QProcess cli;
        cli.start(QStringLiteral(TARGOMAT_CLI_PATH),
                  {QStringLiteral("generate"), QStringLiteral("--app-dir"), qPath(f.path()),
                   QStringLiteral("--snapshot"), qPath(bike), QStringLiteral("--utf8")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput()).contains(QStringLiteral("Łańcuch")));
#endif
    }

    // A form restored from ostatni.dk keeps the file it came from, and Ctrl+S saves over it.
    void aRestoredFormKeepsItsFile() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const std::filesystem::path bike = f.path() / u8"rower górski.dk";
        scripted_.saveAnswers.push_back(qPath(bike));
        action(f, "saveFormAsAction")->trigger();
        keys(f.edit("phoneEdit"), QStringLiteral("600"));
        f.form->close();

        f.start();
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        action(f, "restoreLastCloseAction")->trigger();
        QCOMPARE(f.edit("phoneEdit")->text(), QStringLiteral("600"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk* – Targomat"));
        focus(f.edit("phoneEdit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk – Targomat"));
        AuctionProject saved = startupProject();
        parseSnapshot(readBytes(bike), saved);
        QCOMPARE(saved.phone, std::string("600"));
        QVERIFY(scripted_.messages.empty());
    }

    // A close that cannot keep the form leaves the window open ("Anuluj") and offers "Zapisz
    // jako..."; after that save, or "Zamknij bez zapisu", it closes.
    void aCloseThatCannotKeepTheFormStaysOpen() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        std::filesystem::create_directory(f.file(files::LastClose)); // nothing can be written
        keys(f.edit("phoneEdit"), QStringLiteral("600"));
        f.form->close();
        QVERIFY(f.form->isVisible());
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));

        const std::filesystem::path elsewhere = f.path() / "gdzie indziej.dk";
        scripted_.choices = {0};
        scripted_.saveAnswers.push_back(qPath(elsewhere));
        f.form->close();
        QVERIFY(!f.form->isVisible());
        AuctionProject saved = startupProject();
        parseSnapshot(readBytes(elsewhere), saved);
        QCOMPARE(saved.phone, std::string("600"));

        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        keys(f.edit("phoneEdit"), QStringLiteral("7"));
        scripted_.choices = {1};
        f.form->close();
        QVERIFY(!f.form->isVisible());
    }

    // One history for the whole form: a scheme, a helper and typing are undone in turn and done
    // again; Ctrl+Z in a box with its own undo stays the box's.
    void undoAndRedoCoverTheWholeForm() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const QString colour = f.label("backgroundColorLabel")->text();
        f.choose("schemeCombo", 3);
        const QString schemeColour = f.label("backgroundColorLabel")->text();
        QVERIFY(schemeColour != colour);
        f.click("alignCenterButton");
        keys(f.edit("mainHeaderEdit"), QStringLiteral(" nowy"));
        const QString typed = f.edit("mainHeaderEdit")->text();

        // The header box has its own undo: Ctrl+Z there takes the typing back first.
        undoKey(f.edit("mainHeaderEdit"));
        QVERIFY(f.edit("mainHeaderEdit")->text() != typed);
        redoKey(f.edit("mainHeaderEdit"));
        QCOMPARE(f.edit("mainHeaderEdit")->text(), typed);

        // From a box without undo of its own, the keys reach the form's history.
        QLineEdit* phone = f.edit("phoneEdit");
        focus(phone);
        undoKey(phone);
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny"));
        QCOMPARE(description(f), QStringLiteral("<p align=\"center\">"));
        undoKey(phone);
        QCOMPARE(description(f), QString());
        QCOMPARE(f.label("backgroundColorLabel")->text(), schemeColour);
        undoKey(phone);
        QCOMPARE(f.label("backgroundColorLabel")->text(), colour);
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 0);
        QCOMPARE(f.form->statusText(), QStringLiteral("Cofnięto zmianę formularza."));
        action(f, "undoAction")->trigger();
        QCOMPARE(f.form->statusText(), QStringLiteral("Nie ma nic do cofnięcia."));

        for (int i = 0; i < 3; ++i)
            redoKey(phone);
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 3);
        QCOMPARE(f.label("backgroundColorLabel")->text(), schemeColour);
        QCOMPARE(description(f), QStringLiteral("<p align=\"center\">"));
        QCOMPARE(f.edit("mainHeaderEdit")->text(), typed);
        QVERIFY(!f.form->hasUnsavedChanges() || f.form->windowTitle().contains(u'*'));
        f.click("generateButton");
        QVERIFY(f.form->generatedHtml().find(fromQString(typed)) != std::string::npos);
        QVERIFY(scripted_.messages.empty());
    }

    // After a helper the typing lands in the description, behind the piece, and one Ctrl+Z in
    // the description takes back only the piece.
    void helpersGiveTheFocusBackAndUndoAlone() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QPlainTextEdit* box = f.multiLine("descriptionEdit");
        keys(box, QStringLiteral("abc"));
        f.click("lineBreakButton");
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("def"));
        QCOMPARE(description(f), QStringLiteral("abc<br>def"));
        undoKey(box);
        QCOMPARE(description(f), QStringLiteral("abc<br>"));
        undoKey(box);
        QCOMPARE(description(f), QStringLiteral("abc"));
        // Space on the focus no longer presses the helper again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(description(f), QStringLiteral("abc "));

        for (const char* helper : {"alignLeftButton", "descriptionTextColorButton"}) {
            DialogDriver driver;
            if (std::string_view(helper) == "descriptionTextColorButton")
                driver.onShown<QDialog>([](QDialog* d) { d->reject(); });
            focus(f.edit("phoneEdit"));
            f.click(helper);
            QVERIFY(driver.finished());
            // A window manager activates the form again once the palette is gone; the test
            // platform leaves that to the test.
            QVERIFY(targomat::testing::readyForKeys(f.form.get()));
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QCOMPARE(box->textCursor().position(), box->document()->characterCount() - 1);
        }
    }

    // Every command says what it did.
    void commandsReportOnTheStatusLine() {
        FormFixture f;
        const QString data = qPath(f.path() / u8"dane wysyłki.txt");
        scripted_.saveAnswers.push_back(data);
        f.click("saveProjectDataButton");
        QCOMPARE(f.form->statusText(), QStringLiteral("Zapisano dane kontaktowe i wysyłkę w %1.")
                                           .arg(QDir::toNativeSeparators(data)));
        scripted_.openAnswers.push_back(data);
        f.click("importProjectDataButton");
        QCOMPARE(f.form->statusText(), QStringLiteral("Wczytano dane kontaktowe i wysyłkę z %1.")
                                           .arg(QDir::toNativeSeparators(data)));

        writeBytes(f.file(files::Snapshot), "");
        f.click("restoreSnapshotButton");
        QCOMPARE(f.form->statusText(),
                 QStringLiteral("Plik schowek.dk jest pusty; formularz bez zmian."));

        // Built-in pictures without the address of their folder, and the Flash banners.
        f.choose("backgroundImageCombo", 3);
        QCOMPARE(f.form->statusText(),
                 QStringLiteral("Obraz tła się nie pokaże: adres strony z obiektami jest pusty "
                                "(Opcje → Adresy stron z obiektami...)."));
        f.choose("bannerCombo", 2);
        QVERIFY(f.form->statusText().startsWith(QStringLiteral("Banner się nie pokaże")));
        QVERIFY(f.form->statusText().contains(QStringLiteral("Flash")));
        QVERIFY(scripted_.messages.empty());
        QCOMPARE(action(f, "objectAddressesAction")->text(),
                 QStringLiteral("A&dresy stron z obiektami..."));
    }

    // A 26-digit account number written in its groups is shown whole, at 9 and at 11 points.
    void accountBoxShowsAWholeNumber() {
        for (const int points : {9, 11}) {
            const QFont before = QApplication::font();
            QFont font = before;
            font.setPointSize(points);
            QApplication::setFont(font);
            FormFixture f;
            QVERIFY(targomat::testing::readyForKeys(f.form.get()));
            QLineEdit* account = f.edit("accountNumberEdit");
            account->setText(QStringLiteral("12 3456 7890 1234 5678 9012 3456"));
            account->setCursorPosition(0);
            QStyleOptionFrame option;
            option.initFrom(account);
            const QRect shown =
                account->style()->subElementRect(QStyle::SE_LineEditContents, &option, account);
            QApplication::setFont(before);
            QVERIFY2(account->fontMetrics().horizontalAdvance(account->text()) <
                         shown.width() - account->textMargins().left() -
                             account->textMargins().right(),
                     qPrintable(QString::number(points)));
        }
    }

    // Escape in the text editor drops collected text only after a "Tak".
    void textEditorAsksBeforeEscapeDropsItsText() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        scripted_.answers = {false, true};
        DialogDriver driver;
        driver.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            QTRY_VERIFY(d->isActiveWindow());
            d->findChild<QPushButton*>(QStringLiteral("lineBreakButton"))->click();
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, Qt::Key_Escape);
            QVERIFY(d->isVisible()); // "Nie": still open
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        f.click("textEditorButton");
        QVERIFY(driver.finished());
        QCOMPARE(scripted_.questions.size(), 2);
        QCOMPARE(description(f), QString());
    }

    // "Nowe tłumaczenie...": the form copied beside the offer's file under the language's name,
    // linked to it; the title names the language; a second language made from the translation
    // belongs to the same offer file.
    void aTranslationIsACopyBesideTheOfferFileAndTheTitleNamesItsLanguage() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const std::filesystem::path bike = f.path() / u8"rower górski.dk";
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower górski"));
        // Not in a file yet: it is saved first.
        scripted_.confirmAnswers.push_back(true);
        scripted_.saveAnswers.push_back(qPath(bike));
        scripted_.choices.push_back(0);
        action(f, "newTranslationAction")->trigger();
        const std::filesystem::path czech = f.path() / u8"rower górski (cs-CZ).dk";
        QCOMPARE(readBytes(czech), readBytes(bike));
        QCOMPARE(f.form->windowTitle(),
                 QStringLiteral("rower górski (cs-CZ).dk – tłumaczenie cs-CZ (allegro.cz) – "
                                "Targomat"));
        QVERIFY(f.form->statusText().startsWith(QStringLiteral("Utworzono tłumaczenie cs-CZ")));
        QCOMPARE(scripted_.messages.back().text,
                 QStringLiteral("Na którą stronę Allegro tłumaczysz ofertę „rower górski.dk”? "
                                "Allegro pokaże tam Twoje tłumaczenie zamiast maszynowego."));

        keys(f.edit("mainHeaderEdit"), QStringLiteral(" - Horsky bicykl"));
        QVERIFY(f.form->hasUnsavedChanges());
        QCOMPARE(f.form->windowTitle(),
                 QStringLiteral("rower górski (cs-CZ).dk* – tłumaczenie cs-CZ (allegro.cz) – "
                                "Targomat"));
        scripted_.clear();
        scripted_.choices = {2, 0}; // Hungarian, after saving the Czech text
        action(f, "newTranslationAction")->trigger();
        const std::filesystem::path hungarian = f.path() / u8"rower górski (hu-HU).dk";
        QVERIFY(std::filesystem::exists(hungarian));
        QVERIFY(readBytes(czech).find("Horsky bicykl") != std::string::npos);
        QCOMPARE(readBytes(f.path() / "tlumaczenia.txt"),
                 std::string("rower górski.dk\tcs-CZ\trower górski (cs-CZ).dk\n"
                             "rower górski.dk\thu-HU\trower górski (hu-HU).dk\n"));
        QVERIFY(f.form->windowTitle().contains(QStringLiteral("tłumaczenie hu-HU (allegro.hu)")));

        // The offer's own file has no language; an existing translation is opened, not copied.
        f.form->openFormFile(bike);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("rower górski.dk – Targomat"));
        scripted_.clear();
        scripted_.choices.push_back(0);
        scripted_.confirmAnswers.push_back(true);
        action(f, "newTranslationAction")->trigger();
        QVERIFY(f.edit("mainHeaderEdit")->text().endsWith(QStringLiteral("Horsky bicykl")));
        QVERIFY(f.form->windowTitle().startsWith(QStringLiteral("rower górski (cs-CZ).dk – ")));
    }

private:
    ScriptedScope scripted_;
};

QTEST_MAIN(DesignerDialogFilesTest)
#include "tst_designerdialog_files.moc"
