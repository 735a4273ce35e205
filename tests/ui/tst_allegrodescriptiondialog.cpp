// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tst_designerdialog_fixture.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/marketplace/AllegroDescriptionDialog.h"
#include "ui/marketplace/ComplianceDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <vector>

using namespace targomat;
using targomat::testing::ScriptedScope;
using namespace targomat::allegro;
using targomat::testing::control;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::writeBytes;

namespace {

// Checks the window that shows a description in sections, first alone with a hand-made conversion
// and then through the form's commands, which compute on a worker before a window opens. Widgets
// are looked up by object name and driven by clicks, keys and signals; the proof is what lands on
// the clipboard, in a file, in the widgets or among the recorded messages. A DialogDriver handler
// is registered before the command that opens its window, because it reads and closes the window
// while the test is waiting. The tests share the scripted interaction, emptied after each one, and
// the clipboard, which is not.
const std::string Picture = "https://a.allegroimg.com/original/11aa01/rower.jpg";
const std::string SecondPicture = "https://a.allegroimg.com/original/11aa02/siodlo.jpg";

// A description of every kind of section: text alone, picture with text, two pictures.
Conversion sampleConversion() {
    Conversion c{};
    c.outcome = Outcome::Converted;
    // A text item carries HTML and no address, a picture an address and no HTML. The tests count
    // on this shape: three sections of one, two and two items, with "Błotniki" in the second only.
    c.description.sections = {
        {{{ItemType::Text, "<h1>Rower miejski</h1><p>Stan: <b>nowy</b> &amp; zadbany.</p>", ""}}},
        {{{ItemType::Image, "", Picture},
          {ItemType::Text, "<h2>W zestawie</h2><ul><li>Błotniki</li></ul>", ""}}},
        {{{ItemType::Image, "", Picture}, {ItemType::Image, "", SecondPicture}}},
    };
    // Each address is listed once, though the first picture stands in two sections. The sections
    // hold three picture items, yet the budget line is expected to say 2.
    c.description.images = {Picture, SecondPicture};
    // One finding belongs to a form field and one to the whole page, because the list puts a
    // caption in front of the first kind only.
    c.findings = {{PageField::InsertGallery, "Znacznik galerii pominięty."},
                  {PageField::WholePage, "Obrazek bez https pominięty."}};
    c.otherTabs = {{"O sprzedającym", "Telefon: 600 700 800"},
                   {"Dostawa i płatność", "Kurier – 15 zł"}};
    return c;
}

// Gives an empty string when the clipboard holds no HTML, so a test that must tell "none" from
// "empty" asks hasHtml() instead.
QString clipboardHtml() {
    return QGuiApplication::clipboard()->mimeData()->html();
}
QString clipboardText() {
    return QGuiApplication::clipboard()->mimeData()->text();
}

// Strips the zero-width spaces from the drawn text; with them left in, a search for a whole
// picture address would find nothing.
QString viewText(AllegroDescriptionDialog& dialog) {
    QString text = control<QTextBrowser>(&dialog, "sectionsView")->toPlainText();
    return text.remove(QChar(0x200B)); // the wrap points of long addresses
}

// Columns of each section's table, in order (the placeholders' own tables are nested deeper).
QList<int> sectionColumns(AllegroDescriptionDialog& dialog) {
    // Walks only the direct children of the root frame and skips frames that are not tables, so
    // one number comes out per section. The sample gives 1, 2, 2.
    QList<int> columns;
    const QTextDocument* document = control<QTextBrowser>(&dialog, "sectionsView")->document();
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            columns << table->columns();
    return columns;
}

// What a screen reader reads as the name of `widget`.
QString accessibleName(QWidget* widget) {
    // Qt owns the interface, so it is not deleted here. A widget without one gives a null string,
    // which makes the comparison fail rather than crash.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}

// Every button of `window` whose accessible name leaves out its visible caption (a caption on two
// lines reads as one).
QStringList buttonsNotNamedByTheirCaption(QWidget* window) {
    QStringList wrong;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Drops the mnemonic mark and folds line breaks into single spaces, so "&Ab\ncd" is looked
        // for as "Ab cd". Buttons without a caption are passed over, and a name may say more than
        // the caption, which is why it is searched and not compared.
        const QString caption = QString(button->text()).remove(QLatin1Char('&')).simplified();
        if (!caption.isEmpty() && !accessibleName(button).simplified().contains(caption))
            wrong << button->objectName() + QStringLiteral(" \"") + accessibleName(button) +
                         QStringLiteral("\"");
    }
    return wrong;
}

} // namespace

// Qt Test runs each private slot as one test, on this one object. A test builds its own dialog or
// form, so no widget state passes from one to the next.
class AllegroDescriptionDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, also after a failed one. Without it an unused
    // answer or an old message would reach the next test and upset its message counts.
    void cleanup() { scripted_.clear(); }

    void showsSectionsBudgetFindingsAndOtherTabs() {
        AllegroDescriptionDialog dialog;
        const Conversion c = sampleConversion();
        dialog.setConversion(c);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Opis sekcyjny Allegro"));

        const QString budget = control<QLabel>(&dialog, "budgetLabel")->text();
        // The whole line is compared with what the formatter gives for the same description, and
        // the two checks below pin the figures themselves, so a mistake shared by the window and
        // the formatter would still show.
        QCOMPARE(budget, utf8ToQString(budgetLine(budgetOf(c.description))));
        QVERIFY(budget.startsWith(QStringLiteral("sekcje 3/100")));
        QVERIFY(budget.endsWith(QStringLiteral("zdjęcia 2/16")));

        // Drawn as Allegro draws them: the text as formatted, pictures by their address, the two
        // items of a section side by side.
        const QString text = viewText(dialog);
        for (const char* expected : {"Rower miejski", "Stan: nowy & zadbany.", "Błotniki",
                                     "Sekcja 2 · zdjęcie + tekst", "Sekcja 3 · zdjęcie + zdjęcie"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The first picture is in the second and the third section, so its address must be drawn
        // twice.
        QCOMPARE(text.count(utf8ToQString(Picture)), 2);
        QVERIFY(text.contains(utf8ToQString(SecondPicture)));
        QVERIFY(text.indexOf(QStringLiteral("Rower miejski")) <
                text.indexOf(QStringLiteral("Błotniki")));
        QCOMPARE(sectionColumns(dialog), (QList<int>{1, 2, 2}));

        auto* sections = control<QComboBox>(&dialog, "sectionCombo");
        QCOMPARE(sections->count(), 3);
        // The first section is selected from the start; the copy test clicks without selecting
        // anything and relies on it.
        QCOMPARE(sections->currentIndex(), 0);

        // Each finding names its form field by the caption of its box.
        auto* findings = control<QListWidget>(&dialog, "findingsList");
        QCOMPARE(findings->count(), 2);
        // The finding about the gallery field is led by that field's caption, while the one about
        // the whole page stands without a prefix.
        QCOMPARE(findings->item(0)->text(),
                 QStringLiteral("wstaw galerię: Znacznik galerii pominięty."));
        QCOMPARE(findings->item(1)->text(), QStringLiteral("Obrazek bez https pominięty."));
        QCOMPARE(control<QTabWidget>(&dialog, "sideTabs")->tabText(0),
                 QStringLiteral("&Uwagi (2)"));

        const QList<QGroupBox*> tabs = dialog.findChildren<QGroupBox*>();
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs[0]->title(), QStringLiteral("O sprzedającym"));
        QCOMPARE(tabs[1]->title(), QStringLiteral("Dostawa i płatność"));

        // A second project replaces everything of the first.
        Conversion shorter = sampleConversion();
        // Leaves only the text section, and the cleared lists below must empty the rest of the
        // window. Rows or boxes that were added to the old ones instead of replacing them would
        // show up in the counts.
        shorter.description.sections.resize(1);
        shorter.findings.clear();
        shorter.otherTabs.clear();
        dialog.setConversion(shorter);
        QCOMPARE(sections->count(), 1);
        QCOMPARE(sectionColumns(dialog), (QList<int>{1}));
        QCOMPARE(findings->count(), 1); // the "no findings" line
        // No event loop runs between the two calls, so the old boxes must have left the dialog by
        // the time setConversion() returns. Boxes merely marked with deleteLater() would still be
        // found here.
        QVERIFY(dialog.findChildren<QGroupBox*>().isEmpty());
    }

    // Each copy is checked in both clipboard formats, since the program that pastes chooses
    // between them.
    void copiesASectionAsHtmlAndPlainText() {
        AllegroDescriptionDialog dialog;
        dialog.setConversion(sampleConversion());
        auto* copy = control<QPushButton>(&dialog, "copySectionButton");

        copy->click();
        QCOMPARE(clipboardHtml(),
                 QStringLiteral("<h1>Rower miejski</h1><p>Stan: <b>nowy</b> &amp; zadbany.</p>"));
        // The plain text is made from the HTML: tags go, the entity becomes "&", and the heading
        // and the paragraph get a line each.
        QCOMPARE(clipboardText(), QStringLiteral("Rower miejski\nStan: nowy & zadbany."));

        // The text of a picture-and-text section; a section of pictures gives their addresses.
        dialog.selectSection(1);
        copy->click();
        QCOMPARE(clipboardHtml(), QStringLiteral("<h2>W zestawie</h2><ul><li>Błotniki</li></ul>"));
        QCOMPARE(clipboardText(), QStringLiteral("W zestawie\n• Błotniki"));
        dialog.selectSection(2);
        copy->click();
        // The section copied just before did have HTML, so this also proves that the old format
        // does not stay behind on the clipboard.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        QCOMPARE(clipboardText(), utf8ToQString(Picture + "\n" + SecondPicture));

        // A numbered list keeps its numbers in the plain text.
        Conversion numbered = sampleConversion();
        // Only the first section's HTML is changed. The third section was selected until now, so
        // the copy below also shows that a new conversion moves the selection back to the first.
        numbered.description.sections[0].items[0].content =
            "<ol><li>raz</li><li>dwa</li></ol><ul><li>trzy</li></ul>";
        dialog.setConversion(numbered);
        // The ordered list counts 1 and 2, and the bulleted list after it starts its own marks, so
        // "trzy" gets a bullet and not a 3.
        copy->click();
        QCOMPARE(clipboardText(), QStringLiteral("1. raz\n2. dwa\n• trzy"));
    }

    // Moving the text cursor stands in for the mouse, as a click in the view moves it too. No
    // coordinates are needed, so fonts and line breaks do not matter.
    void aClickIntoASectionSelectsIt() {
        AllegroDescriptionDialog dialog;
        dialog.setConversion(sampleConversion());
        auto* view = control<QTextBrowser>(&dialog, "sectionsView");
        const int position = view->document()->find(QStringLiteral("Błotniki")).position();
        // A failed search gives a null cursor whose position is -1. Stopping here tells a missing
        // word apart from a wrong selection.
        QVERIFY(position > 0);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
        QCOMPARE(dialog.selectedSection(), 1);
        // Position 0 lies in the first section, so the selection has to follow the cursor back as
        // well as forward.
        cursor.setPosition(0);
        view->setTextCursor(cursor);
        QCOMPARE(dialog.selectedSection(), 0);
    }

    void copiesJsonAndEachOtherTab() {
        AllegroDescriptionDialog dialog;
        const Conversion c = sampleConversion();
        dialog.setConversion(c);

        control<QPushButton>(&dialog, "copyJsonButton")->click();
        const std::string json = toJson(c.description);
        QCOMPARE(clipboardText(), utf8ToQString(json));
        // The same JSON must be there under its own type as UTF-8 bytes, besides the plain text
        // checked above.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/json")),
                 utf8Bytes(json));

        // The buttons share one object name, one button for each other tab, and are told apart by
        // their order, which follows the order of the tabs.
        const QList<QPushButton*> copies =
            dialog.findChildren<QPushButton*>(QStringLiteral("copyOtherTabButton"));
        QCOMPARE(copies.size(), 2);
        // The second button goes first, so a copy that ignored which button was pressed would fail
        // one of the two checks.
        copies[1]->click();
        QCOMPARE(clipboardText(), QStringLiteral("Kurier – 15 zł"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        copies[0]->click();
        QCOMPARE(clipboardText(), QStringLiteral("Telefon: 600 700 800"));
        control<QPushButton>(&dialog, "copyOtherTabsSheetButton")->click();
        QCOMPARE(clipboardText(), utf8ToQString(otherTabsSheet(c.otherTabs)));
    }

    // Saves three times with the same dialog: over an existing file, with the file dialog
    // cancelled, and into a folder that is not there.
    void savesJsonAtomicallyAndReportsFailure() {
        // The dialog's callback holds a reference to `run`, so `run` is declared first and thereby
        // destroyed after the dialog.
        const RunState run;
        AllegroDescriptionDialog dialog(
            nullptr, [&run](const std::filesystem::path& file, const std::string& json) {
                return run.saveExport(file, json);
            });
        const Conversion c = sampleConversion();
        dialog.setConversion(c);
        QTemporaryDir directory;
        const std::filesystem::path file =
            pathFromQString(directory.filePath(QStringLiteral("opis.json")));
        auto* save = control<QPushButton>(&dialog, "saveJsonButton");

        // Old content is put there first, so the check shows that the file was replaced and not
        // just created.
        writeBytes(file, "old");
        scripted_.saveAnswers = {directory.filePath(QStringLiteral("opis.json"))};
        save->click();
        QCOMPARE(readBytes(file), toJson(c.description));
        QVERIFY(scripted_.messages.empty());
        QCOMPARE(scripted_.filters, QStringList{QStringLiteral("Plik JSON (*.json)")});

        // Cancelled: nothing written, nothing said.
        writeBytes(file, "old");
        // The first save used up the only scripted answer. The queue is empty now, so the file
        // dialog returns a null name, which counts as cancelling.
        save->click();
        QCOMPARE(readBytes(file), std::string("old"));
        QVERIFY(scripted_.messages.empty());

        // A folder that does not exist: the usual "Błąd" box, naming the file.
        const QString missing = directory.filePath(QStringLiteral("brak/opis.json"));
        scripted_.saveAnswers = {missing};
        save->click();
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].error);
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("opis.json")));
        // A failed save must leave nothing behind under the wanted name.
        QVERIFY(!std::filesystem::exists(pathFromQString(missing)));
    }

    // The real save dialog for the JSON proposes and completes a ".json" name.
    void realSaveDialogProposesJson() {
        QTemporaryDir directory;
        // Called directly, this object opens a real dialog although the scripted interaction is
        // installed, because it never goes through the installed one.
        QtInteraction real;
        QString proposed;
        QString suffix;
        DialogDriver driver;
        // Runs while saveFileName() below is still waiting for its dialog. It fills in the name
        // and accepts, and without that the call would not return.
        driver.onShown<QFileDialog>([&](QFileDialog* d) {
            proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            suffix = d->defaultSuffix();
            // Typed into the name box, which has the focus (selectFile leaves a focused box alone).
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(directory.filePath(QStringLiteral("opis")));
            // QFileDialog::accept() is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept"); // as the "Save" button does
        });
        const QString chosen = real.saveFileName(nullptr, QStringLiteral("Plik JSON (*.json)"));
        QVERIFY(driver.finished());
        QCOMPARE(proposed, QStringLiteral("*.json"));
        QCOMPARE(suffix, QStringLiteral("json"));
        // The name typed was "opis" with no ending, so ".json" can come only from the dialog's
        // default suffix.
        QCOMPARE(chosen, directory.filePath(QStringLiteral("opis.json")));
    }

    // A taller window gives the boxes of "Pozostałe zakładki" more room.
    void otherTabsBoxesGrowWithTheWindow() {
        AllegroDescriptionDialog dialog;
        dialog.setConversion(sampleConversion());
        // The page must be the current one before anything is measured, since a hidden page does
        // not get the layout of the shown window.
        control<QTabWidget>(&dialog, "sideTabs")->setCurrentIndex(1);
        dialog.resize(900, 500);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Looks the boxes up again at each call and returns their heights in a fixed order, so
        // before and after can be compared index by index.
        const auto heights = [&] {
            QList<int> all;
            for (auto* box : dialog.findChildren<QPlainTextEdit*>(QStringLiteral("otherTabText")))
                all << box->height();
            return all;
        };
        const QList<int> before = heights();
        QCOMPARE(before.size(), 2);
        dialog.resize(900, 900);
        // The new layout may arrive with later events, so the check is repeated until it holds.
        // Both boxes must grow: one taking all the new room is not enough.
        QTRY_VERIFY(heights()[0] > before[0] && heights()[1] > before[1]);
    }

    void fitsTheScreenAndWorksFromTheKeyboard() {
        const RunState run;
        AllegroDescriptionDialog dialog(
            nullptr, [&run](const std::filesystem::path& file, const std::string& json) {
                return run.saveExport(file, json);
            });
        dialog.setConversion(sampleConversion());
        const QSize small(1366, 768 - 40); // a task bar and the title bar take their share
        // boundedTo() takes the smaller width and the smaller height, so the result equals the
        // size only if both fit. A size of 1400 x 600 would come back as 1366 x 600 and fail.
        QVERIFY(dialog.minimumSize().boundedTo(small) == dialog.minimumSize());
        QVERIFY(dialog.minimumSizeHint().boundedTo(small) == dialog.minimumSizeHint());
        QVERIFY(dialog.size().boundedTo(small) == dialog.size());
        QVERIFY(dialog.isSizeGripEnabled());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Everything the keyboard reaches has a name for a screen reader.
        for (int tab : {1, 0}) {
            control<QTabWidget>(&dialog, "sideTabs")->setCurrentIndex(tab);
            for (QWidget* widget : dialog.findChildren<QWidget*>()) {
                // Leaves out what Tab cannot reach and what is hidden inside the dialog, such as
                // the other page.
                if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&dialog))
                    continue;
                auto* button = qobject_cast<QAbstractButton*>(widget);
                // A button may go without an accessible name of its own if it has a caption,
                // because Qt reads the caption then. Every other widget must have one set.
                QVERIFY2(!widget->accessibleName().isEmpty() ||
                             (button && !button->text().isEmpty()),
                         qPrintable(widget->objectName() + QLatin1Char(' ') +
                                    QString::fromLatin1(widget->metaObject()->className())));
            }
        }

        // Mnemonics go through the window, as a key press does; a button's mnemonic clicks it
        // after a short animation.
        QGuiApplication::clipboard()->clear();
        // The clipboard was emptied just before, so JSON left by an earlier copy cannot pass for
        // this one.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_J, Qt::AltModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     utf8ToQString(toJson(dialog.conversion().description)));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_K, Qt::AltModifier); // the section list
        QCOMPARE(QApplication::focusWidget(), control<QComboBox>(&dialog, "sectionCombo"));
        // Enter on a button presses it; the window stays.
        QGuiApplication::clipboard()->clear();
        // Tab moves from the section list to the copy button, so the way to copying needs no
        // mouse.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(&dialog, "copySectionButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The clipboard was empty and the first section has HTML, so finding HTML proves that
        // Enter pressed this button. The next check shows that Enter did not also close the dialog
        // through a default button.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
        QVERIFY(dialog.isVisible());

        // Tab goes through the window in reading order.
        control<QTextBrowser>(&dialog, "sectionsView")->setFocus();
        QStringList visited;
        // Seven steps from the view, noting where each one lands; the view itself is not in the
        // list. "qt_tabwidget_tabbar" is the name Qt gives the tab bar inside a QTabWidget.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited,
                 (QStringList{QStringLiteral("sectionCombo"), QStringLiteral("copySectionButton"),
                              QStringLiteral("copyJsonButton"), QStringLiteral("saveJsonButton"),
                              QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("findingsList"),
                              QStringLiteral("closeButton")}));

        control<QTextBrowser>(&dialog, "sectionsView")->setFocus();
        // Sent to the view that has the focus and not to the dialog, so it also shows that the
        // view lets Escape through.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // The menu command takes what was typed, even not yet confirmed, and opens the window with the
    // project's description; the existing menus stay where they were.
    void menuOpensTheWindowForTheCurrentForm() {
        FormFixture f;
        const QList<QAction*> menus = f.form->findChild<QMenuBar*>()->actions();
        QVERIFY(menus.size() >= 3);
        QCOMPARE(menus.first()->text(), QStringLiteral("&Plik"));
        QCOMPARE(menus.last()->text(), QStringLiteral("&O programie..."));
        QAction* action = f.form->findChild<QAction*>(QStringLiteral("allegroDescriptionAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Opis sekcyjny &Allegro..."));
        // Found by its caption and not by its position, so a new menu between the first and the
        // last does not break the test. The check after it keeps the end iterator from being
        // dereferenced.
        const auto exportMenu = std::find_if(menus.begin(), menus.end(), [](QAction* menu) {
            return menu->text() == QStringLiteral("E&ksport");
        });
        QVERIFY(exportMenu != menus.end());
        QVERIFY((*exportMenu)->menu()->actions().contains(action));

        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower miejski"));
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("Stan: nowy"));
        QString budget;
        QString text;
        DialogDriver driver;
        // The handler only copies what it sees and closes the dialog; the checks come later,
        // outside it. A failed QVERIFY in a lambda would return from the lambda alone and let the
        // test go on.
        driver.onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
            budget = control<QLabel>(dialog, "budgetLabel")->text();
            text = viewText(*dialog);
            dialog->reject();
        });
        QVERIFY(f.runToEnd([action] { action->trigger(); }));
        QVERIFY(driver.finished());
        QVERIFY(scripted_.messages.empty());
        QVERIFY(budget.startsWith(QStringLiteral("sekcje ")));
        QVERIFY(text.contains(QStringLiteral("Rower miejski")));
        QVERIFY(text.contains(QStringLiteral("Stan: nowy")));
        // Shows that the typed header also reached the form's own project, not only the text in
        // the window.
        QCOMPARE(f.form->project().mainHeader, std::string("Rower miejski"));
    }

    void aRefusedConversionIsToldAndOpensNothing() {
        FormFixture f;
        // A header of blanks alone counts as missing, which is what gets the conversion refused.
        f.edit("mainHeaderEdit")->setText(QStringLiteral("   "));
        bool opened = false;
        DialogDriver driver(300);
        // This handler should not run. It is there so that a window opened by mistake is noted and
        // closed instead of holding the test up.
        driver.onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
            opened = true;
            dialog->reject();
        });
        QVERIFY(f.runToEnd([&f] { f.form->showAllegroDescription(); }));
        QVERIFY(!opened);
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QVERIFY(!scripted_.messages[0].error);
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("Nagłówek główny")));
    }

    // Over Allegro's limits: told, then shown so the seller sees what to shorten, but no JSON.
    void aDescriptionOverTheLimitsIsShownWithoutJson() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        QString pictures;
        // Seventeen different addresses, one more than the 16 pictures that the budget line
        // allows.
        for (int i = 1; i <= 17; ++i)
            pictures +=
                QStringLiteral("<img src=\"https://a.allegroimg.com/original/%1.jpg\">").arg(i);
        f.multiLine("descriptionEdit")->setPlainText(pictures);
        // Starts as true, the failing value, so the test cannot pass if the handler never looked
        // at the buttons.
        bool jsonOffered = true;
        QString refusal;
        int sections = 0;
        DialogDriver driver;
        driver.onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
            auto* label = control<QLabel>(dialog, "refusalLabel");
            // A hidden label counts as no text, so the comparison with the message below also
            // proves that the reason is on show in the window.
            refusal = label->isVisibleTo(dialog) ? label->text() : QString();
            jsonOffered = control<QPushButton>(dialog, "copyJsonButton")->isEnabled() ||
                          control<QPushButton>(dialog, "saveJsonButton")->isEnabled();
            sections = control<QComboBox>(dialog, "sectionCombo")->count();
            dialog->reject();
        });
        QVERIFY(f.runToEnd([&f] { f.form->showAllegroDescription(); }));
        QVERIFY(driver.finished());
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("17")));
        QCOMPARE(refusal, scripted_.messages[0].text);
        QVERIFY(!jsonOffered);
        // Seventeen pictures make eight pairs and one left over, which is nine sections, and the
        // header's text makes ten.
        QCOMPARE(sections, 10); // the header's text, then the pictures two by two
    }

    // A screen reader reads the figures of the budget line, the colour of each colour label of
    // the form, and every button by (at least) the caption it shows.
    void screenReadersReadWhatIsShown() {
        AllegroDescriptionDialog dialog(
            nullptr, [](const std::filesystem::path&, const std::string&) { return FileStatus(); });
        dialog.setConversion(sampleConversion());
        const QString budget = control<QLabel>(&dialog, "budgetLabel")->text();
        // The name must hold the current figures after its fixed lead, since a fixed name alone
        // would hide them from a screen reader.
        QCOMPARE(accessibleName(control<QLabel>(&dialog, "budgetLabel")),
                 QStringLiteral("Limity Allegro: ") + budget);
        // Comparing with an empty list, instead of checking for emptiness, makes a failure print
        // the buttons at fault.
        QCOMPARE(buttonsNotNamedByTheirCaption(&dialog), QStringList());

        FormFixture f;
        QCOMPARE(buttonsNotNamedByTheirCaption(f.form.get()), QStringList());
        // Two schemes in turn, because a name set only once would keep the first colour while the
        // label already shows the second.
        for (const int scheme : {1, 2}) {
            f.choose(QStringLiteral("schemeCombo"), scheme);
            const QString colour = f.label("backgroundColorLabel")->text();
            QVERIFY(!colour.isEmpty());
            QCOMPARE(accessibleName(f.label("backgroundColorLabel")),
                     QStringLiteral("Kolor tła: ") + colour);
        }
    }

    // Pictures outside Allegro stay in the JSON, with a warning over the JSON buttons.
    void picturesOutsideAllegroAreWarnedAboveTheJson() {
        AllegroDescriptionDialog dialog;
        Conversion c = sampleConversion();
        dialog.setConversion(c);
        auto* warning = control<QLabel>(&dialog, "foreignPicturesLabel");
        // isVisibleTo() tells whether the label would show if the dialog did, so it works before
        // show() is called.
        QVERIFY(!warning->isVisibleTo(&dialog));
        // The picture goes into the image list and into a section of its own, which keeps the two
        // in step as in the sample.
        c.description.images.push_back("https://example.invalid/a.jpg");
        c.description.sections.push_back({{{ItemType::Image, "", c.description.images.back()}}});
        dialog.setConversion(c);
        QVERIFY(warning->isVisibleTo(&dialog));
        QVERIFY(warning->text().contains(QStringLiteral("Allegro odrzuci")));
        QVERIFY(control<QPushButton>(&dialog, "copyJsonButton")->isEnabled());
        // The positions compared next come from the layout, which is put in place when the window
        // is shown.
        dialog.show();
        QVERIFY(warning->geometry().bottom() <=
                control<QPushButton>(&dialog, "copyJsonButton")->mapTo(&dialog, QPoint(0, 0)).y());
    }

    // A double-click on a note closes the window and puts the cursor into the note's box.
    void aNoteLeadsToItsBox() {
        FormFixture f;
        f.form->show();
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        f.edit("phoneEdit")->setText(QStringLiteral("600 100 200"));
        // Puts the focus elsewhere first, so finding it in the phone box at the end can only come
        // from following the note.
        f.edit("mainHeaderEdit")->setFocus();
        DialogDriver driver;
        driver.onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
            const QList<QListWidgetItem*> phone =
                control<QListWidget>(dialog, "findingsList")
                    ->findItems(QStringLiteral("Telefon: "), Qt::MatchStartsWith);
            QCOMPARE(phone.size(), 1);
            // Emits the signal that activating an entry gives, so neither the mouse position nor
            // the platform's click setting matters. The handler does not close the dialog:
            // following the note has to do that.
            emit control<QListWidget>(dialog, "findingsList")->itemActivated(phone[0]);
        });
        QVERIFY(f.runToEnd([&f] { f.form->showAllegroDescription(); }));
        QVERIFY(driver.finished());
        // Asks the form and not the application, as the form remembers its focused child even
        // while its window is not the active one.
        QCOMPARE(f.form->focusWidget(), f.edit("phoneEdit"));
    }

    // The long part runs on a worker: the form keeps answering, "Anuluj" drops the run, a newer
    // run supersedes the one before, and running out of memory there is the usual "Błąd" box.
    void theFormStaysUsableWhileAResultIsMade() {
        // Promises hold the workers at known points, so the order of events is fixed and does not
        // depend on how fast the machine is.
        FormFixture f;
        f.form->show();
        CommandWorker* job = f.job();
        auto* progress = f.form->findChild<QWidget*>(QStringLiteral("workProgress"));
        std::promise<void> release;
        // Shared, because a lambda that holds a plain std::future cannot be copied, which a
        // std::function needs.
        std::shared_future<void> released = release.get_future().share();
        bool firstShown = false;
        // The outer function is the long part and blocks on the promise. The Finish it returns is
        // the part that would show the result, and its flag tells whether it ran.
        job->start(QStringLiteral("Praca..."), [released, &firstShown] {
            released.wait();
            return CommandWorker::Finish([&firstShown] { firstShown = true; });
        });
        QVERIFY(job->busy());
        QTRY_VERIFY(progress->isVisible());
        QCOMPARE(f.label("workProgressLabel")->text(), QStringLiteral("Praca..."));
        QTest::keyClicks(f.edit("phoneEdit"), QStringLiteral("12"));
        QCOMPARE(f.edit("phoneEdit")->text(), QStringLiteral("12"));
        bool timerRan = false;
        // A timer of zero fires only when events are being handled, so it proves that the form's
        // event loop is not blocked by the worker.
        QTimer::singleShot(0, f.form.get(), [&timerRan] { timerRan = true; });
        QTRY_VERIFY(timerRan);

        // Set up before the click, as a spy records only the signals sent after it was made.
        QSignalSpy idle(job, &CommandWorker::idle);
        f.click(QStringLiteral("workCancelButton"));
        // Cancelling ends busy() at once, though the worker still waits on the promise. working()
        // is a separate matter and is waited for after the release.
        QVERIFY(!job->busy());
        QVERIFY(!progress->isVisible());
        QCOMPARE(idle.count(), 1);
        // Released only after the checks on the cancelled state. From here the worker can return,
        // and its late Finish must be dropped.
        release.set_value();
        QTRY_VERIFY(!job->working());
        QVERIFY(!firstShown);

        // A newer run supersedes a running one, whose result is dropped.
        std::promise<void> slow;
        std::shared_future<void> slowDone = slow.get_future().share();
        bool olderShown = false;
        bool newerShown = false;
        job->start(QStringLiteral("Starsze"), [slowDone, &olderShown] {
            slowDone.wait();
            return CommandWorker::Finish([&olderShown] { olderShown = true; });
        });
        // Started while the older run still waits on its promise, so two runs overlap.
        job->start(QStringLiteral("Nowsze"), [&newerShown] {
            return CommandWorker::Finish([&newerShown] { newerShown = true; });
        });
        // The older run is still held here, so the newer result does not wait for it. Only then is
        // the older one let go, to come in late and be dropped.
        QTRY_VERIFY(newerShown);
        slow.set_value();
        QTRY_VERIFY(!job->working());
        QVERIFY(!olderShown);
        QVERIFY(scripted_.messages.empty());

        // Throws the exception itself, without using up any memory. The return type is written out
        // because a lambda with no return statement would otherwise return nothing.
        job->start(QStringLiteral("Pamięć"),
                   []() -> CommandWorker::Finish { throw std::bad_alloc(); });
        QTRY_VERIFY(!job->working() && !job->busy());
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].text.startsWith(QStringLiteral("Za mało pamięci")));
    }

    // Whatever the long part throws, or what shows its result, the command ends in the "Błąd" box
    // and the form stays as typed: the program never ends on it.
    void aCommandThatThrowsShowsAnErrorAndTheFormStays() {
        // One row per way to fail: `work` is handed to the worker as it is, and `name` says which
        // row was running when a check fails.
        struct Case {
            const char* name;
            std::function<CommandWorker::Finish()> work;
            const char* said; // in the box's text
        };
        // The first two fail in the long part. A standard exception has its text shown in
        // brackets, while a thrown int has no text and leaves just the general sentence. The third
        // succeeds there and throws in its Finish, so that part must be guarded as well.
        const std::vector<Case> cases = {
            {"a standard exception",
             []() -> CommandWorker::Finish { throw std::out_of_range("stoul"); }, "(stoul)"},
            {"something else thrown", []() -> CommandWorker::Finish { throw 42; },
             "Nieoczekiwany błąd programu: "},
            {"the result's own part",
             [] { return CommandWorker::Finish([] { throw std::runtime_error("widok"); }); },
             "(widok)"},
        };
        FormFixture f;
        f.form->show();
        QLineEdit* phone = f.edit("phoneEdit");
        phone->setFocus();
        QTRY_VERIFY(phone->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600 700"));
        for (const Case& each : cases) {
            // cleanup() runs between test functions and not between rows, so the messages are
            // emptied here; otherwise the second row would count two.
            scripted_.clear();
            f.job()->start(QStringLiteral("Praca..."), each.work);
            QTRY_VERIFY2(!f.job()->busy() && !f.job()->working(), each.name);
            QCOMPARE(scripted_.messages.size(), 1u);
            QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
            QVERIFY2(scripted_.messages[0].text.contains(QString::fromUtf8(each.said)),
                     qPrintable(scripted_.messages[0].text));
            QVERIFY(scripted_.messages[0].text.endsWith(
                QStringLiteral("Formularz pozostał bez zmian.")));
            QVERIFY(!f.control(QStringLiteral("workProgress"))->isVisible());
        }
        // Still the same form, still taking keys.
        QVERIFY(f.form->isVisible());
        // Typed into whatever has the focus after three error boxes. The full number comes out
        // only if focus, cursor and earlier text are all still in place.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" 800"));
        QCOMPARE(phone->text(), QStringLiteral("600 700 800"));
    }

    // Both menu commands run on the worker: cancelled at once, neither window opens.
    void cancelledCommandsOpenNothing() {
        FormFixture f;
        f.form->show();
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        bool opened = false;
        DialogDriver driver;
        // Registered for QDialog, the common base, so either command's window would be noticed and
        // closed.
        driver.onShown<QDialog>([&](QDialog* dialog) {
            opened = true;
            dialog->reject();
        });
        for (const char* action : {"allegroDescriptionAction", "complianceAction"}) {
            f.form->findChild<QAction*>(QString::fromLatin1(action))->trigger();
            QVERIFY(f.job()->busy());
            QVERIFY(f.control(QStringLiteral("workProgress"))->isVisible());
            f.click(QStringLiteral("workCancelButton"));
            // Waits for the worker to end before looking at the flag, because a late result is
            // what could still open a window after the cancel.
            QTRY_VERIFY(!f.job()->working());
            QVERIFY2(!opened, action);
        }
        QVERIFY(scripted_.messages.empty());
    }

    // 200,000 nested <div>: both windows open at once with the reason (the parser is not run on
    // it), and a run of either can be cancelled.
    void aDescriptionNoSiteTakesOpensBothWindowsAndCanBeCancelled() {
        FormFixture f;
        f.form->show();
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        // One a line, as pasted text comes: a box lays out a megabyte on one line slowly.
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("<div>\n").repeated(200000));
        QStringList opened;
        DialogDriver driver(20000);
        // One driver serves both windows, and each handler notes its name before closing, so the
        // list shows which opened and in what order.
        driver
            .onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
                opened << QStringLiteral("Allegro");
                dialog->reject();
            })
            .onShown<ComplianceDialog>([&](ComplianceDialog* dialog) {
                opened << QStringLiteral("zgodność");
                dialog->reject();
            });
        QVERIFY(f.runToEnd([&f] { f.form->showAllegroDescription(); }));
        // The second command starts only after the first has run to its end, which fixes the order
        // expected in the list below.
        QVERIFY(f.runToEnd(
            [&f] { f.form->findChild<QAction*>(QStringLiteral("complianceAction"))->trigger(); }));
        QVERIFY(driver.finished());
        QCOMPARE(opened, (QStringList{QStringLiteral("Allegro"), QStringLiteral("zgodność")}));
        QCOMPARE(scripted_.messages.size(), 1u); // the Allegro refusal, before its window
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("nie został utworzony")));

        // Both commands run again on the same huge text, this time cancelled at once. busy() must
        // drop straight away, while the worker is given time to stop before the next command
        // starts.
        for (const char* action : {"allegroDescriptionAction", "complianceAction"}) {
            f.form->findChild<QAction*>(QString::fromLatin1(action))->trigger();
            QVERIFY(f.job()->busy());
            f.click(QStringLiteral("workCancelButton"));
            QVERIFY(!f.job()->busy());
            QTRY_VERIFY(!f.job()->working());
        }
        // Still the two windows from the uncancelled runs, so neither cancelled run opened
        // another.
        QCOMPARE(opened.size(), 2);
    }

private:
    // Installs itself when the test object is made and puts the former interaction back when it
    // goes, so it is in place before the first test and after the last.
    ScriptedScope scripted_;
};

// Makes the QApplication that widgets need before the test object is built, then runs the slots.
// The generated file included below is required because a class with Q_OBJECT is defined in this
// source file.
QTEST_MAIN(AllegroDescriptionDialogTest)
#include "tst_allegrodescriptiondialog.moc"
