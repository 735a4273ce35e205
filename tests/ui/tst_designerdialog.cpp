// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "support/ChangedProject.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/app/DesignerApp.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"
#include "ui/dialogs/KeywordsDialog.h"
#include "ui/dialogs/LinkDialog.h"
#include "ui/dialogs/ObjectAddressesDialog.h"
#include "ui/dialogs/RightClickTextDialog.h"
#include "ui/dialogs/SellerIdDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::ScriptedScope;
using targomat::testing::writeBytes;

namespace {

// Project texts and the program's files hold windows-1250 bytes, while the literals here are
// UTF-8. "ż", for example, is two bytes in the source and the single byte 0xBF in a project, so an
// expected value with Polish letters has to go through this first.
std::string cp(const char* utf8) {
    return utf8ToCp1250(utf8);
}

// The description box's text with its no-break spaces (toPlainText would make them blanks).
QString description(const FormFixture& f) {
    // toRawText() keeps the document's own characters, among them the paragraph separator U+2029
    // between lines. It is turned into a line feed so that expected texts can be written with
    // "\n".
    return f.multiLine("descriptionEdit")
        ->document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, u'\n');
}

// The controls the binding table moves: each row's control, radio buttons and colour buttons.
std::set<QString> boundControls() {
    // A set, because a name may come up in more than one place of the table and the callers only
    // ask whether it is there.
    std::set<QString> names;
    for (const FieldBinding& binding : formBindings()) {
        names.insert(QString::fromLatin1(binding.control));
        // Only radio rows fill the group; for the other kinds the loop has nothing to do.
        for (const char* name : binding.group)
            names.insert(QString::fromLatin1(name));
        if (binding.colorButton)
            names.insert(QString::fromLatin1(binding.colorButton));
    }
    return names;
}

// The shared changed project with the window's own values: an own colour taken as typed, every
// byte but the line ends in the description, built-in list entries (a "własny" entry would open
// the addresses dialog when chosen), and colours all distinct from the palette's black.
AuctionProject changedWindowProject() {
    // Starts from the project shared with other tests and then replaces the fields for which the
    // window's controls set limits.
    AuctionProject p = testing::changedProject();
    // An entry of the effect list and a duration. 25 is the last of the 26 entries. The durations
    // stay within the three characters that the boxes accept and include an empty one, which has
    // to come back empty.
    p.pageEnterTransition = {3, "2.5"};
    p.pageExitTransition = {4, "0.1"};
    p.siteEnterTransition = {5, "9"};
    p.siteExitTransition = {25, ""};
    const ColorField* fields = schemeOrderFields().data();
    // Numbering from 10 keeps the texts at seven characters: the first field gets "#123410", the
    // next "#123411" and so on. The first is the page background, as the snapshot test expects.
    for (int i = 0; i < SchemeColorCount; ++i)
        p.*fields[i] = "#1234" + std::to_string(10 + i);
    // Replaces one of the numbered colours with a name, since a colour need not have the "#RRGGBB"
    // form.
    p.tableFillColor = "red";
    // Quotes, a tag and an entity: the header is plain text to its box and has to come back
    // character for character.
    p.descriptionHeader = cp("Opis \"towaru\" <b>&amp;</b>");
    // Every byte but the line ends, the no-break space and the five unassigned bytes included.
    std::string all;
    // Starts at 1, so the zero byte is left out. Leaving out CR and LF as well makes 253 different
    // bytes on one line.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    // Lines end in CR LF as in the project's own texts. The two line ends in a row make an empty
    // line, and the last line has none, so a line end added or lost on the way shows up.
    p.description = "first line\r\n" + all + "\r\n\r\nlast";
    p.phone = "+48 600 700 800";
    p.messengerNumber = "1234567";
    p.accountNumber = "12 3456 7890";
    p.terms = cp("Płatność w ciągu 7 dni.\r\nBez zwrotów.");
    // The empty second entry lies between filled ones: the four positions have to be kept, not
    // closed up.
    p.shippingCosts = {cp("Poczta - 10zł"), "", "x", cp("Kurier ź")};
    p.insertGallery = false;
    p.layout = RightColumnLayout;
    // The three list entries stay below the "własny" ones, which are 15 for the scheme, 21 for the
    // background and 17 for the banner.
    p.scheme = 12;
    p.backgroundImage = 7;
    p.banner = 9;
    return p;
}

} // namespace

// Tests of the main form through its controls, found by object name. A click or choice usually
// makes the form take its controls into the project first, so a test edits a box, runs a command
// and then compares project(), the controls and the files of the fixture's directory. Dialogs are
// answered by a DialogDriver set up beforehand, message boxes and file choices by scripted_.
class DesignerDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and after every row of a data-driven one, so the messages and
    // file answers of one run can't reach the next.
    void cleanup() { scripted_.clear(); }

    void firstStartInAnEmptyDirectory() {
        // Constructing the fixture already starts the form, so what is read below is what a first
        // start leaves in the controls and on the disk.
        FormFixture f;
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny"));
        QCOMPARE(f.edit("descriptionHeaderEdit")->text(),
                 QStringLiteral("Nagłówek tabeli z opisem"));
        QCOMPARE(f.edit("shippingCost1Edit")->text(), QStringLiteral("Za pobraniem - 13zł"));
        QCOMPARE(f.edit("shippingCost2Edit")->text(), QStringLiteral("Wpłata na konto - 8zł"));
        QCOMPARE(f.edit("shippingCost3Edit")->text(), QStringLiteral("Priorytet - 1zł"));
        QCOMPARE(f.edit("shippingCost4Edit")->text(), QString());
        // The four durations start alike, so one loop covers them.
        for (const char* id : {"pageEnterDurationEdit", "pageExitDurationEdit",
                               "siteEnterDurationEdit", "siteExitDurationEdit"})
            QCOMPARE(f.edit(id)->text(), QStringLiteral("1.0"));
        for (const char* id : {"phoneEdit", "messengerNumberEdit", "accountNumberEdit"})
            QVERIFY(f.edit(id)->text().isEmpty());
        QVERIFY(description(f).isEmpty());
        QVERIFY(f.multiLine("termsEdit")->toPlainText().isEmpty());
        // The colour labels show "arktyczny".
        const std::pair<const char*, const char*> labels[] = {
            {"backgroundColorLabel", "#E6E9EF"},     {"activeLinkColorLabel", "#697384"},
            {"visitedLinkColorLabel", "#A4ACBC"},    {"tableTextColorLabel", "#1D2E62"},
            {"tableBorderColorLabel", "#C3CDDD"},    {"mainHeaderBackgroundColorLabel", "#C3CDDD"},
            {"mainHeaderTextColorLabel", "#7788A6"}, {"headerTextColorLabel", "#8493AE"},
            {"tableFillColorLabel", "#FFFFFF"},      {"descriptionTextColorLabel", "#273D82"}};
        // These ten colours belong to scheme entry 0, the one that the list shows at the start.
        for (const auto& [id, color] : labels)
            QCOMPARE(f.label(id)->text(), QString::fromLatin1(color));
        for (const char* id :
             {"pageEnterEffectCombo", "pageExitEffectCombo", "siteEnterEffectCombo",
              "siteExitEffectCombo", "backgroundImageCombo", "bannerCombo", "schemeCombo"})
            QCOMPARE(f.list(id)->currentIndex(), 0);
        // The numbers of entries fix the indexes used elsewhere in these tests: 26 effects end at
        // index 25, and the "własny" entries are the last ones, at 21 for the background, 17 for
        // the banner and 15 for the scheme.
        QCOMPARE(f.list("pageEnterEffectCombo")->count(), 26);
        QCOMPARE(f.list("backgroundImageCombo")->count(), 22);
        QCOMPARE(f.list("bannerCombo")->count(), 18);
        QCOMPARE(f.list("schemeCombo")->count(), 16);
        // A project stores the index and not the name, so an entry that moved would change what
        // existing files mean. This one is pinned by its position.
        QCOMPARE(f.list("backgroundImageCombo")->itemText(13), QStringLiteral("śruba"));
        QVERIFY(f.button("leftColumnLayoutRadio")->isChecked());
        for (const char* id : {"askSellerLinkCheck", "gradientCheck", "blockRightClickCheck"})
            QVERIFY(f.button(id)->isChecked());
        for (const char* id : {"galleryButton", "useKeywordsCheck"})
            QVERIFY(!f.button(id)->isChecked());
        QVERIFY(f.button("galleryButton")->isEnabled());

        // The start itself creates these two files, and creates them empty. The keyword file
        // appears only once keywords are in use.
        QVERIFY(std::filesystem::exists(f.file("blokada.dk")));
        QVERIFY(std::filesystem::exists(f.file("dane.dk")));
        QCOMPARE(std::filesystem::file_size(f.file("blokada.dk")), 0u);
        QCOMPARE(std::filesystem::file_size(f.file("dane.dk")), 0u);
        QVERIFY(!std::filesystem::exists(f.file("slowa_kluczowe.txt")));
        // The default alert text applies because blokada.dk is empty. A text saved there replaces
        // it at the next start, as rightClickBox() shows.
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        QVERIFY(f.form->generatedHtml().empty());
        // Holds without showing the form, since focusWidget() remembers the child chosen for the
        // focus.
        QCOMPARE(f.form->focusWidget(), f.control("mainHeaderEdit"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Targomat"));
        QVERIFY(f.form->statusText().isEmpty());
        QVERIFY(scripted_.messages.empty());
    }

    void toolTipsAndTabOrderFollowTheTables() {
        FormFixture f;
        // The complete set of controls with a tool tip. It is compared for equality below, so a
        // tip that is lost fails the test just as one that is added.
        const std::set<QString> withTips = {"mainHeaderEdit",
                                            "descriptionHeaderEdit",
                                            "mainHeaderTextColorButton",
                                            "pageEnterEffectCombo",
                                            "pageEnterDurationEdit",
                                            "pageExitEffectCombo",
                                            "pageExitDurationEdit",
                                            "siteEnterEffectCombo",
                                            "siteEnterDurationEdit",
                                            "siteExitEffectCombo",
                                            "siteExitDurationEdit",
                                            "bannerCombo",
                                            "shippingCost1Edit",
                                            "shippingCost2Edit",
                                            "shippingCost3Edit",
                                            "shippingCost4Edit",
                                            "askSellerLinkCheck",
                                            "phoneEdit",
                                            "messengerNumberEdit",
                                            "accountNumberEdit",
                                            "schemeCombo",
                                            "saveSchemeButton",
                                            "importSchemeButton",
                                            "backgroundColorButton",
                                            "backgroundImageCombo",
                                            "activeLinkColorButton",
                                            "visitedLinkColorButton",
                                            "mainHeaderBackgroundColorButton",
                                            "tableTextColorButton",
                                            "headerTextColorButton",
                                            "tableBorderColorButton",
                                            "tableFillColorButton",
                                            "alignRightButton",
                                            "alignLeftButton",
                                            "alignCenterButton",
                                            "justifyButton",
                                            "lineBreakButton",
                                            "descriptionTextColorButton",
                                            "saveProjectDataButton",
                                            "importProjectDataButton",
                                            "galleryButton",
                                            "gradientCheck",
                                            "addImageButton",
                                            "addLinkButton",
                                            "generateButton",
                                            "textEditorButton",
                                            "blockRightClickCheck",
                                            "useKeywordsCheck",
                                            "previewButton",
                                            "saveSnapshotButton",
                                            "restoreSnapshotButton"};
        // A name entered twice would disappear in the set without notice; the count reveals it.
        QCOMPARE(withTips.size(), 51u);
        // The form's controls: those with a tool tip and those the binding table moves.
        std::set<QString> controls = boundControls();
        // Some controls with a tip, such as the buttons that run commands, are not moved by the
        // binding table, so the two sets are joined.
        controls.insert(withTips.begin(), withTips.end());
        std::set<QString> found;
        // findChildren() goes through all levels and also meets the dialogs that have the form as
        // their parent, hence the test for the window.
        for (QWidget* w : f.form->findChildren<QWidget*>()) {
            if (w->window() != f.form.get())
                continue; // a side dialog's control
            if (!w->toolTip().isEmpty())
                found.insert(w->objectName());
            // Stops at the first control without an accessible name and tells which one it is.
            if (controls.contains(w->objectName()) && w->accessibleName().isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("control %1 has no accessible name").arg(w->objectName())));
        }
        QCOMPARE(found, withTips);
        for (const char* id :
             {"shippingCost1Edit", "shippingCost2Edit", "shippingCost3Edit", "shippingCost4Edit"})
            QCOMPARE(f.control(id)->toolTip(),
                     QStringLiteral("W te 4 pola możesz wpisać dowolna treść dotyczacą "
                                    "wysyłki wraz z cenami."));

        // The order in which Tab is expected to go, which differs in places from the order on the
        // screen. A control added to the form's tab order needs its place here.
        const QStringList tabOrder = {
            "mainHeaderEdit", "descriptionHeaderEdit", "mainHeaderTextColorButton",
            "headerTextColorButton", "pageEnterEffectCombo", "pageEnterDurationEdit",
            "pageExitEffectCombo", "pageExitDurationEdit", "siteEnterEffectCombo",
            "siteEnterDurationEdit", "siteExitEffectCombo", "siteExitDurationEdit",
            "backgroundColorButton", "backgroundImageCombo", "activeLinkColorButton",
            "visitedLinkColorButton", "tableTextColorButton", "tableBorderColorButton",
            "bannerCombo", "schemeCombo", "galleryButton", "shippingCost1Edit", "shippingCost2Edit",
            "shippingCost3Edit", "shippingCost4Edit", "accountNumberEdit", "descriptionEdit",
            "termsEdit", "saveProjectDataButton", "importProjectDataButton", "alignRightButton",
            "alignLeftButton", "alignCenterButton", "justifyButton", "lineBreakButton",
            "tableFillColorButton", "phoneEdit", "messengerNumberEdit",
            "mainHeaderBackgroundColorButton", "askSellerLinkCheck", "saveSchemeButton",
            "importSchemeButton", "descriptionTextColorButton", "gradientCheck", "addLinkButton",
            "addImageButton", "blockRightClickCheck", "useKeywordsCheck", "previewButton",
            "saveSnapshotButton", "restoreSnapshotButton",
            // left out of the form's order, so they come last
            "textEditorButton", "leftColumnLayoutRadio", "rowLayoutRadio", "rightColumnLayoutRadio",
            "centredLayoutRadio", "generateButton"};
        QStringList chain;
        QWidget* w = f.control("mainHeaderEdit");
        // The focus chain is a ring, so the walk ends when it is back at its first box. The
        // condition has to stand at the end: tested first, it would stop the loop before it began.
        do {
            // The ring also holds labels, containers and the inner parts of controls. Only those
            // that Tab can reach, that belong to the form's own window and that are known by name
            // are kept.
            if ((w->focusPolicy() & Qt::TabFocus) && w->window() == f.form.get() &&
                controls.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != f.control("mainHeaderEdit"));
        QCOMPARE(chain, tabOrder);
    }

    // The 51 tool texts, in the order of registration, byte for byte (their typos included).
    void toolTipTexts() {
        FormFixture f;
        // Compared exactly, so a wording changed in the form has to be changed here in the same
        // way.
        const std::pair<const char*, const char*> tips[] = {
            {"mainHeaderEdit",
             "Wpisz tekst jaki będzie widniał w nagłówku głónwym aukcji. UWAGA: To pole "
             "musie zostac wypełnione."},
            {"descriptionHeaderEdit",
             "Ten tekst będzie widoczny w nagłówku tabeli z opisem sprzedawanego przedmiotu."},
            {"mainHeaderTextColorButton", "Wybierz kolor textu nagłówka głównego."},
            {"pageEnterEffectCombo",
             "Wybierz typ animacji jaki ma być zastosowany przy wejściu na stronę aukcji."},
            {"pageEnterDurationEdit", "Czas zajścia animacji wejścia na stronę aukcji."},
            {"pageExitEffectCombo",
             "Wybierz typ animacji jaki ma być zastosowany przy opuszczaniu strony aukcji."},
            {"pageExitDurationEdit", "Czas zajścia animacji przy opuszczaniu strony aukcji."},
            {"siteEnterEffectCombo",
             "Wybierz typ animacji jaki ma być zastosowany przy wejściu do witryny (wejściu "
             "do linku)."},
            {"siteEnterDurationEdit", "Czas zajścia animacji przy wejściu do witryny."},
            {"siteExitEffectCombo",
             "Wybierz typ animacji jaki ma być zastosowany przy wyjściu z witryny."},
            {"siteExitDurationEdit", "Czas zajścia animacji przy wyjściu z witryny."},
            {"bannerCombo", "Wybierz banner wyświetlany na samym początku strony aukcji."},
            {"shippingCost1Edit",
             "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {"shippingCost2Edit",
             "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {"shippingCost3Edit",
             "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {"shippingCost4Edit",
             "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {"askSellerLinkCheck", "Opcja do szybkiego kontaktu poprzez email."},
            {"phoneEdit", "Twój numer telefonu."},
            {"messengerNumberEdit", "Numer użytkownika w komunikatorze \"Gadu-Gadu\""},
            {"accountNumberEdit", "Twój numer konta w banku."},
            {"schemeCombo", "Wybierz gotowy schemat kolorów strony."},
            {"saveSchemeButton", "Zapisz swoje ustawienia schematu do pliku."},
            {"importSchemeButton", "Pobierz swoje ustawienia schematu z pliku."},
            {"backgroundColorButton", "Wybierz kolor tła strony aukcji."},
            {"backgroundImageCombo", "Wybierz obrazek na tło strony aukcji."},
            {"activeLinkColorButton", "Wybierz kolor aktywnego linku."},
            {"visitedLinkColorButton", "Wybierz kolor odwiedzonego linku."},
            {"mainHeaderBackgroundColorButton", "Wybierz kolor tła w nagłówku głównym."},
            {"tableTextColorButton", "Wybierz kolor tekstu w tabelach."},
            {"headerTextColorButton",
             "Wybierz kolor tekstu w nagłókach wszystkich tabel z wyjątkiem nagłówka głównego."},
            {"tableBorderColorButton",
             "Wybierz kolor obramowania i nagłóków tabel z wyjątkiem nagłówka głównego."},
            {"tableFillColorButton", "Wybierz kolor wypełnienia tabel na stronie aukcji."},
            {"alignRightButton", "Wyrównaj tekst do prawej strony."},
            {"alignLeftButton", "Wyrównaj tekst do lewej storny."},
            {"alignCenterButton", "Wyśrodkuj tekst."},
            {"justifyButton", "Wyjustuj tekst."},
            {"lineBreakButton",
             "Dodaj nową linijke w opisie. Nie używaj w tym celu klawisz ENTER!"},
            {"descriptionTextColorButton", "Wybierz kolor tekstu opisu wystawionego przedmioru."},
            {"saveProjectDataButton", "Zapisz powyższe dane do pliku."},
            {"importProjectDataButton", "Pobierz powyższe dane z pliku."},
            {"galleryButton", "Wstaw galerię zdjęć do projektu."},
            {"gradientCheck",
             "Zaznacz jeżeli chcesz aby niektóre elementy strony były cieniowane."},
            {"addImageButton", "Dodaj do opisu zdjęcie."},
            {"addLinkButton", "Dodaj do opisu link do strony."},
            {"generateButton",
             "Wygenerowany kod wklej do opisu na stronie Allegro w miejscu opis przedmiotu."},
            {"textEditorButton", "Uruchom zaawansowany edytor teksu."},
            {"blockRightClickCheck",
             "Zablokuj prawy przycisk myszki. Ta opcja zabezpiecza Twoje zdjęcia."},
            {"useKeywordsCheck",
             "Dodaj słowa kluczowe. Tych słów nie widać na stronie, ale pomagają w "
             "odnalezieniu Twojej aukcji."},
            {"previewButton", "Uruchom podgrląd strony aukcji"},
            {"saveSnapshotButton", "Zapisz do pliku tymczasowego wszystkie możliwe dane i opcje."},
            {"restoreSnapshotButton",
             "Odczytaj z pliku tymczasowego wszystkie możliwe dane i opcje."},
        };
        // Ties this table to the set in toolTipsAndTabOrderFollowTheTables(), which has the same
        // number of controls.
        QCOMPARE(std::size(tips), 51u);
        // The literals are UTF-8 and become QString here, so Polish letters are compared as
        // characters.
        for (const auto& [id, text] : tips)
            QCOMPARE(f.control(id)->toolTip(), QString::fromUtf8(text));
    }

    // Every caption of the form: the captions of its buttons and check boxes by control, and the
    // texts of its labels and group boxes, which have no ids.
    void captions() {
        FormFixture f;
        // Buttons are checked by name because captions repeat: "Zapisz" and "Importuj" stand on
        // two buttons each.
        const std::pair<const char*, const char*> buttons[] = {
            {"askSellerLinkCheck", "\"Zadaj pytanie sprzedającemu\""},
            {"saveProjectDataButton", "Zapisz"},
            {"importProjectDataButton", "Importuj"},
            {"alignLeftButton", "do lewej"},
            {"alignCenterButton", "wyśrodkuj"},
            {"alignRightButton", "do prawej"},
            {"justifyButton", "wyjustuj"},
            {"lineBreakButton", "nowa linijka"},
            {"addLinkButton", "dodaj link"},
            {"addImageButton", "dodaj zdjęcie"},
            {"galleryButton", "wstaw galerię"},
            {"textEditorButton", "Edytor tekstu"},
            {"gradientCheck", "dodaj gradient"},
            {"blockRightClickCheck", "zablokuj prawy\nklawisz myszki"},
            {"useKeywordsCheck", "slowa kluczowe"},
            {"saveSchemeButton", "Zapisz"},
            {"importSchemeButton", "Importuj"},
        };
        for (const auto& [id, text] : buttons)
            QCOMPARE(f.button(id)->text(), QString::fromUtf8(text));

        // A list and not a set, since several texts occur more than once. "Czas akcji" and "s"
        // stand four times each, and a set would not notice if one of them were gone.
        QStringList expected;
        for (const char* text : {"",
                                 "Kontakt",
                                 "Numer konta",
                                 "Regulamin aukcji",
                                 "Koszt wysyłki",
                                 "Opis sprzedawanego przedmiotu",
                                 "Opcje",
                                 "Układ strony",
                                 "Kolory",
                                 "Schemat",
                                 "Banner",
                                 "Przejście strony...",
                                 "Nagłówek główny",
                                 "Kolor:",
                                 "Nagłówek tabeli z  opisiem",
                                 "Telefon",
                                 "Gadu-Gadu",
                                 "1.",
                                 "2.",
                                 "3.",
                                 "4.",
                                 "kolor tekstu",
                                 "Obraz tła:",
                                 "Kolor tła:",
                                 "Link aktywny:",
                                 "Link odwiedzony:",
                                 "Nagłówek główny:",
                                 "Tekst w tabelach:",
                                 "Tekst  nagłówków:",
                                 "Obramowanie tabel:",
                                 "Wypełnienie tabel:",
                                 "Wejście na stronę",
                                 "Wyjście ze strony",
                                 "Wejście do witryny",
                                 "Wyjście z witryny",
                                 "Czas akcji",
                                 "Czas akcji",
                                 "Czas akcji",
                                 "Czas akcji",
                                 "s",
                                 "s",
                                 "s",
                                 "s"})
            expected << QString::fromUtf8(text);
        QStringList found;
        // The colour labels are among the bound controls. Their text is the value of a colour and
        // not a caption, so they have to be left out.
        const std::set<QString> bound = boundControls();
        for (QWidget* w : f.form->findChildren<QWidget*>()) {
            // The status line's progress of a running command, and the error line above it, are
            // no captions of the form.
            if (w->window() != f.form.get() || bound.contains(w->objectName()) ||
                f.form->findChild<QStatusBar*>()->isAncestorOf(w) ||
                f.control(QStringLiteral("errorLine"))->isAncestorOf(w))
                continue;
            // Group boxes give their title and labels their text. A label that shows a picture has
            // no caption and is passed over.
            if (auto* group = qobject_cast<QGroupBox*>(w))
                found << group->title();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
                found << label->text();
        }
        // findChildren() returns the widgets in the order of the object tree, which says nothing
        // about their captions. Sorting both lists compares the texts together with their number.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // Enter in every box generates; Ctrl+Enter breaks the line in the two multi-line boxes.
    void keyboard_data() {
        // Qt Test calls this function first and then runs keyboard() once for each row.
        // "generates" says whether a page has to exist afterwards, and "text" is what a multi-line
        // box has to hold after the key.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("generates");
        QTest::addColumn<QString>("text");
        QTest::newRow("Enter in a text box") << "phoneEdit" << false << true << QString();
        QTest::newRow("Enter in a duration box")
            << "pageEnterDurationEdit" << false << true << QString();
        QTest::newRow("Enter on a list") << "bannerCombo" << false << true << QString();
        QTest::newRow("Enter on a check box") << "gradientCheck" << false << true << QString();
        QTest::newRow("Enter in the description")
            << "descriptionEdit" << false << true << QString();
        QTest::newRow("Enter in the terms") << "termsEdit" << false << true << QString();
        // Together with the rows for plain Enter this covers both halves of the rule: with Ctrl
        // the box gets one line feed and no page is made, without it a page is made and the box
        // stays empty.
        QTest::newRow("Ctrl+Enter in the description")
            << "descriptionEdit" << true << false << QStringLiteral("\n");
        QTest::newRow("Ctrl+Enter in the terms")
            << "termsEdit" << true << false << QStringLiteral("\n");
    }
    void keyboard() {
        QFETCH(QString, id);
        QFETCH(bool, control);
        QFETCH(bool, generates);
        QFETCH(QString, text);
        FormFixture f;
        f.form->show();
        // Keys need an active window. Without one, setFocus() below would only note the box for
        // later.
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QWidget* box = f.control(id);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return, control ? Qt::ControlModifier : Qt::NoModifier);
        // A page that was generated is never empty here, so emptiness serves as the sign that the
        // command did not run. One comparison covers both outcomes.
        QCOMPARE(!f.form->generatedHtml().empty(), generates);
        // For the other controls the cast gives null and the text column plays no part.
        if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
            QCOMPARE(multi->toPlainText(), text);
        QVERIFY(f.form->isVisible()); // generating never closes the form
    }

    void escapeClosesTheFormAtOnce() {
        // From a multi-line box, a text box, a closed list, a check box and a push button.
        for (const char* id : {"descriptionEdit", "mainHeaderEdit", "bannerCombo", "gradientCheck",
                               "saveProjectDataButton"}) {
            // The form is closed by the key, so each control needs a new one.
            FormFixture f;
            f.form->show();
            QVERIFY(targomat::testing::readyForKeys(f.form.get()));
            // Text that was never saved: closing neither asks about it nor writes the temporary
            // file, as the checks below confirm.
            f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("unsaved"));
            QWidget* box = f.control(id);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY2(!f.form->isVisible(), id);
            // result() returns an int, so the enumerator is converted to the same type for the
            // comparison.
            QCOMPARE(f.form->result(), int(QDialog::Rejected));
            QVERIFY(scripted_.messages.empty());
            QVERIFY(!std::filesystem::exists(f.file("schowek.dk")));
        }
    }

    // The append commands: text typed into the box stays, the fragment follows it directly.
    void descriptionCommands_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fragment");
        // The alignment commands add an opening tag only. They wrap nothing that is already in the
        // box, so the text typed afterwards is what they apply to.
        QTest::newRow("do lewej") << "alignLeftButton" << QStringLiteral("<p align=\"left\">");
        QTest::newRow("wyśrodkuj") << "alignCenterButton" << QStringLiteral("<p align=\"center\">");
        QTest::newRow("do prawej") << "alignRightButton" << QStringLiteral("<p align=\"right\">");
        QTest::newRow("wyjustuj") << "justifyButton" << QStringLiteral("<p align=\"justify\">");
        QTest::newRow("nowa linijka") << "lineBreakButton" << QStringLiteral("<br>");
        // The mark stands for the gallery in the description. Placing it also sets the project's
        // flag, which the test checks for this row only.
        QTest::newRow("wstaw galerię")
            << "galleryButton" << QStringLiteral("<br><br><tt><GALERIA></tt><br><br>");
    }
    void descriptionCommands() {
        QFETCH(QString, id);
        QFETCH(QString, fragment);
        FormFixture f;
        // Contains Polish letters, a no-break space and a line break: the three things that differ
        // between the box and the project.
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("Typed ąę\u00A0\nby hand"));
        f.click(id);
        QCOMPARE(description(f), QStringLiteral("Typed ąę\u00A0\nby hand") + fragment);
        // The same text in the project's form: windows-1250 bytes, with the line feed of the box
        // turned into CR LF. The fragment has to be in the project as soon as the command ends.
        QCOMPARE(f.form->project().description,
                 cp("Typed ąę\u00A0\r\nby hand") + fromQString(fragment));
        // The mark can be placed once. The button stays pressed and can't be clicked again, which
        // keeps a second mark from being added this way.
        if (id == "galleryButton") {
            QVERIFY(f.button("galleryButton")->isChecked());
            QVERIFY(!f.button("galleryButton")->isEnabled());
            QVERIFY(f.form->project().insertGallery);
        }
    }

    void editingCommandsKeepTheCaretOfALongDescription() {
        FormFixture f;
        QString text;
        // Long enough that replacing or reading the whole text at each command would be a real
        // cost, and with many positions at which the cursor could go astray.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("line %1 of a long description\n").arg(i);
        f.multiLine("descriptionEdit")->setPlainText(text);
        QTextCursor caret = f.multiLine("descriptionEdit")->textCursor();
        // A position well inside the text, so a cursor that jumped to either end would be noticed.
        caret.setPosition(1234);
        f.multiLine("descriptionEdit")->setTextCursor(caret);
        f.click("askSellerLinkCheck"); // a take that changes nothing in the description
        QCOMPARE(f.multiLine("descriptionEdit")->textCursor().position(), 1234);
        // A helper leaves the cursor after its piece, ready for typing.
        f.click("lineBreakButton");
        f.click("lineBreakButton");
        // The pieces go to the end of the text and not to the cursor at 1234. Each "<br>" has four
        // characters, so after two clicks the cursor stands at the old length plus 8.
        QCOMPARE(f.multiLine("descriptionEdit")->textCursor().position(), text.size() + 8);
        QCOMPARE(description(f), text + QStringLiteral("<br><br>"));
        // A text that does not merely grow is replaced whole.
        writeBytes(f.file("schowek.dk"), std::string(13, '\n') + "short\r\n");
        // The thirteen empty lines written above take the place of the fields that come before the
        // description in the file, so "short" is what gets restored as the description.
        f.click("restoreSnapshotButton");
        QCOMPARE(description(f), QStringLiteral("short"));
    }

    // Undo, redo and typing after an undo reach the project like any other edit.
    void undoAndRedoAreTaken() {
        FormFixture f;
        f.form->show();
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        // Both multi-line boxes go through the same steps, and the form lives on from the first to
        // the second.
        for (const char* id : {"descriptionEdit", "termsEdit"}) {
            QPlainTextEdit* box = f.multiLine(id);
            // Makes the form read its controls and returns what reached the project for this box.
            // The click switches the check box each time, which has no effect on the two texts. No
            // line is broken in this test, so the CR LF of the project and the line feed of the
            // box never come into play.
            const auto taken = [&] {
                f.click("askSellerLinkCheck"); // a click that only takes
                return toQString(std::string_view(id) == "descriptionEdit"
                                     ? f.form->project().description
                                     : f.form->project().terms);
            };
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("abc"));
            QCOMPARE(taken(), QStringLiteral("abc"));
            f.click("lineBreakButton"); // the description gets a line break
            QTest::keyClicks(box, QStringLiteral("d"));
            // From here on the project is compared with what the box shows. How many characters
            // one undo step takes back is up to Qt, so no fixed text is expected.
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(taken(), box->toPlainText());
            // Typing after an undo discards the steps that could have been redone. The text gets a
            // new content without having only grown, which the take has to notice.
            QTest::keyClicks(box, QStringLiteral("e"));
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(taken(), box->toPlainText());
            // Ctrl+Shift+Z is redo, here after two undo steps in a row.
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(taken(), box->toPlainText());
        }
    }

    void dialogCommandsAppendOnlyWhenConfirmed() {
        // One run of a command: the button to click, the handler that answers its dialog and the
        // text that has to follow "typed". A null text stands for a cancelled dialog, after which
        // the description is unchanged.
        struct Case {
            const char* name;
            const char* id;
            std::function<void(DialogDriver&)> drive;
            QString appended;
        };
        const Case cases[] = {
            {"link", "addLinkButton",
             [](DialogDriver& d) {
                 // Quotes typed in the title are written as "&quot;" in the finished link, so they
                 // show as quotes on the page.
                 d.onShown<LinkDialog>([](LinkDialog* dialog) {
                     dialog->findChild<QLineEdit*>("linkTitleEdit")
                         ->setText(QStringLiteral("Mój \"sklep\""));
                     dialog->findChild<QLineEdit*>("linkAddressEdit")
                         ->setText(QStringLiteral("http://x/?a=\"b\""));
                     dialog->findChild<QPushButton*>("addButton")->click();
                 });
             },
             QStringLiteral("<a href=\"http://x/?a=\"b\"\">Mój &quot;sklep&quot;</a>")},
            {"link cancelled", "addLinkButton",
             [](DialogDriver& d) {
                 // Both boxes are filled before cancelling: the cancel alone has to keep the link
                 // out, not the lack of input.
                 d.onShown<LinkDialog>([](LinkDialog* dialog) {
                     dialog->findChild<QLineEdit*>("linkTitleEdit")->setText("t");
                     dialog->findChild<QLineEdit*>("linkAddressEdit")->setText("a");
                     dialog->reject();
                 });
             },
             QString()},
            {"picture", "addImageButton",
             [](DialogDriver& d) {
                 d.onShown<ImageDialog>([](ImageDialog* dialog) {
                     dialog->findChild<QLineEdit*>("imageAddressEdit")
                         ->setText(QStringLiteral("http://x/foto.jpg"));
                     dialog->findChild<QPushButton*>("addButton")->click();
                 });
             },
             QStringLiteral("<img src=\"http://x/foto.jpg\">")},
            {"picture cancelled", "addImageButton",
             [](DialogDriver& d) {
                 d.onShown<ImageDialog>([](ImageDialog* dialog) { dialog->reject(); });
             },
             QString()},
            {"editor cancelled", "textEditorButton",
             [](DialogDriver& d) {
                 d.onShown<TextEditorDialog>([](TextEditorDialog* dialog) { dialog->reject(); });
             },
             QString()},
        };
        // A new form for each case, so every expected text starts from "typed" and no case depends
        // on the one before.
        for (const Case& c : cases) {
            FormFixture f;
            f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("typed"));
            DialogDriver driver;
            // Registers the handler. It has to be done before the click, which doesn't return
            // until the dialog is closed.
            c.drive(driver);
            f.click(c.id);
            // Fails when the expected dialog never appeared. For the cancelled cases this matters,
            // as the unchanged description would look right even then.
            QVERIFY2(driver.finished(), c.name);
            QVERIFY2(description(f) == QStringLiteral("typed") + c.appended, c.name);
        }
    }

    // The gallery mark goes both ways between the form's box and the text editor.
    void galleryMarkIsSharedWithTheEditor() {
        FormFixture f;
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("typed"));
        DialogDriver editor;
        editor.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            targomat::testing::control<QPushButton>(d, "galleryButton")->click();
            targomat::testing::control<QPushButton>(d, "saveAndCloseButton")->click();
        });
        f.click("textEditorButton");
        QVERIFY(editor.finished());
        // How the editor lays out its text around the mark is not pinned: what was typed stays in
        // front and the mark is somewhere after it.
        QVERIFY(description(f).startsWith(QStringLiteral("typed")));
        QVERIFY(description(f).contains(QStringLiteral("<GALERIA>")));
        // The form learns of the mark from the returned text and sets its own button as if the
        // mark had been placed there.
        QVERIFY(f.button("galleryButton")->isChecked());
        QVERIFY(!f.button("galleryButton")->isEnabled());

        // Ticked in the editor and left with Escape; later some text saved: no marker was ever
        // placed, so the form's box stays clear and usable.
        FormFixture e;
        DialogDriver cancelled;
        cancelled.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            targomat::testing::control<QPushButton>(d, "galleryButton")->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        e.click("textEditorButton");
        QVERIFY(cancelled.finished());
        DialogDriver saved;
        saved.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            // The tick from the cancelled editor must not be there when the editor is opened
            // again. If it were, saving "Ala" would tell the form of a mark that isn't in the
            // text.
            QVERIFY(!targomat::testing::control<QPushButton>(d, "galleryButton")->isChecked());
            targomat::testing::control<QPlainTextEdit>(d, "textEdit")
                ->setPlainText(QStringLiteral("Ala"));
            targomat::testing::control<QPushButton>(d, "addButton")->click();
            targomat::testing::control<QPushButton>(d, "saveAndCloseButton")->click();
        });
        e.click("textEditorButton");
        QVERIFY(saved.finished());
        QVERIFY(description(e).contains(QStringLiteral("Ala")));
        QVERIFY(!description(e).contains(QStringLiteral("<GALERIA>")));
        // The button, its state and the project's flag have to agree with the description, which
        // holds no mark.
        QVERIFY(!e.button("galleryButton")->isChecked());
        QVERIFY(e.button("galleryButton")->isEnabled());
        QVERIFY(!e.form->project().insertGallery);

        // The other direction: a mark placed in the form leaves the editor's own button disabled,
        // so it can't be added a second time from there.
        FormFixture g;
        g.click("galleryButton");
        DialogDriver marked;
        marked.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            QVERIFY(!targomat::testing::control<QPushButton>(d, "galleryButton")->isEnabled());
            d->reject();
        });
        g.click("textEditorButton");
        QVERIFY(marked.finished());
    }

    // Each colour button opens the palette with its field and shows the pick in its label.
    void colourButtonsPickTheirField() {
        FormFixture f;
        const std::pair<const char*, const char*> pairs[] = {
            {"mainHeaderTextColorButton", "mainHeaderTextColorLabel"},
            {"headerTextColorButton", "headerTextColorLabel"},
            {"backgroundColorButton", "backgroundColorLabel"},
            {"activeLinkColorButton", "activeLinkColorLabel"},
            {"visitedLinkColorButton", "visitedLinkColorLabel"},
            {"tableTextColorButton", "tableTextColorLabel"},
            {"tableBorderColorButton", "tableBorderColorLabel"},
            {"tableFillColorButton", "tableFillColorLabel"},
            {"mainHeaderBackgroundColorButton", "mainHeaderBackgroundColorLabel"},
            {"descriptionTextColorButton", "descriptionTextColorLabel"}};
        // Two runs for each button: a cancelled palette has to leave the label as it was, and a
        // pick has to show in the label of the same pair.
        for (const auto& [button, label] : pairs) {
            const QString before = f.label(label)->text();
            DialogDriver cancel;
            cancel.onShown<ColorPaletteDialog>([](ColorPaletteDialog* d) { d->reject(); });
            f.click(button);
            QVERIFY(cancel.finished());
            QCOMPARE(f.label(label)->text(), before);

            DialogDriver pick;
            pick.onShown<ColorPaletteDialog>(
                [](ColorPaletteDialog* d) { d->findChild<QPushButton*>("swatch_2_17")->click(); });
            f.click(button);
            QVERIFY(pick.finished());
            // The colour on the swatch clicked above. The label shows it as soon as the palette
            // closes, without a further command.
            QCOMPARE(f.label(label)->text(), QStringLiteral("#003399"));
        }
        // The scheme list goes on showing the scheme last chosen.
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 0);
    }

    // Button, label and project field of every colour, as the palette's table lists them; the
    // colours differ from one another, so no two labels can be swapped unnoticed.
    void colourButtonLabelAndField() {
        FormFixture f;
        const AuctionProject changed = changedWindowProject();
        // A snapshot is the quickest way to give the ten colours different values at once: the
        // file is written by the test and read by the form's own restore command.
        writeBytes(f.file("schowek.dk"), buildSnapshot(changed));
        f.click("restoreSnapshotButton");
        // The pointer to member lets one loop read the same field from the project that was loaded
        // and from the one the form holds.
        struct Row {
            const char* button;
            const char* label;
            HtmlColor AuctionProject::*field;
        };
        const Row rows[] = {
            {"mainHeaderTextColorButton", "mainHeaderTextColorLabel",
             &AuctionProject::mainHeaderTextColor},
            {"headerTextColorButton", "headerTextColorLabel", &AuctionProject::headerTextColor},
            {"backgroundColorButton", "backgroundColorLabel", &AuctionProject::backgroundColor},
            {"activeLinkColorButton", "activeLinkColorLabel", &AuctionProject::activeLinkColor},
            {"visitedLinkColorButton", "visitedLinkColorLabel", &AuctionProject::visitedLinkColor},
            {"tableTextColorButton", "tableTextColorLabel", &AuctionProject::tableTextColor},
            {"tableBorderColorButton", "tableBorderColorLabel", &AuctionProject::tableBorderColor},
            {"tableFillColorButton", "tableFillColorLabel", &AuctionProject::tableFillColor},
            {"mainHeaderBackgroundColorButton", "mainHeaderBackgroundColorLabel",
             &AuctionProject::mainHeaderBackgroundColor},
            {"descriptionTextColorButton", "descriptionTextColorLabel",
             &AuctionProject::descriptionTextColor},
        };
        for (const Row& row : rows) {
            // Checked before the pick: the label still shows the restored colour of its own field,
            // so none of the picks made for earlier rows has touched it.
            QCOMPARE(f.label(row.label)->text(), toQString(changed.*row.field));
            DialogDriver pick;
            pick.onShown<ColorPaletteDialog>(
                [](ColorPaletteDialog* d) { d->findChild<QPushButton*>("swatch_11_17")->click(); });
            f.click(row.button);
            QVERIFY(pick.finished());
            // The pick goes to the project directly and to the label, and both have to name the
            // same colour.
            QCOMPARE(f.form->project().*row.field, std::string("#000000"));
            QCOMPARE(f.label(row.label)->text(), QStringLiteral("#000000"));
        }
    }

    void schemeListAppliesSchemesAndImportsOwnOnes() {
        FormFixture f;
        f.edit("phoneEdit")->setText(QStringLiteral("typed"));
        // Choosing a scheme writes its ten colours over the current ones. The first and the last
        // in the scheme's order are checked.
        f.choose("schemeCombo", 3);
        QCOMPARE(f.label("backgroundColorLabel")->text(), QStringLiteral("#E1E196"));
        QCOMPARE(f.label("descriptionTextColorLabel")->text(), QStringLiteral("#9D9C62"));
        QCOMPARE(f.form->project().phone, std::string("typed")); // taken first, kept

        // "własny": cancelled, then an invalid file, then a good one.
        f.choose("schemeCombo", 15);
        QCOMPARE(f.label("backgroundColorLabel")->text(), QStringLiteral("#E1E196"));
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 15);
        const QString bad = f.directory.filePath("bad.txt");
        // Ten colours of seven characters make 70, so this line has the right length. It is
        // refused for its content, which has no colours in it.
        writeBytes(f.file("bad.txt"), std::string(70, 'x') + "\r\n");
        scripted_.openAnswers = {bad};
        // Chosen again although it is the current entry: every choice of "własny" asks for a file.
        f.choose("schemeCombo", 15);
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Niepoprawny plik schematu!"));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QCOMPARE(f.label("backgroundColorLabel")->text(), QStringLiteral("#E1E196"));
        const QString good = f.directory.filePath("good.txt");
        writeBytes(f.file("good.txt"), "#000001#000002#000003#000004#000005#000006#000007"
                                       "#000008#000009#00000A");
        scripted_.openAnswers = {good};
        // Goes back to a built-in scheme first, so that the index 15 checked below can only come
        // from the import button.
        f.choose("schemeCombo", 0);
        f.click("importSchemeButton");
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 15);
        QCOMPARE(f.label("backgroundColorLabel")->text(), QStringLiteral("#000001"));
        QCOMPARE(f.label("descriptionTextColorLabel")->text(), QStringLiteral("#00000A"));

        // Saving writes the ten colours as they stand.
        scripted_.saveAnswers = {f.directory.filePath("saved.txt")};
        f.click("saveSchemeButton");
        // Equal bytes mean the same order and nothing between or after the colours, not even a
        // line end.
        QCOMPARE(readBytes(f.file("saved.txt")), readBytes(f.file("good.txt")));
        // Four file choices were made in this test: the cancelled one, the invalid file, the
        // import and the save. The same filter is recorded for each.
        QCOMPARE(scripted_.filters, QStringList(4, QStringLiteral("Plik tekstowy (*.txt)")));
    }

    void projectDataSaveAndImport() {
        FormFixture f;
        f.edit("phoneEdit")->setText(QStringLiteral("600 700 800"));
        f.edit("shippingCost4Edit")->setText(QStringLiteral("Odbiór osobisty - 0zł"));
        // The box is ticked at the start, so one click clears it. That gives the "FALSE" on the
        // first line of the file, followed by the phone number.
        f.button("askSellerLinkCheck")->click();
        scripted_.saveAnswers = {f.directory.filePath("dane.txt")};
        f.click("saveProjectDataButton");
        const std::string saved = readBytes(f.file("dane.txt"));
        QVERIFY(saved.starts_with("FALSE\r\n600 700 800\r\n"));
        // The last shipping line is searched for in windows-1250, including its line end, which
        // shows that it is a line of its own.
        QVERIFY(saved.find(cp("Odbiór osobisty - 0zł\r\n")) != std::string::npos);

        // A second form with its starting values, so what it shows after the import can only come
        // from the file.
        FormFixture other;
        scripted_.openAnswers = {f.directory.filePath("dane.txt")};
        other.click("importProjectDataButton");
        QCOMPARE(other.edit("phoneEdit")->text(), QStringLiteral("600 700 800"));
        QCOMPARE(other.edit("shippingCost4Edit")->text(), QStringLiteral("Odbiór osobisty - 0zł"));
        QVERIFY(!other.button("askSellerLinkCheck")->isChecked());

        // A file that cannot be written or read is reported, and nothing changes.
        scripted_.saveAnswers = {f.directory.filePath("missing/dane.txt")};
        scripted_.openAnswers = {f.directory.filePath("missing.txt")};
        other.click("saveProjectDataButton");
        other.click("importProjectDataButton");
        // One message for each failed command. Neither of them is silent, and neither is reported
        // twice.
        QCOMPARE(scripted_.messages.size(), 2u);
        for (const auto& message : scripted_.messages) {
            QCOMPARE(message.title, QStringLiteral("Błąd"));
            QVERIFY(!message.text.isEmpty());
        }
        QCOMPARE(other.edit("phoneEdit")->text(), QStringLiteral("600 700 800"));
    }

    void snapshotRestoresAndSavesEveryControl() {
        FormFixture f;
        const AuctionProject changed = changedWindowProject();
        const std::string snapshot = buildSnapshot(changed);
        writeBytes(f.file("schowek.dk"), snapshot);
        f.click("restoreSnapshotButton");
        // The indexes and colours from here on are those set in changedWindowProject().
        QCOMPARE(f.list("pageEnterEffectCombo")->currentIndex(), 3);
        QCOMPARE(f.list("siteExitEffectCombo")->currentIndex(), 25);
        QCOMPARE(f.list("bannerCombo")->currentIndex(), 9);
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 12);
        // The file holds the scheme's number and the ten colours separately. Restoring has to show
        // the number without applying the scheme, as that would overwrite the colours just read.
        QCOMPARE(f.label("backgroundColorLabel")->text(),
                 QStringLiteral("#123410")); // not scheme 12's colour
        QVERIFY(f.button("rightColumnLayoutRadio")->isChecked());
        QVERIFY(!f.button("leftColumnLayoutRadio")->isChecked());
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Zażółć gęślą jaźń"));
        // Ticking this box by hand opens the keyword dialog. A restore sets it without one: no
        // handler is registered here, and the keyword file is there afterwards.
        QVERIFY(f.button("useKeywordsCheck")->isChecked());
        QVERIFY(std::filesystem::exists(f.file("slowa_kluczowe.txt")));
        QVERIFY(scripted_.messages.empty());

        // Every byte went through the controls and back: saving gives the same file. An edit
        // that changes nothing makes the take read both multi-line boxes again.
        for (const char* id : {"descriptionEdit", "termsEdit"}) {
            QTextCursor cursor(f.multiLine(id)->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("x"));
            cursor.deletePreviousChar();
        }
        // Removed first, so the comparison below can only succeed with a file that the save
        // command has written.
        std::filesystem::remove(f.file("schowek.dk"));
        f.click("saveSnapshotButton");
        QCOMPARE(readBytes(f.file("schowek.dk")), snapshot);

        // Change everything through a second restore, then restore the first again.
        const std::string start = buildSnapshot(startupProject());
        writeBytes(f.file("schowek.dk"), start);
        f.click("restoreSnapshotButton");
        QCOMPARE(f.list("bannerCombo")->currentIndex(), 0);
        QVERIFY(f.button("leftColumnLayoutRadio")->isChecked());
        writeBytes(f.file("schowek.dk"), snapshot);
        f.click("restoreSnapshotButton");
        f.click("saveSnapshotButton");
        QCOMPARE(readBytes(f.file("schowek.dk")), snapshot);
    }

    void restoredGalleryMarkDisablesTheGalleryBox() {
        FormFixture f;
        AuctionProject marked = startupProject();
        marked.insertGallery = true;
        writeBytes(f.file("schowek.dk"), buildSnapshot(marked));
        // The flag and the text are separate in the file. Restoring a set flag ticks and disables
        // the button but adds no mark to the description.
        const QString before = description(f);
        f.click("restoreSnapshotButton");
        QVERIFY(f.button("galleryButton")->isChecked());
        QVERIFY(!f.button("galleryButton")->isEnabled());
        QCOMPARE(description(f), before);
        // A later "FALSE" clears the flag but leaves the box disabled.
        writeBytes(f.file("schowek.dk"), buildSnapshot(startupProject()));
        f.click("restoreSnapshotButton");
        QVERIFY(!f.button("galleryButton")->isChecked());
        QVERIFY(!f.button("galleryButton")->isEnabled());
    }

    void restoreBeforeAnySaveChangesNothing() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("kept"));
        // There is no temporary file yet. The command creates it, and finding nothing in it leaves
        // the typed text and the lists alone.
        f.click("restoreSnapshotButton");
        QVERIFY(std::filesystem::exists(f.file("schowek.dk")));
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("kept"));
        QCOMPARE(f.list("schemeCombo")->currentIndex(), 0);
    }

    void overLongDurationStopsTheTakeAtItsBox() {
        FormFixture f;
        AuctionProject loaded = startupProject();
        // Five characters, more than can be typed into the box. Loading a file is the way such a
        // value gets there.
        loaded.siteEnterTransition.duration = "12345";
        loaded.mainHeader = "old header";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click("restoreSnapshotButton");
        QCOMPARE(f.edit("siteEnterDurationEdit")->text(),
                 QStringLiteral("12345")); // shown whole, not cut

        f.edit("siteExitDurationEdit")
            ->setText(QStringLiteral("7")); // before it in the form, after in the take
        // Typed over the "old header" just loaded, so it can be seen whether the take got as far
        // as the header.
        f.edit("mainHeaderEdit")->setText(QStringLiteral("new header"));
        f.edit("pageEnterDurationEdit")->setText(QStringLiteral("2"));
        // Reads the controls first. The take meets the long duration, reports it and moves the
        // focus to its box, and no page is generated.
        f.click("generateButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Wpisz nie więcej niż 3 znaki."));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QCOMPARE(f.form->focusWidget(), f.control("siteEnterDurationEdit"));
        // The take stopped at the box: the fields after it kept their values, and the command
        // ended there, so nothing was built and what the user typed is still in the controls.
        QCOMPARE(f.form->project().pageEnterTransition.duration, std::string("2"));
        QCOMPARE(f.form->project().siteExitTransition.duration, std::string("1.0"));
        QCOMPARE(f.form->project().mainHeader, std::string("old header"));
        QVERIFY(f.form->generatedHtml().empty());
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("new header"));
        QCOMPARE(f.edit("siteExitDurationEdit")->text(), QStringLiteral("7"));

        // Preview and a description command stop the same way, with one message each.
        scripted_.messages.clear();
        f.click("previewButton");
        // The line break would be added only after a complete take, so the project's description
        // stays empty.
        f.click("lineBreakButton");
        QCOMPARE(scripted_.messages.size(), 2u);
        QVERIFY(!std::filesystem::exists(f.file("podglad.html")));
        QCOMPARE(f.form->project().description, std::string());
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("new header"));

        // Shortening the text works; typing past three characters does not.
        f.form->show();
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QLineEdit* box = f.edit("siteEnterDurationEdit");
        box->setFocus();
        // The window system may hand over the focus with a delay, so the check is repeated until
        // the box has it.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // Puts the cursor at the end without selecting anything. Two backspaces turn "12345" into
        // "123"; both nines are then refused, because the box already holds three characters.
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("99"));
        QCOMPARE(box->text(), QStringLiteral("123"));
        scripted_.messages.clear();
        f.edit("mainHeaderEdit")->setText(QStringLiteral("new header"));
        // With the duration within its limit the same command runs through, and the header that
        // was kept in its box all along reaches the project.
        f.click("generateButton");
        QVERIFY(scripted_.messages.empty());
        QCOMPARE(f.form->project().siteEnterTransition.duration, std::string("123"));
        QCOMPARE(f.form->project().mainHeader, std::string("new header"));
    }

    // A gallery click whose take stopped placed no marker, so the box must not stay ticked: the
    // next take would record a marker that the description does not hold.
    void stoppedTakeLeavesTheGalleryBoxAsItWas() {
        FormFixture f;
        AuctionProject loaded = startupProject();
        // Four characters, one more than allowed, so every take stops until the box is corrected.
        loaded.pageEnterTransition.duration = "1234";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click("restoreSnapshotButton");
        f.click("galleryButton");
        QCOMPARE(scripted_.messages.size(), 1u);
        // The click itself has pressed the button before the take begins, so the command has to
        // release it again when the take stops.
        QVERIFY(!f.button("galleryButton")->isChecked());
        QVERIFY(f.button("galleryButton")->isEnabled());
        f.edit("pageEnterDurationEdit")->setText(QStringLiteral("1.0"));
        // This take is complete. It reads the gallery button as well and has to find it released,
        // with the project's flag still clear.
        f.click("generateButton");
        QVERIFY(!f.form->project().insertGallery);
        QVERIFY(description(f).isEmpty());
    }

    // The binder refuses a form that lacks a row's control, its colour button or a radio button,
    // or holds it as another kind of widget.
    void binderChecksEveryControlAtConstruction() {
        // Builds a bare form from the binding table, one widget of the fitting class for each
        // name. The control given in "skipped" is renamed instead of left out, so a search by its
        // name finds nothing. An empty name leaves the form complete.
        const auto buildForm = [](const QString& skipped) {
            auto form = std::make_unique<QWidget>();
            // Giving the widget a parent hands its ownership to the form, which deletes it
            // together with its other children.
            const auto add = [&](QWidget* w, const char* name) {
                w->setParent(form.get());
                w->setObjectName(QString::fromLatin1(name));
                if (w->objectName() == skipped)
                    w->setObjectName(QStringLiteral("renamed"));
            };
            for (const FieldBinding& b : formBindings()) {
                // The kind of a row decides which class of widget the binder looks for. A new kind
                // needs a case here, otherwise its controls are not created and the complete form
                // is refused.
                switch (b.kind) {
                case BindingKind::Duration:
                case BindingKind::LineEdit:
                    add(new QLineEdit, b.control);
                    break;
                case BindingKind::PlainText:
                    add(new QPlainTextEdit, b.control);
                    break;
                // A colour row needs two widgets: the label that shows the value and the button
                // that opens the palette.
                case BindingKind::ColorLabel:
                    add(new QLabel, b.control);
                    add(new QPushButton, b.colorButton);
                    break;
                case BindingKind::Check:
                    add(new QCheckBox, b.control);
                    break;
                // A radio row has no single control; its buttons are listed in the group.
                case BindingKind::RadioGroup:
                    for (const char* name : b.group)
                        add(new QRadioButton, name);
                    break;
                case BindingKind::List:
                    add(new QComboBox, b.control);
                    break;
                }
            }
            return form;
        };
        {
            auto complete = buildForm(QString());
            FormBinder binder(complete.get());
            AuctionProject project = startupProject();
            // A round trip through the controls: show() fills them from one project and take()
            // reads them into another that started with default values.
            binder.show(project);
            AuctionProject taken;
            QVERIFY(binder.take(taken));
            QCOMPARE(taken.mainHeader, project.mainHeader);
        }
        // One name for each way of being bound: a box of its own, the button of a colour row, a
        // member of a radio group and a list.
        for (const char* missing :
             {"mainHeaderEdit", "tableFillColorButton", "centredLayoutRadio", "schemeCombo"}) {
            auto form = buildForm(QString::fromLatin1(missing));
            QVERIFY_THROWS_EXCEPTION(std::logic_error, FormBinder{form.get()});
        }
        // The real description box has been renamed and a line edit gets its name. The name is
        // found, but on the wrong class of widget, and the constructor has to refuse this too.
        auto wrongKind = buildForm(QStringLiteral("descriptionEdit"));
        (new QLineEdit(wrongKind.get()))->setObjectName(QStringLiteral("descriptionEdit"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, FormBinder{wrongKind.get()});
    }

    // The colour labels show a "#RRGGBB" text whole, and an own colour of any length neither
    // resizes the form nor loses a character on its way back into the project.
    void colourLabelsKeepTheirWidth() {
        FormFixture f;
        f.form->show();
        // The widths compared below are final only after the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        for (const FieldBinding& binding : formBindings()) {
            if (!binding.colorButton)
                continue;
            QLabel* label = f.label(QString::fromLatin1(binding.control));
            // contentsRect() leaves out the label's frame, so this is the room the text really
            // has. The width depends on the font, hence the measurement instead of a fixed number.
            QVERIFY2(label->contentsRect().width() >=
                         label->fontMetrics().horizontalAdvance(QStringLiteral("#DBDBE8")),
                     binding.control);
        }
        const QSize size = f.form->size();

        AuctionProject loaded = startupProject();
        // Much longer than "#RRGGBB". A label that asked for room for its whole text would push
        // the form wider.
        const std::string longColour = "a very long own colour text, typed in the palette";
        for (const ColorField field : schemeOrderFields())
            loaded.*field = longColour;
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click("restoreSnapshotButton");
        // A changed label asks for a new layout through posted events. They are worked off first,
        // since otherwise the size would be compared before a resize could happen.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.form->size(), size);
        QCOMPARE(f.label("descriptionTextColorLabel")->text(), toQString(longColour));
        f.click("saveSnapshotButton");
        // Saving gives back the file that was loaded, so the label holds the whole text even where
        // it can't show it.
        QCOMPARE(readBytes(f.file("schowek.dk")), buildSnapshot(loaded));
    }

    // "własny" in the background or banner list runs the addresses dialog; cancelling returns
    // the list to entry 0, confirming keeps the addresses for this run without writing dane.dk.
    void customEntriesRunTheAddressesDialog() {
        // The second value is the index of "własny", the last entry of each list.
        const std::pair<const char*, int> lists[] = {{"backgroundImageCombo", 21},
                                                     {"bannerCombo", 17}};
        for (const auto& [id, custom] : lists) {
            FormFixture f;
            DialogDriver cancel;
            cancel.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) {
                // An address is typed before cancelling, so the check below can tell that it was
                // dropped and not just never entered.
                d->findChild<QLineEdit*>("customBannerAddressEdit")->setText("edited");
                d->findChild<QPushButton*>("cancelButton")->click();
            });
            f.choose(id, custom);
            QVERIFY(cancel.finished());
            QCOMPARE(f.list(id)->currentIndex(), 0);
            QVERIFY(f.form->generatorSettings().customBannerAddress.empty());

            DialogDriver confirm;
            confirm.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) {
                d->findChild<QLineEdit*>("customBackgroundAddressEdit")->setText("http://t/");
                d->findChild<QPushButton*>("saveButton")->click();
            });
            // The list went back to entry 0 when the dialog was cancelled, so this is a new choice
            // of the entry and opens the dialog again.
            f.choose(id, custom);
            QVERIFY(confirm.finished());
            QCOMPARE(f.list(id)->currentIndex(), custom);
            QCOMPARE(f.form->generatorSettings().customBackgroundAddress, std::string("http://t/"));
            // The file is still as empty as the start left it. Only the menu command writes
            // addresses to it, as objectAddressesMenuWritesTheSettingsFile() shows.
            QCOMPARE(std::filesystem::file_size(f.file("dane.dk")), 0u);

            DialogDriver none; // any other entry opens nothing
            // The handler is there only in case a dialog opens after all: it would be closed and
            // counted, and the test would fail instead of waiting.
            none.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) { d->reject(); });
            f.choose(id, 1);
            QCOMPARE(none.stepsRun(), 0u);
        }
    }

    void objectAddressesMenuWritesTheSettingsFile() {
        FormFixture f;
        auto* action = f.form->findChild<QAction*>("objectAddressesAction");
        QCOMPARE(action->text(), QStringLiteral("A&dresy stron z obiektami..."));
        DialogDriver cancel;
        cancel.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) { d->reject(); });
        // Runs the dialog to its end, so the handler has to be registered by now.
        action->trigger();
        QVERIFY(cancel.finished());
        QCOMPARE(std::filesystem::file_size(f.file("dane.dk")), 0u);

        DialogDriver confirm;
        confirm.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) {
            d->findChild<QLineEdit*>("objectsBaseAddressEdit")->setText("http://obiekty/");
            d->findChild<QPushButton*>("saveButton")->click();
        });
        action->trigger();
        QVERIFY(confirm.finished());
        // Three lines, one for each address, with the objects' base address first. Addresses that
        // are not set are still written as empty lines, which keeps the position of the others.
        QCOMPARE(readBytes(f.file("dane.dk")), std::string("http://obiekty/\r\n\r\n\r\n"));
        // Starts the form again on the same directory, so the address can only come from the file.
        f.start(); // the next run reads it back
        QCOMPARE(f.form->generatorSettings().objectsBaseAddress, std::string("http://obiekty/"));
    }

    void sellerIdAndAboutMenuItems() {
        FormFixture f;
        auto* sellerId = f.form->findChild<QAction*>("sellerIdAction");
        QCOMPARE(sellerId->text(), QStringLiteral("&Numer sprzedawcy..."));
        DialogDriver confirm;
        confirm.onShown<SellerIdDialog>([](SellerIdDialog* d) {
            d->findChild<QLineEdit*>("sellerIdEdit")->setText(QStringLiteral("4242"));
            d->findChild<QPushButton*>("okButton")->click();
        });
        // Confirming changes the project at once; the number doesn't wait for a take or a restart.
        sellerId->trigger();
        QVERIFY(confirm.finished());
        QCOMPARE(f.form->project().sellerId, 4242);
        f.start(); // written to sprzedawca.dk and read at the next start
        QCOMPARE(f.form->project().sellerId, 4242);
        // start() has made a new form, so the action has to be looked up again. The pointer from
        // before belongs to the earlier one.
        sellerId = f.form->findChild<QAction*>("sellerIdAction");
        DialogDriver cancel;
        cancel.onShown<SellerIdDialog>([](SellerIdDialog* d) {
            // A different number is typed and then cancelled: 4242 has to stay.
            d->findChild<QLineEdit*>("sellerIdEdit")->setText(QStringLiteral("7"));
            d->reject();
        });
        sellerId->trigger();
        QVERIFY(cancel.finished());
        QCOMPARE(f.form->project().sellerId, 4242);

        auto* about = f.form->findChild<QAction*>("aboutAction");
        QCOMPARE(about->text(), QStringLiteral("&O programie..."));
        DialogDriver shown;
        shown.onShown<AboutDialog>([](AboutDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("O programie Targomat"));
            d->accept();
        });
        about->trigger();
        QVERIFY(shown.finished());
    }

    void keywordsBox() {
        FormFixture f;
        DialogDriver cancel;
        cancel.onShown<KeywordsDialog>([](KeywordsDialog* d) { d->reject(); });
        // The click ticks the box and opens the dialog. Cancelling has to take the tick back,
        // since no keywords were chosen.
        f.click("useKeywordsCheck");
        QVERIFY(cancel.finished());
        QVERIFY(!f.button("useKeywordsCheck")->isChecked());
        QVERIFY(f.form->project().keywords.empty());

        DialogDriver confirm;
        confirm.onShown<KeywordsDialog>([](KeywordsDialog* d) {
            d->findChild<QLineEdit*>("newWordEdit")->setText(QStringLiteral("żółw"));
            d->findChild<QPushButton*>("addButton")->click();
            d->findChild<QPushButton*>("useKeywordsButton")->click();
        });
        f.click("useKeywordsCheck");
        QVERIFY(confirm.finished());
        QVERIFY(f.button("useKeywordsCheck")->isChecked());
        // The two forms of the same list: the project joins the words with a blank after each, the
        // file has one word on a line.
        QCOMPARE(f.form->project().keywords, cp("żółw "));
        QCOMPARE(readBytes(f.file("slowa_kluczowe.txt")), cp("żółw\r\n"));

        // The text is kept for a later tick; whether it is used is a matter of the box alone.
        // Cancelling the dialog is different and empties it, as the end of this test shows.
        f.click("useKeywordsCheck"); // clearing opens nothing and keeps the text
        QVERIFY(!f.button("useKeywordsCheck")->isChecked());
        QCOMPARE(f.form->project().keywords, cp("żółw "));

        // A keyword file that cannot be read or written: both are reported, the dialog stays
        // open, and cancelling it clears the box.
        std::filesystem::remove(f.file("slowa_kluczowe.txt"));
        // A directory under the file's name makes opening fail for reading and for writing,
        // whatever the rights of the user who runs the test.
        std::filesystem::create_directory(f.file("slowa_kluczowe.txt"));
        bool stayedOpen = false;
        DialogDriver failing;
        failing.onShown<KeywordsDialog>([&](KeywordsDialog* d) {
            d->findChild<QPushButton*>("useKeywordsButton")->click();
            // Read inside the handler, right after the failed save and before reject(), as the
            // dialog is closed in any case afterwards.
            stayedOpen = d->isVisible();
            d->reject();
        });
        f.click("useKeywordsCheck");
        QVERIFY(failing.finished());
        QVERIFY(stayedOpen);
        // One message for the reading when the dialog opens and one for the writing when the
        // keywords are to be used. Both name the file.
        QCOMPARE(scripted_.messages.size(), 2u);
        for (const auto& message : scripted_.messages) {
            QCOMPARE(message.title, QStringLiteral("Błąd"));
            QVERIFY(message.text.contains(QStringLiteral("slowa_kluczowe.txt")));
        }
        QVERIFY(!f.button("useKeywordsCheck")->isChecked());
        QVERIFY(f.form->project().keywords.empty());
    }

    void rightClickBox() {
        FormFixture f;
        // The box is ticked at the start, so the first click clears it and needs no dialog
        // handler.
        f.click("blockRightClickCheck"); // clearing opens nothing
        QVERIFY(!f.button("blockRightClickCheck")->isChecked());

        DialogDriver confirm;
        confirm.onShown<RightClickTextDialog>([](RightClickTextDialog* d) {
            d->findChild<QLineEdit*>("alertTextEdit")->setText(QStringLiteral("Nie kopiuj!"));
            d->findChild<QPushButton*>("confirmButton")->click();
        });
        // Now the box goes from clear to ticked, which opens the dialog for the alert text.
        f.click("blockRightClickCheck");
        QVERIFY(confirm.finished());
        QVERIFY(f.button("blockRightClickCheck")->isChecked());
        QCOMPARE(f.form->project().rightClickMessage, std::string("Nie kopiuj!"));
        // The text is the whole content of the file, without a line end.
        QCOMPARE(readBytes(f.file("blokada.dk")), std::string("Nie kopiuj!"));

        // Cleared once more, so that the next click ticks the box and opens the dialog, this time
        // to be cancelled.
        f.click("blockRightClickCheck");
        DialogDriver cancel;
        cancel.onShown<RightClickTextDialog>([](RightClickTextDialog* d) { d->reject(); });
        f.click("blockRightClickCheck");
        QVERIFY(cancel.finished());
        QVERIFY(!f.button("blockRightClickCheck")->isChecked());
        // Cancelling puts the default text back into the project but leaves the file alone, so the
        // two differ until the next start reads the file again.
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        QCOMPARE(readBytes(f.file("blokada.dk")), std::string("Nie kopiuj!"));

        f.start(); // the alert text of the file is read at the next start
        QCOMPARE(f.form->project().rightClickMessage, std::string("Nie kopiuj!"));
    }

    void startupFileErrorsAreReportedOnceTheFormIsShown() {
        FormFixture f;
        std::filesystem::remove(f.file("blokada.dk"));
        // A directory in place of the file can't be read as one, so the start meets an error.
        std::filesystem::create_directory(f.file("blokada.dk"));
        f.start();
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        // The start goes on with the default text and holds the message back: at this point there
        // is no visible window it could belong to.
        QVERIFY(scripted_.messages.empty());
        f.form->show();
        // The message comes through the event loop after the form is shown and not within show()
        // itself, so the check is repeated for a while.
        QTRY_COMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("blokada.dk")));
    }

    // Last, since it sets up the whole application: white dialogs and group boxes with black
    // text, whole frames at any scaling, the icon.
    void applicationSetUp() {
        // Changes the palette and the icon of the whole application. They stay in force
        // afterwards, and Qt Test runs the functions in the order of their declaration, so this
        // one has to remain at the end.
        DesignerApp app(*qApp);
        // Both groups are checked, since a window that loses the focus switches to the inactive
        // colours and must not change its look.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(QApplication::palette().color(group, QPalette::Window), QColor(Qt::white));
            QCOMPARE(QApplication::palette().color(group, QPalette::WindowText), QColor(Qt::black));
        }
        QVERIFY(!QApplication::windowIcon().isNull());
        FormFixture f;
        QCOMPARE(f.form->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!f.form->windowIcon().isNull());

        // A group box is white inside, between its frame and the first radio button.
        auto* layoutGroup = f.form->findChild<QGroupBox*>(QStringLiteral("layoutGroup"));
        QVERIFY(layoutGroup);
        const QImage group = layoutGroup->grab().toImage();
        // A point 8 pixels from the left and bottom edges: inside the frame but clear of the radio
        // buttons, so only the background is met.
        QCOMPARE(group.pixelColor(8, group.height() - 8), QColor(Qt::white));

        // The text boxes keep all four sides of their frames at 150 %.
        for (const char* name : {"descriptionEdit", "termsEdit"}) {
            QWidget* box = f.control(QLatin1String(name));
            // Draws the box as on a screen at 150 %: a box 100 wide gets 150 pixels, and the pixel
            // ratio tells the painter to scale by the same factor.
            QImage image(box->size() * 3 / 2, QImage::Format_RGB32);
            image.setDevicePixelRatio(1.5);
            // The image starts white, so a pixel that is not white afterwards has been drawn by
            // the box.
            image.fill(Qt::white);
            box->render(&image);
            const int w = image.width(), h = image.height();
            // True when at least one of the given pixels is drawn. The two outermost pixels are
            // tried at the middle of each side, because a scaled line may fall on either of them.
            const auto inked = [&image](std::initializer_list<QPoint> pixels) {
                return std::any_of(pixels.begin(), pixels.end(),
                                   [&](QPoint p) { return image.pixelColor(p) != Qt::white; });
            };
            QVERIFY2(inked({{0, h / 2}, {1, h / 2}}), "left");
            QVERIFY2(inked({{w - 1, h / 2}, {w - 2, h / 2}}), "right");
            QVERIFY2(inked({{w / 2, 0}, {w / 2, 1}}), "top");
            QVERIFY2(inked({{w / 2, h - 1}, {w / 2, h - 2}}), "bottom");
        }
    }

private:
    // Installed for the test object's life: no test reaches a real dialog by mistake.
    ScriptedScope scripted_;
};

// Creates the application object that the widgets need and runs the test functions in turn. The
// .moc file is included below because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(DesignerDialogTest)
#include "tst_designerdialog.moc"
