// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tools/InsertCommands.h"
#include "ui/common/Interaction.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"
#include "ui/dialogs/TextEditorDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace targomat;
using targomat::testing::control;
using targomat::testing::DialogDriver;
using targomat::testing::ScriptedScope;

namespace {

// Drives the text editor dialog with clicks and key presses, then checks the HTML it collects, its
// messages and what it remembers between openings. A test queues its steps on a DialogDriver and
// then calls run(); the steps follow the order in which the dialogs appear, so a nested image or
// colour dialog takes a step of its own between two editor steps. Short rounds that end with
// Escape go through openAndCancel. Messages that would stop a user are collected in messages_,
// which the tests share and which is emptied after each of them.
QPushButton* button(QWidget* dialog, const char* name) {
    return control<QPushButton>(dialog, name);
}
QPlainTextEdit* textBox(QWidget* dialog) {
    return control<QPlainTextEdit>(dialog, "textEdit");
}
QPlainTextEdit* codeBox(QWidget* dialog) {
    return control<QPlainTextEdit>(dialog, "generatedCodeEdit");
}

// Clicks a button that opens a nested dialog after the current driver step has returned, so the
// driver can go on with the nested dialog.
void clickLater(QAbstractButton* target) {
    // The button is also the timer's context object, so the click is dropped if the button is
    // destroyed first. A direct click() would stay inside the nested dialog's event loop and the
    // calling step could not end.
    QTimer::singleShot(0, target, &QAbstractButton::click);
}

// The key goes to the dialog itself, not to the child that has the focus, so the result does not
// depend on how a child treats Escape.
void closeWithEscape(QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// Opens the editor, runs `step` on it and leaves it with Escape; returns run()'s result.
bool openAndCancel(TextEditorDialog& editor, const std::function<void(TextEditorDialog*)>& step) {
    DialogDriver driver;
    driver.onShown<TextEditorDialog>([step](TextEditorDialog* d) {
        // A failed QVERIFY or QCOMPARE inside step returns from step alone. Escape is still sent
        // afterwards, so run() can come back and the test does not hang on an open editor.
        step(d);
        closeWithEscape(d);
    });
    // finished() has a meaning once run() has returned. The check calls qFail directly because the
    // QFAIL macro ends in a plain return, which a function returning bool cannot contain; the
    // failure is recorded and accepted is still handed back.
    const bool accepted = editor.run();
    // A round whose steps never ran proves nothing: the test fails.
    if (!driver.finished())
        QTest::qFail("the editor was not driven to the end", __FILE__, __LINE__);
    return accepted;
}

// The snippet for "Ala" with an untouched form: left aligned, 12 points, no colour attribute. The
// face is plain "Arial", although the list entry reads "Arial (standardowa)".
const std::string DefaultSnippetAla =
    R"(<p align="left"><font style="font-size: 12pt;" face="Arial">Ala</font></p>)";

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The tests build their own
// editors, so no dialog state passes from one test to another.
class TextEditorDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and also after each data row. The tests compare exact message counts,
    // so a message left over from an earlier row would shift both the counts and the indexes.
    void cleanup() { messages_.clear(); }

    void fullRoundHandsTheCollectedTextToTheDescription();
    void formShowsSortedFontsSizesAndTips();
    void modeSwitchEnablesExactlyItsControls_data();
    void modeSwitchEnablesExactlyItsControls();
    void secondOpeningKeepsColoursAndLinkAndResetsTheRest();
    void galleryMarkIsKeptAndDisablesTheBox();
    void tabIntoTheModeGroupLandsOnTheCheckedMode();
    void aLongOwnColourKeepsTheEditorsWidth();
    void emptyTextAndEmptyCodeAreRefused();
    void collapseHidesTheCodeAndEveryOpeningStartsExpanded();
    void editorIsBoundedByTheScreen();
    void badSpeedEntryIsRejectedAndChangesNothing_data();
    void badSpeedEntryIsRejectedAndChangesNothing();

private:
    // Installed for the test object's life: no test reaches a real dialog by mistake.
    ScriptedScope messages_;
};

// Follows the text all the way: typed in the editor, collected as HTML, appended to the project
// description and written into the generated page. The second editor step belongs to the same
// dialog, active again after the image dialog has closed.
void TextEditorDialogTest::fullRoundHandsTheCollectedTextToTheDescription() {
    TextEditorDialog editor;
    DialogDriver driver;
    driver
        .onShown<TextEditorDialog>([](TextEditorDialog* d) {
            textBox(d)->setPlainText(QStringLiteral("Ala"));
            // Adding empties the text box, so the next snippet starts from nothing. The check
            // below it would catch old text being added twice.
            button(d, "addButton")->click();
            QVERIFY(textBox(d)->toPlainText().isEmpty());
            // Enter in the text box adds the second snippet.
            button(d, "boldButton")->click();
            // The text has to match a list entry letter for letter, because a combo box that is
            // not editable ignores setCurrentText when no entry fits.
            control<QComboBox>(d, "fontNameCombo")->setCurrentText(QStringLiteral("Veranda"));
            // A no-break space is kept through the collected-HTML box.
            textBox(d)->setPlainText(QStringLiteral("Zażółć\u00A0\"gęślą\""));
            QTest::keyClick(textBox(d), Qt::Key_Return);
            QVERIFY(textBox(d)->toPlainText().isEmpty());
            // The break goes into the collected HTML before the image dialog opens, so "<br>"
            // stands in front of the <img> tag in the expected string.
            button(d, "lineBreakButton")->click();
            clickLater(button(d, "addImageButton"));
        })
        .onShown<ImageDialog>([](ImageDialog* d) {
            control<QLineEdit>(d, "imageAddressEdit")->setText(QStringLiteral("foto/a.jpg"));
            button(d, "addButton")->click();
        })
        .onShown<TextEditorDialog>([](TextEditorDialog* d) {
            // One click inserts the marker, leaves the button checked and disables it, so the
            // button cannot put a second marker into the same text.
            button(d, "galleryButton")->click();
            QVERIFY(button(d, "galleryButton")->isChecked());
            QVERIFY(!button(d, "galleryButton")->isEnabled());
            // A hand edit with a line typed into the collected HTML goes along.
            codeBox(d)->moveCursor(QTextCursor::End);
            // insertPlainText writes at the cursor, hence the move to the end first. The "\n"
            // typed here comes back as "\r\n" in generatedCode().
            codeBox(d)->insertPlainText(QStringLiteral("\n<hr>"));
            button(d, "saveAndCloseButton")->click();
        });
    QVERIFY(editor.run());
    QVERIFY(driver.finished());
    QVERIFY(messages_.messages.empty());

    const std::string expected =
        DefaultSnippetAla +
        utf8ToCp1250(R"(<p align="left"><font style="font-size: 12pt; font-weight: 700")"
                     R"( face="Veranda">Zażółć)"
                     "\u00A0"
                     R"("gęślą"</font></p>)") +
        R"(<br><img src="foto/a.jpg"><br><tt><GALERIA></tt><br>)" + "\r\n<hr>";
    QCOMPARE(editor.generatedCode(), expected);
    QVERIFY(editor.galleryInserted());

    AuctionProject project = startupProject();
    // A description that is not empty shows that the editor's text is appended after it and does
    // not replace it: the result is "Opis" followed by the collected HTML.
    project.description = "Opis";
    QVERIFY(appendEditorText(project, editor.generatedCode(), editor.galleryInserted()));
    QCOMPARE(project.description, "Opis" + expected);
    QVERIFY(project.insertGallery);

    const GeneratedPage run = generatePage(project, GeneratorSettings{});
    QVERIFY(run.messages.empty());
    const std::optional<std::string>& page = run.page;
    // Must come before the searches below, which dereference the optional.
    QVERIFY(page);
    const auto first = page->find("<GALERIA>");
    QVERIFY(first != std::string::npos);
    // Searching again from one character past the first hit has to find nothing. The description
    // already carries a marker and insertGallery is set as well, and the page must still end up
    // with a single one.
    QCOMPARE(page->find("<GALERIA>", first + 1), std::string::npos);
}

// The form is examined without run(), so the lists, tips and accessible names have to be ready
// once the constructor is done.
void TextEditorDialogTest::formShowsSortedFontsSizesAndTips() {
    TextEditorDialog editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Edycja tekstu"));

    auto* fonts = control<QComboBox>(&editor, "fontNameCombo");
    QStringList fontNames;
    for (int i = 0; i < fonts->count(); ++i)
        fontNames << fonts->itemText(i);
    // The order ignores case: "Monotype Corsiva" stands before "MS Mincho", while a comparison by
    // character code would put the capital S first. Spelling decides the place too: "Cenrury
    // Gothic" precedes "Century" because r comes before t. The strings are compared exactly, so a
    // renamed entry has to be changed here as well.
    const QStringList sorted = {"Arial (standardowa)",
                                "Arial Black",
                                "Arial Narrow",
                                "Book Antiqua",
                                "Bookman Old Style",
                                "Cenrury Gothic",
                                "Century",
                                "Comic Sans MS",
                                "Courier",
                                "Courier New",
                                "Garamond",
                                "Monotype Corsiva",
                                "MS Mincho",
                                "Small Fonts",
                                "Symbol",
                                "Tahoma",
                                "Times New Roman",
                                "Veranda",
                                "Webdings",
                                "Wingdings"};
    QCOMPARE(fontNames, sorted);

    auto* sizes = control<QComboBox>(&editor, "fontSizeCombo");
    // The entry at index i reads i + 1: index 0 is "1" and index 99 is "100". Code that picks a
    // size by index has to allow for this shift.
    QCOMPARE(sizes->count(), 100);
    QCOMPARE(sizes->itemText(0), QStringLiteral("1"));
    QCOMPARE(sizes->itemText(99), QStringLiteral("100"));

    const std::pair<const char*, const char*> tips[] = {
        {"fontNameCombo", "Wybierz rodzaj czcionki."},
        {"fontSizeCombo", "Wybierz rozmiar czcionki."},
        {"textColorButton", "Wybierz kolor teksu, neonu lub linku."},
        {"textEdit", "Wpisz tekst."},
        {"galleryButton", "Wstaw galerię w to miejsce w projekcie."},
        {"addImageButton", "Dodaj zdjęcie do strony."},
        {"lineBreakButton", "Wstaw linię. Nie używaj klawisza \"ENTER\""},
        {"collapseButton", "Zwiń\\Rozwiń okno \"Edytora tekstu\""},
        {"generatedCodeEdit", "A oto generowany kod."},
        {"saveAndCloseButton",
         "Zapisz i zamknij \"Edytor tekstu\". Możliwe tylko wtedy gdy jest wpisany jakiś "
         "tekst."},
        {"addButton", "Wciskając ten przycisk dodajesz tekst do pamięci programu i możesz wpisywać "
                      "następny tekst."},
        {"marqueeBackgroundButton", "Kolor tla neonu."},
        {"linkAddressEdit", "Podaj link do strony."},
    };
    for (const auto& [name, tip] : tips) {
        auto* found = control<QWidget>(&editor, name);
        // Stops before a missing control is dereferenced, and gives its name as the failure text,
        // since the loop alone would not tell which entry failed.
        QVERIFY2(found, name);
        QCOMPARE(found->toolTip(), QString::fromUtf8(tip));
    }
    // Every control, group box and label has an accessible name.
    const char* const controls[] = {
        "textGroup",
        "textEdit",
        "colorCaptionLabel",
        "fontNameCombo",
        "fontSizeCombo",
        "textColorButton",
        "textColorLabel",
        "boldButton",
        "italicButton",
        "underlineButton",
        "alignLeftButton",
        "alignRightButton",
        "alignCenterButton",
        "alignJustifyButton",
        "formattedTextRadio",
        "marqueeRadio",
        "linkRadio",
        "directionLeftRadio",
        "directionRightRadio",
        "scrollDelayEdit",
        "scrollAmountEdit",
        "marqueeBackgroundButton",
        "marqueeBackgroundLabel",
        "scrollRadio",
        "slideRadio",
        "alternateRadio",
        "linkAddressEdit",
        "addImageButton",
        "galleryButton",
        "lineBreakButton",
        "addButton",
        "saveAndCloseButton",
        "collapseButton",
        "generatedCodeEdit",
    };
    for (const char* name : controls) {
        auto* found = control<QWidget>(&editor, name);
        QVERIFY2(found && !found->accessibleName().isEmpty(), name);
    }
    // The list above names known controls. This sweep goes through all descendants, so a group box
    // or label added later without an accessible name fails here even if nobody lists it.
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

// The three flags say which group of controls a mode enables. The marquee row, for example, is
// false, true, false: the four alignment buttons are off, the eight marquee controls on and the
// link address off.
void TextEditorDialogTest::modeSwitchEnablesExactlyItsControls_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("textCaption");
    QTest::addColumn<QString>("colorCaption");
    QTest::addColumn<bool>("alignment");
    QTest::addColumn<bool>("marquee");
    QTest::addColumn<bool>("link");
    // Marquee first, so switching back to the other two has something to undo.
    QTest::newRow("marquee") << "marqueeRadio"
                             << "Wpisz treść neonu:"
                             << "Kolor neonu" << false << true << false;
    QTest::newRow("link") << "linkRadio"
                          << "Wpisz tytuł linku:"
                          << "Kolor linku" << true << false << true;
    QTest::newRow("formatted") << "formattedTextRadio"
                               << "Wpisz tekst:"
                               << "Kolor tekstu" << true << false << false;
}

void TextEditorDialogTest::modeSwitchEnablesExactlyItsControls() {
    // QFETCH finds a column by the variable's name and type, so both have to agree with the
    // addColumn calls of the _data slot.
    QFETCH(QString, radio);
    QFETCH(QString, textCaption);
    QFETCH(QString, colorCaption);
    QFETCH(bool, alignment);
    QFETCH(bool, marquee);
    QFETCH(bool, link);

    const char* const alignmentControls[] = {"alignLeftButton", "alignRightButton",
                                             "alignCenterButton", "alignJustifyButton"};
    const char* const marqueeControls[] = {
        "directionLeftRadio", "directionRightRadio", "scrollDelayEdit", "scrollAmountEdit",
        "scrollRadio",        "slideRadio",          "alternateRadio",  "marqueeBackgroundButton"};
    const char* const alwaysEnabled[] = {"textEdit",       "fontNameCombo", "fontSizeCombo",
                                         "boldButton",     "italicButton",  "underlineButton",
                                         "textColorButton"};

    TextEditorDialog editor;
    openAndCancel(editor, [&](TextEditorDialog* d) {
        // From the marquee mode, so every mode has something to switch on and off.
        control<QRadioButton>(d, "marqueeRadio")->click();
        // The temporary byte array lives until the end of the whole statement, so the pointer from
        // constData() stays valid during the lookup. Storing that pointer for a later line would
        // leave it dangling.
        control<QRadioButton>(d, radio.toLatin1().constData())->click();
        // Comparing with the flag, not just testing for true, covers both directions: a control
        // that should be off and is still on fails too.
        for (const char* name : alignmentControls)
            QVERIFY2(control<QWidget>(d, name)->isEnabled() == alignment, name);
        for (const char* name : marqueeControls)
            QVERIFY2(control<QWidget>(d, name)->isEnabled() == marquee, name);
        QCOMPARE(control<QWidget>(d, "linkAddressEdit")->isEnabled(), link);
        for (const char* name : alwaysEnabled)
            QVERIFY2(control<QWidget>(d, name)->isEnabled(), name);
        QCOMPARE(control<QGroupBox>(d, "textGroup")->title(), textCaption);
        QCOMPARE(control<QLabel>(d, "colorCaptionLabel")->text(), colorCaption);
        // The label shows the chosen colour, so its accessible name has to follow the caption for
        // the value to be announced with the right meaning.
        QCOMPARE(control<QLabel>(d, "textColorLabel")->accessibleName(), colorCaption);
    });
}

// The first opening moves the options away from their defaults and is left with Escape; the second
// looks at what survived. Colours and link address are kept even though the first round was
// cancelled.
void TextEditorDialogTest::secondOpeningKeepsColoursAndLinkAndResetsTheRest() {
    TextEditorDialog editor;
    DialogDriver driver;
    driver
        .onShown<TextEditorDialog>([](TextEditorDialog* d) {
            control<QComboBox>(d, "fontNameCombo")->setCurrentText(QStringLiteral("Tahoma"));
            // Index 30 is size 31, well away from the default 12, so the reset can be seen later.
            control<QComboBox>(d, "fontSizeCombo")->setCurrentIndex(30);
            button(d, "boldButton")->click();
            button(d, "italicButton")->click();
            button(d, "underlineButton")->click();
            button(d, "alignRightButton")->click();
            control<QRadioButton>(d, "marqueeRadio")->click();
            control<QRadioButton>(d, "directionRightRadio")->click();
            control<QRadioButton>(d, "alternateRadio")->click();
            control<QLineEdit>(d, "scrollDelayEdit")->setText(QStringLiteral("5"));
            control<QLineEdit>(d, "scrollAmountEdit")->setText(QStringLiteral("3"));
            // The address field is disabled in marquee mode, but setText still works: disabling a
            // widget blocks user input, not calls from code.
            control<QLineEdit>(d, "linkAddressEdit")->setText(QStringLiteral("sklep.pl"));
            textBox(d)->setPlainText(QStringLiteral("neon"));
            button(d, "addButton")->click();
            // Left in the box without being added. It shows first that the palette leaves the text
            // alone, and at the second opening that unsaved text is dropped.
            textBox(d)->setPlainText(QStringLiteral("niedodany"));
            // The colour dialog is opened twice and closed in two ways: clicking a swatch ends it
            // at once, while a typed colour needs the OK button.
            clickLater(button(d, "textColorButton"));
        })
        .onShown<ColorPaletteDialog>(
            [](ColorPaletteDialog* p) { button(p, "swatch_2_17")->click(); })
        .onShown<TextEditorDialog>(
            [](TextEditorDialog* d) { clickLater(button(d, "marqueeBackgroundButton")); })
        .onShown<ColorPaletteDialog>([](ColorPaletteDialog* p) {
            control<QLineEdit>(p, "ownColorEdit")->setText(QStringLiteral("red"));
            button(p, "okButton")->click();
        })
        .onShown<TextEditorDialog>([](TextEditorDialog* d) {
            QCOMPARE(control<QLabel>(d, "textColorLabel")->text(), QStringLiteral("#003399"));
            // A typed colour stays as it was written: "red" is not turned into a hexadecimal
            // value.
            QCOMPARE(control<QLabel>(d, "marqueeBackgroundLabel")->text(), QStringLiteral("red"));
            // The palette does not touch what stands in the text box.
            QCOMPARE(textBox(d)->toPlainText(), QStringLiteral("niedodany"));
            QVERIFY(codeBox(d)->toPlainText().contains(QStringLiteral("scrolldelay=\"5\"")));
            closeWithEscape(d);
        });
    QVERIFY(!editor.run());
    QVERIFY(driver.finished());

    openAndCancel(editor, [](TextEditorDialog* d) {
        QVERIFY(textBox(d)->toPlainText().isEmpty());
        QVERIFY(codeBox(d)->toPlainText().isEmpty());
        QCOMPARE(control<QComboBox>(d, "fontNameCombo")->currentText(),
                 QStringLiteral("Arial (standardowa)"));
        QCOMPARE(control<QComboBox>(d, "fontSizeCombo")->currentText(), QStringLiteral("12"));
        for (const char* name : {"boldButton", "italicButton", "underlineButton"})
            QVERIFY2(!button(d, name)->isChecked(), name);
        for (const char* name :
             {"alignLeftButton", "formattedTextRadio", "directionLeftRadio", "scrollRadio"})
            QVERIFY2(control<QAbstractButton>(d, name)->isChecked(), name);
        // The first opening had set 5 and 3. The fields are back at 70 and 9, and disabled again,
        // because the mode has returned to formatted text.
        QCOMPARE(control<QLineEdit>(d, "scrollDelayEdit")->text(), QStringLiteral("70"));
        QCOMPARE(control<QLineEdit>(d, "scrollAmountEdit")->text(), QStringLiteral("9"));
        QVERIFY(!control<QWidget>(d, "scrollDelayEdit")->isEnabled());
        QCOMPARE(control<QGroupBox>(d, "textGroup")->title(), QStringLiteral("Wpisz tekst:"));

        QCOMPARE(control<QLabel>(d, "textColorLabel")->text(), QStringLiteral("#003399"));
        QCOMPARE(control<QLabel>(d, "marqueeBackgroundLabel")->text(), QStringLiteral("red"));
        QCOMPARE(control<QLineEdit>(d, "linkAddressEdit")->text(), QStringLiteral("sklep.pl"));

        // The kept colour goes into the next snippet.
        textBox(d)->setPlainText(QStringLiteral("Ala"));
        // Compared with the default snippet, a color attribute now stands before style. The kept
        // marquee background and link address leave no trace, as they play no part in formatted
        // text.
        button(d, "addButton")->click();
        QCOMPARE(codeBox(d)->toPlainText(),
                 QStringLiteral(R"(<p align="left"><font color="#003399" style="font-size: )"
                                R"(12pt;" face="Arial">Ala</font></p>)"));
    });
}

// Goes through the mark's life in three rounds: set and cancelled, set and saved, and set from
// outside before the first opening. Saving makes the mark last; cancelling brings back the value
// it had when that opening began.
void TextEditorDialogTest::galleryMarkIsKeptAndDisablesTheBox() {
    TextEditorDialog editor;
    // Ticked, then left without a result: no marker reached anything, so the mark goes back to
    // what it was at the opening.
    QVERIFY(!openAndCancel(editor, [](TextEditorDialog* d) {
        QVERIFY(button(d, "galleryButton")->isEnabled());
        button(d, "galleryButton")->click();
        QCOMPARE(codeBox(d)->toPlainText(), QStringLiteral("<br><tt><GALERIA></tt><br>"));
    }));
    QVERIFY(!editor.galleryInserted());
    openAndCancel(editor, [](TextEditorDialog* d) {
        QVERIFY(!button(d, "galleryButton")->isChecked());
        QVERIFY(button(d, "galleryButton")->isEnabled());
    });
    // Ticked and saved: the mark stays for every later opening, cancelled ones included.
    DialogDriver saved;
    saved.onShown<TextEditorDialog>([](TextEditorDialog* d) {
        button(d, "galleryButton")->click();
        button(d, "saveAndCloseButton")->click();
    });
    // No text is added in this round. The gallery marker counts as collected code by itself, so
    // saving is accepted and run() returns true.
    QVERIFY(editor.run());
    QVERIFY(editor.galleryInserted());
    openAndCancel(editor, [](TextEditorDialog* d) {
        QVERIFY(button(d, "galleryButton")->isChecked());
        QVERIFY(!button(d, "galleryButton")->isEnabled());
    });
    // The cancelled round began with the mark set, so going back to the value at the opening
    // leaves it set.
    QVERIFY(editor.galleryInserted());

    // The main form's gallery command marks a fresh editor before its first opening.
    TextEditorDialog marked;
    marked.setGalleryInserted(true);
    openAndCancel(marked, [](TextEditorDialog* d) {
        QVERIFY(button(d, "galleryButton")->isChecked());
        QVERIFY(!button(d, "galleryButton")->isEnabled());
    });
    QVERIFY(marked.galleryInserted());
}

// Tab and Shift+Tab enter the mode group at its checked mode, whichever it is, so the arrow keys
// go on from the mode in use.
void TextEditorDialogTest::tabIntoTheModeGroupLandsOnTheCheckedMode() {
    TextEditorDialog editor;
    openAndCancel(editor, [](TextEditorDialog* d) {
        // All three modes are tried because the tab stop has to move with the checked button. A
        // stop fixed on one radio button would pass for that mode and fail for the other two.
        for (const char* mode : {"formattedTextRadio", "marqueeRadio", "linkRadio"}) {
            control<QRadioButton>(d, mode)->click();
            button(d, "alignJustifyButton")->setFocus();
            // The focus widget is asked for again before each key, since the previous key has
            // moved the focus. Sending the key to the dialog would not test where the user really
            // is.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(d, mode));
            // One more Tab leaves the group; Shift+Tab comes back to the checked mode.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!control<QWidget>(d, "modeGroup")->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(d, mode));
        }
    });
}

// An own colour of 200 characters is shown elided: the editor keeps its width at this opening
// and at the next one.
void TextEditorDialogTest::aLongOwnColourKeepsTheEditorsWidth() {
    TextEditorDialog editor;
    const QString longColour(200, u'x');
    // Filled in the first step and read in the later ones, so the steps capture it by reference.
    // It outlives both rounds.
    int width = 0;
    DialogDriver driver;
    driver
        .onShown<TextEditorDialog>([&width](TextEditorDialog* d) {
            width = d->width();
            clickLater(button(d, "textColorButton"));
        })
        .onShown<ColorPaletteDialog>([&longColour](ColorPaletteDialog* p) {
            control<QLineEdit>(p, "ownColorEdit")->setText(longColour);
            button(p, "okButton")->click();
        })
        .onShown<TextEditorDialog>([&](TextEditorDialog* d) {
            // Layout changes are handled by posted events. Without this call the width could be
            // read before the long text has had a chance to stretch the dialog.
            QApplication::processEvents();
            QCOMPARE(d->width(), width);
            auto* label = control<QLabel>(d, "textColorLabel");
            QCOMPARE(label->text(), longColour);
            // text() gives back all 200 characters whatever is painted, so it says nothing about
            // eliding. The label being narrower than the full string shows that the string cannot
            // fit and did not widen it.
            QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(longColour));
            label->grab(); // painted, so the tool tip follows what is shown
            QCOMPARE(label->toolTip(), longColour);
            closeWithEscape(d);
        });
    editor.run();
    QVERIFY(driver.finished());
    openAndCancel(editor, [&](TextEditorDialog* d) {
        QCOMPARE(control<QLabel>(d, "textColorLabel")->text(), longColour);
        QCOMPARE(d->width(), width);
    });
}

void TextEditorDialogTest::emptyTextAndEmptyCodeAreRefused() {
    TextEditorDialog editor;
    DialogDriver driver;
    driver.onShown<TextEditorDialog>([this](TextEditorDialog* d) {
        // Enter outside the text box presses the default button, which is "Dodaj".
        control<QRadioButton>(d, "linkRadio")->click();
        QTest::keyClick(control<QLineEdit>(d, "linkAddressEdit"), Qt::Key_Return);
        // The count is compared before the element is read: a failed QCOMPARE leaves the step, so
        // index 0 is not touched when the list is empty.
        QCOMPARE(messages_.messages.size(), std::size_t(1));
        QCOMPARE(messages_.messages[0].text, QStringLiteral("Proszę wpisać tekst."));
        QCOMPARE(messages_.messages[0].title, QStringLiteral("Informacja"));
        QVERIFY(codeBox(d)->toPlainText().isEmpty());

        // Text that was never added is not handed on: there is still nothing to save.
        textBox(d)->setPlainText(QStringLiteral("tylko wpisany"));
        button(d, "saveAndCloseButton")->click();
        // Messages pile up within a test, so the refusal to save is the second one and stands at
        // index 1.
        QCOMPARE(messages_.messages.size(), std::size_t(2));
        QCOMPARE(messages_.messages[1].text, QStringLiteral("Nie dodałeś żadnego tekstu."));
        QCOMPARE(messages_.messages[1].title, QStringLiteral("Informacja"));
        // A refused save must not close the dialog, or the user would lose what was typed.
        QVERIFY(d->isVisible());

        // Escape in the text box leaves the dialog without a result.
        QTest::keyClick(textBox(d), Qt::Key_Escape);
    });
    QVERIFY(!editor.run());
    QVERIFY(driver.finished());
}

void TextEditorDialogTest::collapseHidesTheCodeAndEveryOpeningStartsExpanded() {
    TextEditorDialog editor;
    int expandedHeight = 0;
    openAndCancel(editor, [&](TextEditorDialog* d) {
        QPushButton* bar = button(d, "collapseButton");
        QCOMPARE(bar->text(), QStringLiteral("Zwiń"));
        // Measured at run time, because the height depends on font, style and platform. The later
        // comparisons are made against this value and not against a fixed number.
        expandedHeight = d->height();
        QVERIFY(codeBox(d)->isVisible());

        bar->click();
        QCOMPARE(bar->text(), QStringLiteral("Rozwiń"));
        QVERIFY(!codeBox(d)->isVisible());
        QVERIFY(d->height() < expandedHeight);
        // bottom() is the last row inside the rectangle, so in a dialog 300 high it may be 299 at
        // most. The bar must stay reachable, or the editor could not be expanded again.
        QVERIFY(bar->geometry().bottom() < d->height());
        QVERIFY(button(d, "addButton")->isVisible());
        QVERIFY(button(d, "saveAndCloseButton")->isVisible());

        bar->click();
        QCOMPARE(bar->text(), QStringLiteral("Zwiń"));
        QVERIFY(codeBox(d)->isVisible());
        QCOMPARE(d->height(), expandedHeight);

        bar->click(); // left collapsed
    });
    openAndCancel(editor, [&](TextEditorDialog* d) {
        QCOMPARE(button(d, "collapseButton")->text(), QStringLiteral("Zwiń"));
        QVERIFY(codeBox(d)->isVisible());
        QCOMPARE(d->height(), expandedHeight);
    });
}

// The last column is a piece of the message, which has to name the field at fault. "12a" and "1.5"
// begin with valid digits, so a parser that stops at the first odd character would let them
// through as 12 and 1. The long number consists of digits alone but exceeds 2147483647, the
// largest 32-bit int.
void TextEditorDialogTest::badSpeedEntryIsRejectedAndChangesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::newRow("empty delay") << "scrollDelayEdit"
                                 << ""
                                 << "Opóźnienie";
    QTest::newRow("letters") << "scrollDelayEdit"
                             << "abc"
                             << "Opóźnienie";
    QTest::newRow("trailing letter") << "scrollAmountEdit"
                                     << "12a"
                                     << "Wielkość";
    QTest::newRow("fraction") << "scrollAmountEdit"
                              << "1.5"
                              << "Wielkość";
    QTest::newRow("too large") << "scrollAmountEdit"
                               << "99999999999"
                               << "Wielkość";
}

void TextEditorDialogTest::badSpeedEntryIsRejectedAndChangesNothing() {
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, label);

    TextEditorDialog editor;
    openAndCancel(editor, [&](TextEditorDialog* d) {
        control<QRadioButton>(d, "marqueeRadio")->click();
        auto* speed = control<QLineEdit>(d, field.toLatin1().constData());
        speed->setText(entry);
        textBox(d)->setPlainText(QStringLiteral("neon"));

        button(d, "addButton")->click();
        QCOMPARE(messages_.messages.size(), std::size_t(1));
        QCOMPARE(messages_.messages[0].title, QStringLiteral("Informacja"));
        QVERIFY2(messages_.messages[0].text.contains(label),
                 qPrintable(messages_.messages[0].text));
        // A refused entry changes nothing: no code is added, and both the typed text and the bad
        // number stay in place to be corrected.
        QVERIFY(codeBox(d)->toPlainText().isEmpty());
        QCOMPARE(textBox(d)->toPlainText(), QStringLiteral("neon"));
        QCOMPARE(speed->text(), entry);

        // A mode switch stops as well: the marquee layout and its radio stay.
        control<QRadioButton>(d, "linkRadio")->click();
        QCOMPARE(messages_.messages.size(), std::size_t(2));
        QVERIFY(control<QRadioButton>(d, "marqueeRadio")->isChecked());
        QVERIFY(!control<QWidget>(d, "linkAddressEdit")->isEnabled());

        // Blanks around a whole number and a sign are what the number exchange accepts.
        speed->setText(QStringLiteral(" +42 "));
        // The box still holds "neon" from the refused attempt, so this click has text to add. The
        // count staying at two shows that no third message came.
        button(d, "addButton")->click();
        QCOMPARE(messages_.messages.size(), std::size_t(2));
        // The object names of the fields differ from the attribute names in the HTML. A row on
        // scrollDelayEdit therefore looks for scrolldelay="42", the others for scrollamount="42".
        const QString attribute =
            field == QStringLiteral("scrollDelayEdit") ? "scrolldelay" : "scrollamount";
        QVERIFY(codeBox(d)->toPlainText().contains(attribute + "=\"42\""));
    });
}

// With a large font the editor is no larger than the screen and every control is reached by
// scrolling.
void TextEditorDialogTest::editorIsBoundedByTheScreen() {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(18);
    // The font applies to the whole application and is set before the editor is built, so the form
    // is laid out and sized with it from the start.
    QApplication::setFont(large);
    TextEditorDialog editor;
    openAndCancel(editor, [](TextEditorDialog* d) {
        // availableGeometry() leaves out areas reserved by the desktop, such as a task bar, so it
        // is a tighter bound than the full screen.
        const QRect area = d->screen()->availableGeometry();
        QVERIFY(d->width() <= area.width() && d->height() <= area.height());
        auto* scroll = control<QScrollArea>(d, "editorScrollArea");
        // Confirms that the form really is too tall for the view. If everything fitted, scrolling
        // to the button below would prove nothing.
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QWidget* last = button(d, "addButton");
        scroll->ensureWidgetVisible(last);
        QApplication::processEvents();
        // The button's corner is converted to viewport coordinates, so the rectangle can be
        // compared with the visible area. The whole button has to lie inside, not just an edge of
        // it. mapTo needs the viewport to be an ancestor of the button.
        const QRect shown(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(scroll->viewport()->rect().contains(shown));
    });
    // Put back for whatever test runs next. A failed check in the step leaves the lambda and not
    // this function, so this line is reached in that case too.
    QApplication::setFont(before);
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it holds the
// meta-object code of the test class; because the class is declared in a .cpp file, the program
// would not link without it.
QTEST_MAIN(TextEditorDialogTest)
#include "tst_texteditordialog.moc"
