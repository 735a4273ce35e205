// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/RunState.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/app/DesignerApp.h"
#include "ui/common/Interaction.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"
#include "ui/dialogs/KeywordsDialog.h"
#include "ui/dialogs/LinkDialog.h"
#include "ui/dialogs/ObjectAddressesDialog.h"
#include "ui/dialogs/RightClickTextDialog.h"
#include "ui/dialogs/SellerIdDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

using namespace targomat;
using targomat::testing::control;
using targomat::testing::DialogDriver;
using targomat::testing::InteractionScope;
using targomat::testing::ScriptedScope;

namespace {

// Opens the program's small dialogs and checks what they return, show, store and say. A step
// written as a lambda is handed to a DialogDriver before the blocking modal call; it works the
// widgets by object name, closes the dialog, and passes what it saw out through captured locals
// that are checked afterwards. Dialogs backed by files get a RunState started in a temporary
// folder, and storing() turns its save calls into the callback that decides whether the dialog may
// close. Messages land in a scripted recorder, except in the tests that open Qt's real file
// dialogs and message boxes. The last tests compare texts, button order, captions and accessible
// names across the dialogs.
QLineEdit* edit(QWidget* dialog, const char* name) {
    return control<QLineEdit>(dialog, name);
}
void click(QWidget* dialog, const char* button) {
    control<QPushButton>(dialog, button)->click();
}
void pressEscape(QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// A file that cannot be opened gives nullopt, not an empty string, so comparing the result with
// std::string() passes only for a file that exists and is empty. Binary mode keeps "\r\n" as the
// two bytes the tests count on.
std::optional<std::string> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already read the file. Existing content is replaced, and binary mode keeps "\n" from
// becoming "\r\n" on Windows.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A style that asks button boxes for one platform's order of buttons.
class ButtonOrderStyle : public QProxyStyle {
public:
    // With no base style given, QProxyStyle wraps the application's default one, so the look stays
    // the same and only the button order differs.
    explicit ButtonOrderStyle(QDialogButtonBox::ButtonLayout order) : order_(order) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // QDialogButtonBox asks its style for this hint when it lays out its buttons and reads the
        // answer as a ButtonLayout value. Other hints have to go on to the wrapped style, or sizes
        // and spacing would change as well.
        if (hint == SH_DialogButtonLayout)
            return order_;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout order_;
};

// Runs `dialog` (anything with run()) with the steps of `step` on it; the driver's verdict too.
template <class Dialog, class Step>
bool runWith(Dialog& dialog, Step step, bool* driven = nullptr) {
    DialogDriver driver;
    // The step must be registered before run(), which blocks until the dialog closes. For the same
    // reason the step itself has to end by confirming or cancelling.
    driver.onShown<Dialog>(step);
    const bool confirmed = dialog.run();
    if (driven)
        *driven = driver.finished();
    return confirmed;
}

// Drives the dialog's modal run `run` (a call of its run(value, confirm)) with `step`.
template <class Dialog, class Step, class Run> auto driveWith(Step step, Run run, bool* driven) {
    // Does the same as runWith() for dialogs whose run() takes arguments: the caller wraps that
    // call in `run`. The result keeps its own type, so an optional comes back empty when the
    // dialog was cancelled and can be tested like a bool.
    DialogDriver driver;
    driver.onShown<Dialog>(step);
    auto result = run();
    *driven = driver.finished();
    // The verdict is read after run() has returned, because only then has the step had its chance.
    // Tests check it so that a step that never ran cannot pass as a quiet cancel.
    return result;
}

// Confirms as the main form does: the run state stores the value, a failure is shown over the
// dialog and keeps it open.
template <class Value, class Save> Confirm<Value> storing(QWidget* dialog, Save save) {
    // The callback copies `save`, but the `save` lambdas in the helpers below hold the RunState by
    // reference, so that object must outlive the dialog's run.
    return [dialog, save](const Value& value) {
        const FileStatus status = save(value);
        // Called for successful saves too; the tests that save without trouble expect no message
        // from it. The returned false is what keeps the dialog open after a failure.
        showFileError(dialog, status);
        return status.ok();
    };
}

// A run in `directory`; its start-up's file errors are not the tests' business.
RunState startedIn(const std::filesystem::path& directory) {
    // The status of start() is dropped on purpose, since some tests start in a folder that does
    // not exist and still need the object to provoke later failures.
    RunState run;
    (void)run.start(directory);
    return run;
}

// Opens the keywords dialog as the form does: the list read from its file, saved on confirming.
std::optional<std::vector<std::string>> runKeywords(KeywordsDialog& dialog, RunState& run) {
    std::vector<std::string> entries;
    // The dialog opens even when reading fails, after the error has been shown. A run in a missing
    // folder that is then confirmed therefore gives two messages, one from here and one from
    // storing().
    showFileError(&dialog, run.readKeywordList(entries));
    return dialog.run(entries,
                      storing<std::vector<std::string>>(&dialog, [&run](const auto& edited) {
                          return run.saveKeywordList(edited);
                      }));
}

// The starting text comes from the RunState's memory and not from a fresh read of the file, so
// opening again after a save also checks that the saved text was taken over there.
std::optional<std::string> runRightClick(RightClickTextDialog& dialog, RunState& run) {
    return dialog.run(run.rightClickText(),
                      storing<std::string>(&dialog, [&run](const std::string& text) {
                          return run.saveRightClickText(text);
                      }));
}

// The number to show is the caller's and need not match what is stored. The tests pass 77 while
// the run still holds 0, which tells a number merely shown from one saved.
std::optional<std::int32_t> runSellerId(SellerIdDialog& dialog, RunState& run, std::int32_t shown) {
    return dialog.run(shown, storing<std::int32_t>(&dialog, [&run](std::int32_t id) {
                          return run.saveSellerId(id);
                      }));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, and init() and cleanup() surround each row, so rows do not share files or
// messages.
class SmallDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // A new folder is made for each test and each data row. Files such as the keyword list are
        // expected to be absent until a test writes them, so leftovers from an earlier row would
        // break the checks.
        directory_.emplace();
        QVERIFY(directory_->isValid());
        appDirectory_ = std::filesystem::path(directory_->path().toStdString());
    }
    // Qt Test calls this after a failed test as well. Clearing the messages lets the next test
    // count from zero, and resetting the optional deletes the folder with what was written in it.
    void cleanup() {
        scripted_.clear();
        directory_.reset();
    }

    // --- link dialog -------------------------------------------------------------------------

    void linkRefusesMissingEntries_data() {
        // The column names and types must match the QFETCH calls of the test, which look them up
        // by name while it runs. Each row below leaves at least one of the two entries empty.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::newRow("no address") << QStringLiteral("Tytuł") << QString();
        QTest::newRow("no title") << QString() << QStringLiteral("http://a.pl");
        QTest::newRow("nothing") << QString() << QString();
    }
    void linkRefusesMissingEntries() {
        QFETCH(QString, title);
        QFETCH(QString, address);
        LinkDialog dialog;
        QString titleAfter;
        bool stayedOpen = false;
        // The refused press must not end the run, so the step closes the dialog with the cancel
        // button and the run as a whole returns false.
        QVERIFY(!runWith(dialog, [&](LinkDialog* d) {
            edit(d, "linkTitleEdit")->setText(title);
            edit(d, "linkAddressEdit")->setText(address);
            click(d, "addButton");
            // click() runs the button's handlers before it returns, so visibility read at this
            // point tells whether the press closed the dialog.
            stayedOpen = d->isVisible();
            // Read after the refusal, to show that a half-filled form keeps what was typed.
            titleAfter = edit(d, "linkTitleEdit")->text();
            click(d, "cancelButton");
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(titleAfter, title);
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Podaj tekst i adres linku."));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
    }

    void linkEscapesTheTitleOnlyAndResetsOnOpening() {
        LinkDialog dialog;
        QVERIFY(runWith(dialog, [](LinkDialog* d) {
            edit(d, "linkTitleEdit")->setText(QStringLiteral("Mój \"super\" sklep"));
            // The address carries quotes as well, so the checks below can tell escaping of the
            // title from escaping of both: its quotes must come back unchanged, while those of the
            // title turn into &quot; in escapedTitle().
            edit(d, "linkAddressEdit")->setText(QStringLiteral("http://a.pl/?q=\"x\""));
            // Enter in an edit presses the dialog's default button, so this confirms without a
            // click.
            QTest::keyClick(edit(d, "linkAddressEdit"), Qt::Key_Return);
        }));
        QCOMPARE(dialog.escapedTitle(), utf8ToCp1250("Mój &quot;super&quot; sklep"));
        // The plain title stays available next to the escaped one, with its quotes as typed.
        QCOMPARE(dialog.linkTitle(), utf8ToCp1250("Mój \"super\" sklep"));
        QCOMPARE(dialog.linkAddress(), std::string("http://a.pl/?q=\"x\""));
        QVERIFY(scripted_.messages.empty());

        // The starting value "unset" can only be replaced by the step, so finding empty strings
        // afterwards proves both that the step ran and that the second opening cleared the edits
        // left from the first.
        QString titleShown = QStringLiteral("unset"), addressShown = QStringLiteral("unset");
        QVERIFY(!runWith(dialog, [&](LinkDialog* d) {
            titleShown = edit(d, "linkTitleEdit")->text();
            addressShown = edit(d, "linkAddressEdit")->text();
            pressEscape(d);
        }));
        QCOMPARE(titleShown, QString());
        QCOMPARE(addressShown, QString());
    }

    // --- picture dialog ----------------------------------------------------------------------

    void imageKeepsTheAddressReadAtEveryPress() {
        ImageDialog dialog;
        // The first press is refused and leaves the dialog running, the second one confirms. That
        // is why exactly one message is expected although the run succeeds.
        QVERIFY(runWith(dialog, [](ImageDialog* d) {
            click(d, "addButton"); // empty: refused
            edit(d, "imageAddressEdit")->setText(QStringLiteral("http://a.pl/b.jpg"));
            click(d, "addButton");
        }));
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Podaj adres do obrazka."));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QCOMPARE(dialog.imageAddress(), std::string("http://a.pl/b.jpg"));

        // Editing then cancelling keeps the stored address, and the next opening shows it.
        QString shown;
        QVERIFY(!runWith(dialog, [&](ImageDialog* d) {
            shown = edit(d, "imageAddressEdit")->text();
            // Changing the edit alone does not touch the stored address; it is taken over when the
            // add button is pressed, and this step cancels instead.
            edit(d, "imageAddressEdit")->setText(QStringLiteral("inny.gif"));
            click(d, "cancelButton");
        }));
        QCOMPARE(shown, QStringLiteral("http://a.pl/b.jpg"));
        QCOMPARE(dialog.imageAddress(), std::string("http://a.pl/b.jpg"));

        // A refused press still reads the (empty) edit.
        QVERIFY(!runWith(dialog, [](ImageDialog* d) {
            edit(d, "imageAddressEdit")->clear();
            click(d, "addButton");
            click(d, "cancelButton");
        }));
        QCOMPARE(dialog.imageAddress(), std::string());
    }

    // --- keywords dialog ---------------------------------------------------------------------

    void keywordsEditAndConfirm() {
        const auto file = appDirectory_ / files::Keywords;
        // Mixed line endings on purpose. "\r\n" and a bare "\n" both end an entry, the blank line
        // in the middle counts as an empty entry, and the final "\n" starts no fourth one, so
        // three entries are expected: "żółw", "" and "dwa".
        writeBytes(file, utf8ToCp1250("żółw\r\n\r\ndwa\n"));
        RunState run = startedIn(appDirectory_);
        KeywordsDialog dialog;
        QStringList shown;
        bool driven = false;
        const auto confirmed = driveWith<KeywordsDialog>(
            [&](KeywordsDialog* d) {
                auto* list = control<QListWidget>(d, "keywordList");
                for (int row = 0; row < list->count(); ++row)
                    shown << list->item(row)->text();
                // Double click on the middle, empty entry removes it.
                list->setCurrentRow(1);
                // The signal is emitted directly instead of simulating the mouse. The row is made
                // current first, as a real double click would leave it.
                emit list->itemDoubleClicked(list->item(1));
                edit(d, "newWordEdit")->setText(QStringLiteral("dwa"));
                click(d, "addButton"); // a repeated word is added again
                QTest::keyClick(edit(d, "newWordEdit"), Qt::Key_Return); // Enter adds an empty one
                // Typed but not added, so it must be missing from the saved list and still stand
                // in the edit at the next opening. The Enter above could add an empty entry only
                // because adding a word clears the edit.
                edit(d, "newWordEdit")->setText(QStringLiteral("nie dodane"));
                click(d, "useKeywordsButton");
            },
            [&] { return runKeywords(dialog, run); }, &driven);
        QVERIFY(driven);
        QVERIFY(confirmed);
        QCOMPARE(shown, (QStringList{QStringLiteral("żółw"), QString(), QStringLiteral("dwa")}));
        // After the edits the list is "żółw", "dwa", "dwa" and "". Each entry is written with its
        // own "\r\n", whatever ending the file had before, so the empty last entry shows up as one
        // more bare "\r\n".
        QCOMPARE(fileBytes(file), utf8ToCp1250("żółw\r\ndwa\r\ndwa\r\n\r\n"));
        // A space follows each entry, the last one included. The third word's space and the one
        // after the empty entry make the two blanks at the end.
        QCOMPARE(joinKeywords(*confirmed), utf8ToCp1250("żółw dwa dwa  "));

        // The next opening shows the confirmed entries and the word left in the edit.
        QStringList again;
        QString word;
        QVERIFY(!driveWith<KeywordsDialog>(
            [&](KeywordsDialog* d) {
                auto* list = control<QListWidget>(d, "keywordList");
                for (int row = 0; row < list->count(); ++row)
                    again << list->item(row)->text();
                // The same dialog object is opened twice, which is how text left in the edit can
                // survive; a new dialog would start without it.
                word = edit(d, "newWordEdit")->text();
                pressEscape(d);
            },
            [&] { return runKeywords(dialog, run); }, &driven));
        QVERIFY(driven);
        QCOMPARE(again, (QStringList{QStringLiteral("żółw"), QStringLiteral("dwa"),
                                     QStringLiteral("dwa"), QString()}));
        QCOMPARE(word, QStringLiteral("nie dodane"));
    }

    void keywordsMissingFileIsCreatedAndEmptyListWritesEmptyFile() {
        const auto file = appDirectory_ / files::Keywords;
        RunState run = startedIn(appDirectory_);
        // Guards the later check: if start-up made the file, finding it while the dialog is open
        // would say nothing about the opening.
        QVERIFY(!std::filesystem::exists(file)); // start-up does not create it
        KeywordsDialog dialog;
        // Starts at -1 because 0 is the expected count and must come from the step.
        int entries = -1;
        bool existedWhileOpen = false;
        bool driven = false;
        const auto confirmed = driveWith<KeywordsDialog>(
            [&](KeywordsDialog* d) {
                entries = control<QListWidget>(d, "keywordList")->count();
                // Checked before the confirming click, so the file must come from the read on
                // opening and not from the save.
                existedWhileOpen = std::filesystem::exists(file);
                click(d, "useKeywordsButton");
            },
            [&] { return runKeywords(dialog, run); }, &driven);
        QVERIFY(driven);
        QVERIFY(confirmed);
        QCOMPARE(entries, 0);
        QVERIFY(existedWhileOpen);
        // An empty list is written as no bytes at all, without a lone line ending. fileBytes()
        // would give nullopt if the file were gone.
        QCOMPARE(fileBytes(file), std::string());
        QCOMPARE(joinKeywords(*confirmed), std::string());
        QVERIFY(scripted_.messages.empty());
    }

    void keywordsCancelWritesNothing() {
        const auto file = appDirectory_ / files::Keywords;
        writeBytes(file, "raz\r\ndwa\r\n");
        RunState run = startedIn(appDirectory_);
        KeywordsDialog dialog;
        bool driven = false;
        QVERIFY(!driveWith<KeywordsDialog>(
            [](KeywordsDialog* d) {
                auto* list = control<QListWidget>(d, "keywordList");
                list->setCurrentRow(0);
                emit list->itemDoubleClicked(list->item(0));
                click(d, "addButton");
                pressEscape(d);
            },
            [&] { return runKeywords(dialog, run); }, &driven));
        QVERIFY(driven);
        // The double click and the added entry changed only the dialog's list. The comparison is
        // by bytes, so even a rewrite with other line endings would be noticed.
        QCOMPARE(fileBytes(file), std::string("raz\r\ndwa\r\n"));
        int entries = 0;
        QVERIFY(!driveWith<KeywordsDialog>(
            [&](KeywordsDialog* d) {
                entries = control<QListWidget>(d, "keywordList")->count();
                d->reject();
            },
            [&] { return runKeywords(dialog, run); }, &driven));
        QCOMPARE(entries, 2);
    }

    void keywordsFileFailuresAreShown() {
        // The folder is never created, so both the read on opening and the save on confirming
        // fail.
        RunState run = startedIn(appDirectory_ / "missing");
        KeywordsDialog dialog;
        bool stayedOpen = false;
        bool driven = false;
        QVERIFY(!driveWith<KeywordsDialog>(
            [&](KeywordsDialog* d) {
                click(d, "useKeywordsButton");
                // The failed save makes the confirm callback return false, so the dialog must
                // still be visible here; the step then has to reject it to let the run end.
                stayedOpen = d->isVisible();
                d->reject();
            },
            [&] { return runKeywords(dialog, run); }, &driven));
        QVERIFY(stayedOpen);
        QCOMPARE(scripted_.messages.size(), std::size_t{2}); // opening, then confirming
        for (const auto& message : scripted_.messages) {
            QCOMPARE(message.title, QStringLiteral("Błąd"));
            QVERIFY(message.error);
            QVERIFY(!message.text.isEmpty());
        }
    }

    // --- right-click text dialog -------------------------------------------------------------

    void rightClickConfirmWritesTheFileExactly() {
        const auto file = appDirectory_ / files::RightClickText;
        writeBytes(file, utf8ToCp1250("stary"));
        RunState run = startedIn(appDirectory_);
        RightClickTextDialog dialog;
        QString shown;
        bool driven = false;
        const auto confirmed = driveWith<RightClickTextDialog>(
            [&](RightClickTextDialog* d) {
                shown = edit(d, "alertTextEdit")->text();
                edit(d, "alertTextEdit")->setText(QStringLiteral("Nie kopiuj zdjęć!"));
                click(d, "confirmButton");
            },
            [&] { return runRightClick(dialog, run); }, &driven);
        QVERIFY(driven);
        QCOMPARE(shown, QStringLiteral("stary"));
        // The returned text, the file and the run state must all agree after confirming. The file
        // holds just the text in Windows-1250, with no line ending added.
        QCOMPARE(confirmed, std::optional(utf8ToCp1250("Nie kopiuj zdjęć!")));
        QCOMPARE(fileBytes(file), utf8ToCp1250("Nie kopiuj zdjęć!"));
        QCOMPARE(run.rightClickText(), utf8ToCp1250("Nie kopiuj zdjęć!"));

        // Cancelled: neither the text nor the file changes.
        QVERIFY(!driveWith<RightClickTextDialog>(
            [](RightClickTextDialog* d) {
                edit(d, "alertTextEdit")->setText(QStringLiteral("inny"));
                pressEscape(d);
            },
            [&] { return runRightClick(dialog, run); }, &driven));
        QCOMPARE(run.rightClickText(), utf8ToCp1250("Nie kopiuj zdjęć!"));
        QCOMPARE(fileBytes(file), utf8ToCp1250("Nie kopiuj zdjęć!"));

        // An empty text is accepted.
        QVERIFY(driveWith<RightClickTextDialog>(
            [](RightClickTextDialog* d) {
                // An empty text is a real answer here: the optional that comes back holds an empty
                // string, and the check passes because it looks at whether there is a value, not
                // at its length.
                edit(d, "alertTextEdit")->clear();
                QTest::keyClick(edit(d, "alertTextEdit"), Qt::Key_Return);
            },
            [&] { return runRightClick(dialog, run); }, &driven));
        QCOMPARE(run.rightClickText(), std::string());
        // The file has to exist with no bytes in it, which fileBytes() tells apart from a deleted
        // file.
        QCOMPARE(fileBytes(file), std::string());
    }

    void rightClickWriteFailureKeepsTheDialogOpen() {
        // A folder name outside Windows-1250: the message must still name it exactly.
        RunState run = startedIn(appDirectory_ / std::filesystem::path(u8"brak 日本"));
        scripted_.clear(); // start-up's own errors are the window's to show
        // Taken after start-up, whatever that left in place, because the point is that a failed
        // save leaves the text in memory as it was.
        const std::string before = run.rightClickText();
        RightClickTextDialog dialog;
        bool stayedOpen = false;
        bool driven = false;
        QVERIFY(!driveWith<RightClickTextDialog>(
            [&](RightClickTextDialog* d) {
                edit(d, "alertTextEdit")->setText(QStringLiteral("nowy"));
                click(d, "confirmButton");
                stayedOpen = d->isVisible();
                d->reject();
            },
            [&] { return runRightClick(dialog, run); }, &driven));
        QVERIFY(stayedOpen);
        QCOMPARE(run.rightClickText(), before);
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        // Only the end of the path is compared, since the temporary folder's own name differs from
        // run to run. The separators are converted because the message shows the path in the
        // platform's form.
        QVERIFY(scripted_.messages[0].text.contains(
            QDir::toNativeSeparators(QStringLiteral("brak 日本/blokada.dk"))));
    }

    // --- object addresses dialog -------------------------------------------------------------

    void objectAddressesCancelKeepsOldValues() {
        ObjectAddressesDialog dialog;
        // Three different addresses, so that two fields swapped between the settings and the edits
        // would show.
        const GeneratorSettings old{"http://a.pl/", "http://a.pl/b.swf", "http://a.pl/t.gif"};
        QStringList shown;
        bool driven = false;
        QVERIFY(!driveWith<ObjectAddressesDialog>(
            [&](ObjectAddressesDialog* d) {
                // The edits are visited in the order of the settings' fields, which lets `shown`
                // be compared as one list. Each is read before it is overwritten.
                for (const char* name : {"objectsBaseAddressEdit", "customBannerAddressEdit",
                                         "customBackgroundAddressEdit"}) {
                    shown << edit(d, name)->text();
                    edit(d, name)->setText(QStringLiteral("zmienione"));
                }
                click(d, "cancelButton");
            },
            [&] { return dialog.run(old); }, &driven));
        QVERIFY(driven);
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("http://a.pl/"), QStringLiteral("http://a.pl/b.swf"),
                              QStringLiteral("http://a.pl/t.gif")}));

        // The next opening shows what it is given again, not the cancelled edits.
        QString baseShown;
        const auto saved = driveWith<ObjectAddressesDialog>(
            [&](ObjectAddressesDialog* d) {
                baseShown = edit(d, "objectsBaseAddressEdit")->text();
                edit(d, "customBannerAddressEdit")->setText(QStringLiteral("własny.swf"));
                click(d, "saveButton");
            },
            [&] { return dialog.run(old); }, &driven);
        QCOMPARE(baseShown, QStringLiteral("http://a.pl/"));
        // Only the banner address was edited, so the other two fields must come back as they were
        // given. The typed text returns in Windows-1250, hence the conversion of "własny.swf".
        const GeneratorSettings expected{"http://a.pl/", utf8ToCp1250("własny.swf"),
                                         "http://a.pl/t.gif"};
        QCOMPARE(saved, std::optional(expected));
    }

    // --- seller id dialog --------------------------------------------------------------------

    void sellerIdRefusesAnythingButAWholeNumber_data() {
        // The rows sit around the edges of a whole number from 0 to 2147483647: one below, one
        // above, a value too long even for 32 unsigned bits, a sign, a fraction, a trailing
        // letter, and nothing or only a blank. The quotes in the row names keep the last two apart
        // in the test log.
        QTest::addColumn<QString>("typed");
        for (const char* typed : {"-1", "2147483648", "12a", "", " ", "1.5", "+5", "99999999999"})
            QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QString::fromLatin1(typed))))
                << QString::fromLatin1(typed);
    }
    void sellerIdRefusesAnythingButAWholeNumber() {
        QFETCH(QString, typed);
        RunState run = startedIn(appDirectory_);
        SellerIdDialog dialog;
        bool stayedOpen = false;
        bool driven = false;
        QVERIFY(!driveWith<SellerIdDialog>(
            [&](SellerIdDialog* d) {
                edit(d, "sellerIdEdit")->setText(typed);
                click(d, "okButton");
                // Read between the refused press and the cancel, as the run returns no value in
                // either case and could not show the difference.
                stayedOpen = d->isVisible();
                click(d, "cancelButton");
            },
            [&] { return runSellerId(dialog, run, 77); }, &driven));
        QVERIFY(stayedOpen);
        // The fresh run holds 0, so neither the 77 that was shown nor a cut-off form of the typed
        // text may have reached it.
        QCOMPARE(run.sellerId(), 0);
        QVERIFY(!std::filesystem::exists(appDirectory_ / files::SellerId));
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        // The message has to name the upper limit, so the user learns why 2147483648 is refused.
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("2147483647")));
    }

    void sellerIdAcceptsTheWholeRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
        // Blanks around the digits are ignored, so " 42 " gives 42, while a blank on its own is
        // refused by the test above.
        QTest::newRow("blanks around") << QStringLiteral(" 42 ") << 42;
    }
    void sellerIdAcceptsTheWholeRange() {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        RunState run = startedIn(appDirectory_);
        SellerIdDialog dialog;
        QString shown;
        bool driven = false;
        const auto confirmed = driveWith<SellerIdDialog>(
            [&](SellerIdDialog* d) {
                shown = edit(d, "sellerIdEdit")->text();
                edit(d, "sellerIdEdit")->setText(typed);
                click(d, "okButton");
            },
            [&] { return runSellerId(dialog, run, 77); }, &driven);
        QVERIFY(driven);
        QCOMPARE(shown, QStringLiteral("77"));
        QCOMPARE(confirmed, std::optional<std::int32_t>(expected));
        QCOMPARE(run.sellerId(), expected);
        // Starts at -1 because one row expects 0, which an untouched zero would match by accident.
        // The number is read back from the file, so the check does not rest on the run state
        // alone.
        std::int32_t stored = -1;
        QVERIFY(readSellerId(appDirectory_ / files::SellerId, stored).ok());
        QCOMPARE(stored, expected);
        QVERIFY(scripted_.messages.empty());
    }

    // --- every dialog ------------------------------------------------------------------------

    void aboutShowsTheLogo() {
        AboutDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("O programie Targomat"));
        const auto* logo = control<QLabel>(&dialog, "logoLabel");
        QVERIFY(logo);
        QVERIFY(!logo->pixmap().isNull());
        // The version line is the project's version as CMake has it.
        QCOMPARE(control<QLabel>(&dialog, "versionLabel")->text(),
                 QStringLiteral("Targomat ") + QStringLiteral(TARGOMAT_PROJECT_VERSION));
        // The copyright, the licence and a link to its text.
        const QString licence = control<QLabel>(&dialog, "licenceLabel")->text();
        QVERIFY(licence.contains("GPL-3.0-or-later"));
        QVERIFY(licence.contains("Copyright (C) "));
        QVERIFY(licence.contains("<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">"));
        DialogDriver driver;
        // Registered before exec(), which blocks until the button closes the dialog.
        driver.onShown<AboutDialog>([](AboutDialog* d) { click(d, "okButton"); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(driver.finished());
    }

    // Qt's Polish texts: windeployqt's merged qt_pl.qm first, qtbase_pl.qm where only that is
    // there, the first folder that has either.
    void qtTextsFoundAsInstalled() {
        // The test needs a real catalogue, because QTranslator refuses a file that is not one. It
        // borrows the installed file and copies it under the names being looked for.
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        const QString catalogue = qtFolder + QStringLiteral("/qtbase_pl.qm");
        if (!QFile::exists(catalogue))
            QSKIP("Qt's Polish texts are not installed");
        QTemporaryDir merged, baseOnly, none;
        // The same content goes under both names, so the translated texts could not tell which
        // file was picked; the loaded file's path does that below.
        QVERIFY(QFile::copy(catalogue, merged.filePath(QStringLiteral("qt_pl.qm"))));
        QVERIFY(QFile::copy(catalogue, merged.filePath(QStringLiteral("qtbase_pl.qm"))));
        QVERIFY(QFile::copy(catalogue, baseOnly.filePath(QStringLiteral("qtbase_pl.qm"))));
        // The cases pin two rules. Within one folder qt_pl.qm wins over qtbase_pl.qm, but the
        // order of folders comes first: with baseOnly before merged, the qtbase_pl.qm of baseOnly
        // is loaded although merged has the preferred name.
        const struct {
            QStringList folders;
            QString loaded;
        } cases[] = {
            {{merged.path()}, merged.filePath(QStringLiteral("qt_pl.qm"))},
            {{none.path(), baseOnly.path()}, baseOnly.filePath(QStringLiteral("qtbase_pl.qm"))},
            {{baseOnly.path(), merged.path()}, baseOnly.filePath(QStringLiteral("qtbase_pl.qm"))},
            {{none.path()}, QString()},
        };
        for (const auto& c : cases) {
            // A new translator for each case, so the path of an earlier load cannot be mistaken
            // for this one's.
            QTranslator translator;
            QCOMPARE(loadQtTexts(translator, c.folders), !c.loaded.isEmpty());
            // Both sides go through QFileInfo so that differences in how the path is written do
            // not count. Where nothing is found the path must be empty.
            QCOMPARE(QFileInfo(translator.filePath()).absoluteFilePath(),
                     c.loaded.isEmpty() ? QString() : QFileInfo(c.loaded).absoluteFilePath());
        }
        QTranslator translator;
        // Last, the installed folder itself is used behind an empty one, and a known text is
        // translated to show that the catalogue works and was not merely found.
        QVERIFY(loadQtTexts(translator, {none.path(), qtFolder}));
        QCOMPARE(translator.translate("QFileDialog", "&Open"), QStringLiteral("&Otwórz"));
    }

    // The texts of every dialog: group boxes, static texts and buttons, and which button is the
    // default one (Enter).
    void dialogTexts() {
        LinkDialog link;
        ImageDialog image;
        ObjectAddressesDialog addresses;
        RightClickTextDialog rightClick;
        KeywordsDialog keywords;
        ColorPaletteDialog palette;
        // `texts` may list the texts in whatever order reads best, because both sides are sorted
        // before they are compared.
        struct Case {
            QDialog* dialog;
            QStringList texts;
            QString defaultButton;
        };
        const Case cases[] = {
            {&link, {"Tytuł linku", "Adres", "Dodaj", "Anuluj"}, "Dodaj"},
            {&image, {"Adres do obrazka", "Dodaj", "Anuluj"}, "Dodaj"},
            {&addresses,
             {"Adres mojej strony z obiektami graficznymi", "Adres do Twojego pliku z bannerem",
              "Adres do Twojego pliku z obrazem tła", "Anuluj", "Zapisz ustawienia"},
             "Zapisz ustawienia"},
            {&rightClick,
             {"Wpisz tekst jaki chcesz żeby się pokazywał po klinięciu prawym klawiszem myszki",
              "Zatwierdź"},
             "Zatwierdź"},
            {&keywords,
             {"Lista Twoich słów kluczowych", "Nowe słowo", "Dodaj",
              "Aby usunąć z listy jakieś słowo kliknij na nie dwa razy.",
              "Aby użyć słów kluczowych z listy\nkliknij poniższy przycisk", "Użyj tych słówek"},
             "Dodaj"},
            {&palette, {"Podaj własny kolor", "?", "OK", "Anuluj"}, "OK"},
        };
        for (const Case& c : cases) {
            QStringList found;
            QString defaultButton;
            // findChildren() searches all levels, so buttons inside a button box and labels inside
            // a group are found too.
            for (QWidget* w : c.dialog->findChildren<QWidget*>()) {
                if (auto* group = qobject_cast<QGroupBox*>(w))
                    found << group->title();
                else if (auto* label = qobject_cast<QLabel*>(w))
                    found << label->text();
                else if (auto* button = qobject_cast<QPushButton*>(w)) {
                    if (!button->text().isEmpty()) // not a colour swatch
                        found << button->text();
                    if (button->isDefault())
                        defaultButton = button->text();
                }
            }
            // findChildren() follows the object tree, not the order on screen, so both lists are
            // sorted. Duplicates stay in, which means an extra or a missing widget text is noticed
            // as well as a changed one.
            QStringList expected = c.texts;
            expected.sort();
            found.sort();
            QCOMPARE(found, expected);
            QCOMPARE(defaultButton, c.defaultButton);
        }
    }

    void objectAddressesButtonsAreEquallyWideAndUnclipped() {
        ObjectAddressesDialog dialog;
        dialog.show();
        // The layout gives the buttons their final widths only when the dialog is shown, so
        // measuring earlier would compare sizes not yet in force.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* cancel = control<QPushButton>(&dialog, "cancelButton");
        auto* save = control<QPushButton>(&dialog, "saveButton");
        QCOMPARE(cancel->width(), save->width());
        // The button must leave room beside its text, at least two average characters. With a text
        // 100 pixels wide and an average character of 6, the button has to be wider than 112.
        QVERIFY(save->width() > save->fontMetrics().horizontalAdvance(save->text()) +
                                    2 * save->fontMetrics().averageCharWidth());
    }

    // Every confirming button and its "Anuluj" sit in one button box, in the order the platform's
    // style asks for: OK first as on Windows and KDE, last as on GNOME.
    void confirmAndCancelFollowThePlatformsOrder() {
        ColorPaletteDialog palette;
        LinkDialog link;
        ImageDialog image;
        ObjectAddressesDialog addresses;
        SellerIdDialog seller;
        const std::tuple<QDialog*, const char*> dialogs[] = {
            {&palette, "okButton"},     {&link, "addButton"},  {&image, "addButton"},
            {&addresses, "saveButton"}, {&seller, "okButton"},
        };
        for (const auto& [dialog, confirmName] : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            auto* confirm = control<QPushButton>(dialog, confirmName);
            auto* cancel = control<QPushButton>(dialog, "cancelButton");
            QVERIFY(confirm->isDefault());
            // Buttons added to a QDialogButtonBox become its children, so the parent shows whether
            // both stand in the same box.
            auto* box = qobject_cast<QDialogButtonBox*>(confirm->parentWidget());
            QVERIFY2(box && cancel->parentWidget() == box, confirmName);
            for (const auto order : {QDialogButtonBox::WinLayout, QDialogButtonBox::KdeLayout,
                                     QDialogButtonBox::GnomeLayout}) {
                // setStyle() does not take ownership and this style lives for one pass of the
                // loop, so the box is given back its inherited style before the pass ends.
                ButtonOrderStyle style(order);
                box->setStyle(&style);
                // Places the buttons at once; otherwise the new positions would wait for the event
                // loop and x() below would still give the old ones.
                box->layout()->activate();
                // For the Windows and KDE orders both sides must be true, with the confirming
                // button to the left. For GNOME both must be false, with it to the right of
                // "Anuluj".
                QCOMPARE(confirm->x() < cancel->x(), order != QDialogButtonBox::GnomeLayout);
                box->setStyle(nullptr);
            }
            dialog->hide();
        }
    }

    // The real file dialogs: one filter, initial name "*.txt", the default suffix added to a
    // name typed without one, existing files only for opening, no question before replacing.
    void realFileDialogs() {
        const QString filter = QStringLiteral("Plik tekstowy (*.txt)");
        for (const bool save : {false, true}) {
            // A local object called directly, so the scripted answers installed for the class play
            // no part.
            QtInteraction real;
            DialogDriver driver;
            driver.onShown<QFileDialog>([&](QFileDialog* d) {
                QCOMPARE(d->nameFilters(), QStringList(filter));
                QCOMPARE(d->defaultSuffix(), QStringLiteral("txt"));
                QCOMPARE(d->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
                QCOMPARE(d->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
                QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
                // "fileNameEdit" is the name Qt gives the edit in its own file dialog. A native
                // system dialog has no such child, so the test depends on Qt's dialog being used.
                QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                         QStringLiteral("*.txt"));
                d->reject();
            });
            const QString cancelled =
                save ? real.saveFileName(nullptr, filter) : real.openFileName(nullptr, filter);
            QVERIFY(driver.finished());
            // A rejected dialog is reported as an empty string, the callers' only sign of a
            // cancel.
            QVERIFY(cancelled.isEmpty());
        }
        QtInteraction real;
        DialogDriver driver;
        driver.onShown<QFileDialog>([this](QFileDialog* d) {
            // Typed into the name box, which has the focus (selectFile leaves a focused box alone).
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdU16String((appDirectory_ / "dane").u16string()));
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept"); // as the "Save" button does
        });
        const QString chosen = real.saveFileName(nullptr, filter);
        QVERIFY(driver.finished());
        // Qt's dialogs give '/' on every system; the path's own separator is '\\' on Windows.
        QCOMPARE(chosen, QDir::fromNativeSeparators(
                             QString::fromStdU16String((appDirectory_ / "dane.txt").u16string())));
    }

    // The real message boxes: the caption, the text, one OK button; an icon only for errors.
    void realMessageBoxes() {
        // While this stands, showError() and showInformation() open real boxes. With the scripted
        // recorder still in charge no QMessageBox would appear for the driver to find.
        const InteractionScope real(nullptr);
        for (const bool error : {false, true}) {
            DialogDriver driver;
            driver.onShown<QMessageBox>([error](QMessageBox* box) {
                QCOMPARE(box->windowTitle(),
                         error ? QStringLiteral("Błąd") : QStringLiteral("Informacja"));
                QCOMPARE(box->text(), QStringLiteral("tekst"));
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
                QCOMPARE(box->icon(), error ? QMessageBox::Critical : QMessageBox::NoIcon);
                // The show functions block until the box is closed, so the step has to accept it.
                box->accept();
            });
            if (error)
                showError(nullptr, QStringLiteral("tekst"));
            else
                showInformation(nullptr, QStringLiteral("tekst"));
            QVERIFY(driver.finished());
        }
    }

    // Captions, fixed sizes and accessible names of every control.
    void everyDialogIsFixedAndNamed() {
        LinkDialog link;
        ImageDialog image;
        ObjectAddressesDialog addresses;
        RightClickTextDialog rightClick;
        KeywordsDialog keywords;
        AboutDialog about(nullptr);
        SellerIdDialog seller;
        ColorPaletteDialog palette;
        {
            // Opened once, so that its swatches (made on the first opening) are checked too.
            DialogDriver driver;
            driver.onShown<ColorPaletteDialog>([](ColorPaletteDialog* d) { d->reject(); });
            HtmlColor color;
            // pick() is modal, so the driver's step has to close the palette again; the colour
            // itself is not looked at.
            palette.pick(color);
            QVERIFY(driver.finished());
        }
        const std::pair<QDialog*, QString> dialogs[] = {
            {&palette, QStringLiteral("Paleta kolorów")},
            {&link, QStringLiteral("Dadaj link")},
            {&image, QStringLiteral("Dodaj obrazek")},
            {&addresses, QStringLiteral("Adresy stron z obiektami")},
            {&rightClick, QStringLiteral("Dialog")},
            {&keywords, QStringLiteral("Słowa kluczowe")},
            {&about, QStringLiteral("O programie Targomat")},
            {&seller, QStringLiteral("Numer sprzedawcy")},
        };
        for (const auto& [dialog, caption] : dialogs) {
            QCOMPARE(dialog->windowTitle(), caption);
            // With this constraint the layout holds the dialog at its size hint, so the user
            // cannot resize it and it still grows to fit longer texts.
            QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                // Only controls the user operates need a name for screen readers; labels and group
                // boxes are passed over because they carry their own text.
                if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                    qobject_cast<QListWidget*>(child)) {
                    // On failure the message gives the caption and the object name, such as "Numer
                    // sprzedawcy/sellerIdEdit", since the loop alone would not say which control
                    // it was.
                    QVERIFY2(!child->accessibleName().isEmpty(),
                             qPrintable(caption + QLatin1Char('/') + child->objectName()));
                }
            }
        }
    }

private:
    // Installed for the test object's life: no test reaches a real dialog by mistake.
    ScriptedScope scripted_;
    // An optional, because a QTemporaryDir creates its folder when constructed and deletes it when
    // destroyed; this ties the folder's life to one test and not to the whole class.
    std::optional<QTemporaryDir> directory_;
    // The same folder as a standard path. It names an existing folder only between init() and
    // cleanup().
    std::filesystem::path appDirectory_;
};

// Creates the application object before the test object, which widgets need. The include below
// brings in the code moc generates, necessary because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(SmallDialogsTest)
#include "tst_smalldialogs.moc"
