#include "tst_designerdialog_fixture.h"

#include "model/ColorScheme.h"
#include "model/Cp1250.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "support/DialogDriver.h"
#include "ui/AboutDialog.h"
#include "ui/ColorPaletteDialog.h"
#include "ui/DesignerApp.h"
#include "ui/ImageDialog.h"
#include "ui/Interaction.h"
#include "ui/KeywordsDialog.h"
#include "ui/LinkDialog.h"
#include "ui/ObjectAddressesDialog.h"
#include "ui/QtText.h"
#include "ui/RightClickTextDialog.h"
#include "ui/SellerIdDialog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <set>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::writeBytes;

namespace {

std::string cp(const char* utf8) {
    return utf8ToCp1250(utf8);
}

// The description box's text with its no-break spaces (toPlainText would make them blanks).
QString description(const FormFixture& f) {
    return f.multiLine(1028)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// A project in which every field the snapshot holds differs from the start values.
AuctionProject changedProject() {
    AuctionProject p = startupProject();
    p.pageEnterTransition = {3, "2.5"};
    p.pageExitTransition = {4, "0.1"};
    p.siteEnterTransition = {5, "9"};
    p.siteExitTransition = {25, ""};
    const ColorField* fields = schemeOrderFields().data();
    for (int i = 0; i < SchemeColorCount; ++i)
        p.*fields[i] = "#1234" + std::to_string(10 + i);
    p.tableFillColor = "red"; // an own colour, taken as typed
    p.mainHeader = cp("Zażółć gęślą jaźń");
    p.descriptionHeader = cp("Opis \"towaru\" <b>&amp;</b>");
    // Every byte but the line ends, the no-break space and the five unassigned bytes included.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    p.description = "first line\r\n" + all + "\r\n\r\nlast";
    p.phone = "+48 600 700 800";
    p.messengerNumber = "1234567";
    p.accountNumber = "12 3456 7890";
    p.terms = cp("Płatność w ciągu 7 dni.\r\nBez zwrotów.");
    p.shippingCosts = {cp("Poczta - 10zł"), "", "x", cp("Kurier ź")};
    p.askSellerLink = false;
    p.gradient = false;
    p.blockRightClick = false;
    p.useKeywords = true;
    p.layout = RightColumnLayout;
    p.scheme = 12;
    p.backgroundImage = 7;
    p.banner = 9;
    return p;
}

} // namespace

class DesignerDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { setInteraction(&scripted_); }
    void cleanup() {
        setInteraction(nullptr);
        scripted_ = {};
    }

    void firstStartInAnEmptyDirectory() {
        FormFixture f;
        QCOMPARE(f.edit(1003)->text(), QStringLiteral("Nagłówek główny"));
        QCOMPARE(f.edit(1004)->text(), QStringLiteral("Nagłówek tabeli z opisem"));
        QCOMPARE(f.edit(1023)->text(), QStringLiteral("Za pobraniem - 13zł"));
        QCOMPARE(f.edit(1024)->text(), QStringLiteral("Wpłata na konto - 8zł"));
        QCOMPARE(f.edit(1026)->text(), QStringLiteral("Priorytet - 1zł"));
        QCOMPARE(f.edit(1027)->text(), QString());
        for (int id : {1006, 1008, 1010, 1012})
            QCOMPARE(f.edit(id)->text(), QStringLiteral("1.0"));
        for (int id : {1048, 1049, 1025})
            QVERIFY(f.edit(id)->text().isEmpty());
        QVERIFY(description(f).isEmpty());
        QVERIFY(f.multiLine(1029)->toPlainText().isEmpty());
        // The colour labels show "arktyczny".
        const std::pair<int, const char*> labels[] = {
            {1038, "#E6E9EF"}, {1039, "#697384"}, {1040, "#A4ACBC"}, {1041, "#1D2E62"},
            {1042, "#C3CDDD"}, {1052, "#C3CDDD"}, {1043, "#7788A6"}, {1044, "#8493AE"},
            {1046, "#FFFFFF"}, {1050, "#273D82"}};
        for (const auto& [id, color] : labels)
            QCOMPARE(f.label(id)->text(), QString::fromLatin1(color));
        for (int id : {1005, 1007, 1009, 1011, 1013, 1019, 1020})
            QCOMPARE(f.list(id)->currentIndex(), 0);
        QCOMPARE(f.list(1005)->count(), 26);
        QCOMPARE(f.list(1013)->count(), 22);
        QCOMPARE(f.list(1019)->count(), 18);
        QCOMPARE(f.list(1020)->count(), 16);
        QCOMPARE(f.list(1013)->itemText(13), QStringLiteral("śruba"));
        QVERIFY(f.button(1228)->isChecked());
        for (int id : {1053, 1225, 1246})
            QVERIFY(f.button(id)->isChecked());
        for (int id : {1021, 1248})
            QVERIFY(!f.button(id)->isChecked());
        QVERIFY(f.button(1021)->isEnabled());

        QVERIFY(std::filesystem::exists(f.file("blokada.dk")));
        QVERIFY(std::filesystem::exists(f.file("dane.dk")));
        QCOMPARE(std::filesystem::file_size(f.file("blokada.dk")), 0u);
        QCOMPARE(std::filesystem::file_size(f.file("dane.dk")), 0u);
        QVERIFY(!std::filesystem::exists(f.file("slowa_kluczowe.txt")));
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        QVERIFY(f.form->generatedHtml().empty());
        QCOMPARE(f.form->focusWidget(), f.form->control(1003));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Targomat"));
        QVERIFY(f.form->statusText().isEmpty());
        QVERIFY(scripted_.messages.empty());
    }

    void toolTipsAndTabOrderFollowTheTables() {
        FormFixture f;
        const std::set<int> withTips = {
            1003, 1004, 1001, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1019, 1023,
            1024, 1026, 1027, 1053, 1048, 1049, 1025, 1020, 1054, 1055, 1014, 1013, 1015,
            1016, 1051, 1017, 1002, 1018, 1045, 1032, 1033, 1034, 1035, 1036, 1056, 1030,
            1031, 1021, 1225, 1047, 1037, 1,    1226, 1246, 1248, 1249, 1250, 1251};
        QCOMPARE(withTips.size(), 51u);
        std::set<int> found;
        for (QWidget* w : f.form->findChildren<QWidget*>()) {
            if (w->window() != f.form.get())
                continue; // a side dialog's control
            const QVariant id = w->property("controlId");
            if (!w->toolTip().isEmpty())
                found.insert(id.isValid() ? id.toInt() : -1);
            if (id.isValid() && w->accessibleName().isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("control %1 has no accessible name").arg(id.toInt())));
        }
        QCOMPARE(found, withTips);
        for (int id : {1023, 1024, 1026, 1027})
            QCOMPARE(f.form->control(id)->toolTip(),
                     QStringLiteral("W te 4 pola możesz wpisać dowolna treść dotyczacą "
                                    "wysyłki wraz z cenami."));

        const QList<int> tabOrder = {
            1003, 1004, 1001, 1002, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1014,
            1013, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1023, 1024, 1026, 1027, 1025,
            1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1045, 1048, 1049, 1051,
            1053, 1054, 1055, 1056, 1225, 1037, 1047, 1246, 1248, 1249, 1250, 1251};
        QList<int> chain;
        QWidget* w = f.form->control(1003);
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->window() == f.form.get() &&
                w->property("controlId").isValid())
                chain << w->property("controlId").toInt();
            w = w->nextInFocusChain();
        } while (w != f.form->control(1003));
        QCOMPARE(chain, tabOrder);
    }

    // The 51 tool texts, in the order of registration, byte for byte (their typos included).
    void toolTipTexts() {
        FormFixture f;
        const std::pair<int, const char*> tips[] = {
            {1003, "Wpisz tekst jaki będzie widniał w nagłówku głónwym aukcji. UWAGA: To pole "
                   "musie zostac wypełnione."},
            {1004,
             "Ten tekst będzie widoczny w nagłówku tabeli z opisem sprzedawanego przedmiotu."},
            {1001, "Wybierz kolor textu nagłówka głównego."},
            {1005, "Wybierz typ animacji jaki ma być zastosowany przy wejściu na stronę aukcji."},
            {1006, "Czas zajścia animacji wejścia na stronę aukcji."},
            {1007, "Wybierz typ animacji jaki ma być zastosowany przy opuszczaniu strony aukcji."},
            {1008, "Czas zajścia animacji przy opuszczaniu strony aukcji."},
            {1009, "Wybierz typ animacji jaki ma być zastosowany przy wejściu do witryny (wejściu "
                   "do linku)."},
            {1010, "Czas zajścia animacji przy wejściu do witryny."},
            {1011, "Wybierz typ animacji jaki ma być zastosowany przy wyjściu z witryny."},
            {1012, "Czas zajścia animacji przy wyjściu z witryny."},
            {1019, "Wybierz banner wyświetlany na samym początku strony aukcji."},
            {1023, "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {1024, "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {1026, "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {1027, "W te 4 pola możesz wpisać dowolna treść dotyczacą wysyłki wraz z cenami."},
            {1053, "Opcja do szybkiego kontaktu poprzez email."},
            {1048, "Twój numer telefonu."},
            {1049, "Numer użytkownika w komunikatorze \"Gadu-Gadu\""},
            {1025, "Twój numer konta w banku."},
            {1020, "Wybierz gotowy schemat kolorów strony."},
            {1054, "Zapisz swoje ustawienia schematu do pliku."},
            {1055, "Pobierz swoje ustawienia schematu z pliku."},
            {1014, "Wybierz kolor tła strony aukcji."},
            {1013, "Wybierz obrazek na tło strony aukcji."},
            {1015, "Wybierz kolor aktywnego linku."},
            {1016, "Wybierz kolor odwiedzonego linku."},
            {1051, "Wybierz kolor tła w nagłówku głównym."},
            {1017, "Wybierz kolor tekstu w tabelach."},
            {1002,
             "Wybierz kolor tekstu w nagłókach wszystkich tabel z wyjątkiem nagłówka głównego."},
            {1018, "Wybierz kolor obramowania i nagłóków tabel z wyjątkiem nagłówka głównego."},
            {1045, "Wybierz kolor wypełnienia tabel na stronie aukcji."},
            {1032, "Wyrównaj tekst do prawej strony."},
            {1033, "Wyrównaj tekst do lewej storny."},
            {1034, "Wyśrodkuj tekst."},
            {1035, "Wyjustuj tekst."},
            {1036, "Dodaj nową linijke w opisie. Nie używaj w tym celu klawisz ENTER!"},
            {1056, "Wybierz kolor tekstu opisu wystawionego przedmioru."},
            {1030, "Zapisz powyższe dane do pliku."},
            {1031, "Pobierz powyższe dane z pliku."},
            {1021, "Wstaw galerię zdjęć do projektu."},
            {1225, "Zaznacz jeżeli chcesz aby niektóre elementy strony były cieniowane."},
            {1047, "Dodaj do opisu zdjęcie."},
            {1037, "Dodaj do opisu link do strony."},
            {1, "Wygenerowany kod wklej do opisu na stronie Allegro w miejscu opis przedmiotu."},
            {1226, "Uruchom zaawansowany edytor teksu."},
            {1246, "Zablokuj prawy przycisk myszki. Ta opcja zabezpiecza Twoje zdjęcia."},
            {1248, "Dodaj słowa kluczowe. Tych słów nie widać na stronie, ale pomagają w "
                   "odnalezieniu Twojej aukcji."},
            {1249, "Uruchom podgrląd strony aukcji"},
            {1250, "Zapisz do pliku tymczasowego wszystkie możliwe dane i opcje."},
            {1251, "Odczytaj z pliku tymczasowego wszystkie możliwe dane i opcje."},
        };
        QCOMPARE(std::size(tips), 51u);
        for (const auto& [id, text] : tips)
            QCOMPARE(f.form->control(id)->toolTip(), QString::fromUtf8(text));
    }

    // Every caption of the form: the captions of its buttons and check boxes by control, and the
    // texts of its labels and group boxes, which have no ids.
    void captions() {
        FormFixture f;
        const std::pair<int, const char*> buttons[] = {
            {1053, "\"Zadaj pytanie sprzedającemu\""},
            {1030, "Zapisz"},
            {1031, "Importuj"},
            {1033, "do lewej"},
            {1034, "wyśrodkuj"},
            {1032, "do prawej"},
            {1035, "wyjustuj"},
            {1036, "nowa linijka"},
            {1037, "dodaj link"},
            {1047, "dodaj zdjęcie"},
            {1021, "wstaw galerię"},
            {1226, "Edytor tekstu"},
            {1225, "dodaj gradient"},
            {1246, "zablokuj prawy\nklawisz myszki"},
            {1248, "slowa kluczowe"},
            {1054, "Zapisz"},
            {1055, "Importuj"},
        };
        for (const auto& [id, text] : buttons)
            QCOMPARE(f.button(id)->text(), QString::fromUtf8(text));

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
                                 "Link dwiedzony:",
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
        for (QWidget* w : f.form->findChildren<QWidget*>()) {
            if (w->window() != f.form.get() || w->property("controlId").isValid())
                continue;
            if (auto* group = qobject_cast<QGroupBox*>(w))
                found << group->title();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
                found << label->text();
        }
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // Enter in every box generates; Ctrl+Enter breaks the line in the two multi-line boxes.
    void keyboard_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("generates");
        QTest::addColumn<QString>("text");
        QTest::newRow("Enter in a text box") << 1048 << false << true << QString();
        QTest::newRow("Enter in a duration box") << 1006 << false << true << QString();
        QTest::newRow("Enter on a list") << 1019 << false << true << QString();
        QTest::newRow("Enter on a check box") << 1225 << false << true << QString();
        QTest::newRow("Enter in the description") << 1028 << false << true << QString();
        QTest::newRow("Enter in the terms") << 1029 << false << true << QString();
        QTest::newRow("Ctrl+Enter in the description")
            << 1028 << true << false << QStringLiteral("\n");
        QTest::newRow("Ctrl+Enter in the terms") << 1029 << true << false << QStringLiteral("\n");
    }
    void keyboard() {
        QFETCH(int, id);
        QFETCH(bool, control);
        QFETCH(bool, generates);
        QFETCH(QString, text);
        FormFixture f;
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QWidget* box = f.form->control(id);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return, control ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(!f.form->generatedHtml().empty(), generates);
        if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
            QCOMPARE(multi->toPlainText(), text);
        QVERIFY(f.form->isVisible()); // generating never closes the form
    }

    void escapeClosesTheFormAtOnce() {
        // From a multi-line box, a text box, a closed list, a check box and a push button.
        for (int id : {1028, 1003, 1019, 1225, 1030}) {
            FormFixture f;
            f.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
            f.multiLine(1028)->setPlainText(QStringLiteral("unsaved"));
            QWidget* box = f.form->control(id);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY2(!f.form->isVisible(), qPrintable(QString::number(id)));
            QCOMPARE(f.form->result(), int(QDialog::Rejected));
            QVERIFY(scripted_.messages.empty());
            QVERIFY(!std::filesystem::exists(f.file("schowek.dk")));
        }
    }

    // The append commands: text typed into the box stays, the fragment follows it directly.
    void descriptionCommands_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("do lewej") << 1033 << QStringLiteral("<p align=\"left\">");
        QTest::newRow("wyśrodkuj") << 1034 << QStringLiteral("<p align=\"center\">");
        QTest::newRow("do prawej") << 1032 << QStringLiteral("<p align=\"right\">");
        QTest::newRow("wyjustuj") << 1035 << QStringLiteral("<p align=\"justify\">");
        QTest::newRow("nowa linijka") << 1036 << QStringLiteral("<br>");
        QTest::newRow("wstaw galerię")
            << 1021 << QStringLiteral("<br><br><tt><GALERIA></tt><br><br>");
    }
    void descriptionCommands() {
        QFETCH(int, id);
        QFETCH(QString, fragment);
        FormFixture f;
        f.multiLine(1028)->setPlainText(QStringLiteral("Typed ąę\u00A0\nby hand"));
        f.click(id);
        QCOMPARE(description(f), QStringLiteral("Typed ąę\u00A0\nby hand") + fragment);
        QCOMPARE(f.form->project().description,
                 cp("Typed ąę\u00A0\r\nby hand") + fromQString(fragment));
        if (id == 1021) {
            QVERIFY(f.button(1021)->isChecked());
            QVERIFY(!f.button(1021)->isEnabled());
            QVERIFY(f.form->project().insertGallery);
        }
    }

    void editingCommandsKeepTheCaretOfALongDescription() {
        FormFixture f;
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("line %1 of a long description\n").arg(i);
        f.multiLine(1028)->setPlainText(text);
        QTextCursor caret = f.multiLine(1028)->textCursor();
        caret.setPosition(1234);
        f.multiLine(1028)->setTextCursor(caret);
        f.click(1036);
        f.click(1053); // a take that changes nothing in the description
        f.click(1036);
        QCOMPARE(f.multiLine(1028)->textCursor().position(), 1234);
        QCOMPARE(description(f), text + QStringLiteral("<br><br>"));
        // A text that does not merely grow is replaced whole.
        writeBytes(f.file("schowek.dk"), std::string(13, '\n') + "short\r\n");
        f.click(1251);
        QCOMPARE(description(f), QStringLiteral("short"));
    }

    // Undo, redo and typing after an undo reach the project like any other edit.
    void undoAndRedoAreTaken() {
        FormFixture f;
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        for (int id : {1028, 1029}) {
            QPlainTextEdit* box = f.multiLine(id);
            const auto taken = [&] {
                f.click(1053); // a click that only takes
                return toQString(id == 1028 ? f.form->project().description
                                            : f.form->project().terms);
            };
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("abc"));
            QCOMPARE(taken(), QStringLiteral("abc"));
            f.click(1036); // the description gets a line break
            QTest::keyClicks(box, QStringLiteral("d"));
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClicks(box, QStringLiteral("e"));
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(taken(), box->toPlainText());
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(taken(), box->toPlainText());
        }
    }

    void dialogCommandsAppendOnlyWhenConfirmed() {
        struct Case {
            const char* name;
            int id;
            std::function<void(DialogDriver&)> drive;
            QString appended;
        };
        const Case cases[] = {
            {"link", 1037,
             [](DialogDriver& d) {
                 d.onShown<LinkDialog>([](LinkDialog* dialog) {
                     dialog->findChild<QLineEdit*>("linkTitleEdit")
                         ->setText(QStringLiteral("Mój \"sklep\""));
                     dialog->findChild<QLineEdit*>("linkAddressEdit")
                         ->setText(QStringLiteral("http://x/?a=\"b\""));
                     dialog->findChild<QPushButton*>("addButton")->click();
                 });
             },
             QStringLiteral("<a href=\"http://x/?a=\"b\"\">Mój &quot;sklep&quot;</a>")},
            {"link cancelled", 1037,
             [](DialogDriver& d) {
                 d.onShown<LinkDialog>([](LinkDialog* dialog) {
                     dialog->findChild<QLineEdit*>("linkTitleEdit")->setText("t");
                     dialog->findChild<QLineEdit*>("linkAddressEdit")->setText("a");
                     dialog->reject();
                 });
             },
             QString()},
            {"picture", 1047,
             [](DialogDriver& d) {
                 d.onShown<ImageDialog>([](ImageDialog* dialog) {
                     dialog->findChild<QLineEdit*>("imageAddressEdit")
                         ->setText(QStringLiteral("http://x/foto.jpg"));
                     dialog->findChild<QPushButton*>("addButton")->click();
                 });
             },
             QStringLiteral("<img src=\"http://x/foto.jpg\">")},
            {"picture cancelled", 1047,
             [](DialogDriver& d) {
                 d.onShown<ImageDialog>([](ImageDialog* dialog) { dialog->reject(); });
             },
             QString()},
            {"editor cancelled", 1226,
             [](DialogDriver& d) {
                 d.onShown<TextEditorDialog>([](TextEditorDialog* dialog) { dialog->reject(); });
             },
             QString()},
        };
        for (const Case& c : cases) {
            FormFixture f;
            f.multiLine(1028)->setPlainText(QStringLiteral("typed"));
            DialogDriver driver;
            c.drive(driver);
            f.click(c.id);
            QVERIFY2(driver.finished(), c.name);
            QVERIFY2(description(f) == QStringLiteral("typed") + c.appended, c.name);
        }
    }

    // The gallery mark goes both ways between the form's box and the text editor.
    void galleryMarkIsSharedWithTheEditor() {
        FormFixture f;
        f.multiLine(1028)->setPlainText(QStringLiteral("typed"));
        DialogDriver editor;
        editor.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            d->findChild<QPushButton*>("galleryButton")->click();
            d->findChild<QPushButton*>("saveAndCloseButton")->click();
        });
        f.click(1226);
        QVERIFY(editor.finished());
        QVERIFY(description(f).startsWith(QStringLiteral("typed")));
        QVERIFY(description(f).contains(QStringLiteral("<GALERIA>")));
        QVERIFY(f.button(1021)->isChecked());
        QVERIFY(!f.button(1021)->isEnabled());

        // Ticked in the editor and left with Escape; later some text saved: no marker was ever
        // placed, so the form's box stays clear and usable.
        FormFixture e;
        DialogDriver cancelled;
        cancelled.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            d->findChild<QPushButton*>("galleryButton")->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        e.click(1226);
        QVERIFY(cancelled.finished());
        DialogDriver saved;
        saved.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            QVERIFY(!d->findChild<QPushButton*>("galleryButton")->isChecked());
            d->findChild<QPlainTextEdit*>("textEdit")->setPlainText(QStringLiteral("Ala"));
            d->findChild<QPushButton*>("addButton")->click();
            d->findChild<QPushButton*>("saveAndCloseButton")->click();
        });
        e.click(1226);
        QVERIFY(saved.finished());
        QVERIFY(description(e).contains(QStringLiteral("Ala")));
        QVERIFY(!description(e).contains(QStringLiteral("<GALERIA>")));
        QVERIFY(!e.button(1021)->isChecked());
        QVERIFY(e.button(1021)->isEnabled());
        QVERIFY(!e.form->project().insertGallery);

        FormFixture g;
        g.click(1021);
        DialogDriver marked;
        marked.onShown<TextEditorDialog>([](TextEditorDialog* d) {
            QVERIFY(!d->findChild<QPushButton*>("galleryButton")->isEnabled());
            d->reject();
        });
        g.click(1226);
        QVERIFY(marked.finished());
    }

    // Each colour button opens the palette with its field and shows the pick in its label.
    void colourButtonsPickTheirField() {
        FormFixture f;
        const std::pair<int, int> pairs[] = {{1001, 1043}, {1002, 1044}, {1014, 1038}, {1015, 1039},
                                             {1016, 1040}, {1017, 1041}, {1018, 1042}, {1045, 1046},
                                             {1051, 1052}, {1056, 1050}};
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
            QCOMPARE(f.label(label)->text(), QStringLiteral("#003399"));
        }
        // The scheme list goes on showing the scheme last chosen.
        QCOMPARE(f.list(1020)->currentIndex(), 0);
    }

    // Button, label and project field of every colour, as the palette's table lists them; the
    // colours differ from one another, so no two labels can be swapped unnoticed.
    void colourButtonLabelAndField() {
        FormFixture f;
        const AuctionProject changed = changedProject();
        writeBytes(f.file("schowek.dk"), buildSnapshot(changed));
        f.click(1251);
        struct Row {
            int button;
            int label;
            HtmlColor AuctionProject::*field;
        };
        const Row rows[] = {
            {1001, 1043, &AuctionProject::mainHeaderTextColor},
            {1002, 1044, &AuctionProject::headerTextColor},
            {1014, 1038, &AuctionProject::backgroundColor},
            {1015, 1039, &AuctionProject::activeLinkColor},
            {1016, 1040, &AuctionProject::visitedLinkColor},
            {1017, 1041, &AuctionProject::tableTextColor},
            {1018, 1042, &AuctionProject::tableBorderColor},
            {1045, 1046, &AuctionProject::tableFillColor},
            {1051, 1052, &AuctionProject::mainHeaderBackgroundColor},
            {1056, 1050, &AuctionProject::descriptionTextColor},
        };
        for (const Row& row : rows) {
            QCOMPARE(f.label(row.label)->text(), toQString(changed.*row.field));
            DialogDriver pick;
            pick.onShown<ColorPaletteDialog>(
                [](ColorPaletteDialog* d) { d->findChild<QPushButton*>("swatch_11_17")->click(); });
            f.click(row.button);
            QVERIFY(pick.finished());
            QCOMPARE(f.form->project().*row.field, std::string("#000000"));
            QCOMPARE(f.label(row.label)->text(), QStringLiteral("#000000"));
        }
    }

    void schemeListAppliesSchemesAndImportsOwnOnes() {
        FormFixture f;
        f.edit(1048)->setText(QStringLiteral("typed"));
        f.choose(1020, 3);
        QCOMPARE(f.label(1038)->text(), QStringLiteral("#E1E196"));
        QCOMPARE(f.label(1050)->text(), QStringLiteral("#9D9C62"));
        QCOMPARE(f.form->project().phone, std::string("typed")); // taken first, kept

        // "własny": cancelled, then an invalid file, then a good one.
        f.choose(1020, 15);
        QCOMPARE(f.label(1038)->text(), QStringLiteral("#E1E196"));
        QCOMPARE(f.list(1020)->currentIndex(), 15);
        const QString bad = f.directory.filePath("bad.txt");
        writeBytes(f.file("bad.txt"), std::string(70, 'x') + "\r\n");
        scripted_.openAnswers = {bad};
        f.choose(1020, 15);
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Niepoprawny plik schematu!"));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QCOMPARE(f.label(1038)->text(), QStringLiteral("#E1E196"));
        const QString good = f.directory.filePath("good.txt");
        writeBytes(f.file("good.txt"), "#000001#000002#000003#000004#000005#000006#000007"
                                       "#000008#000009#00000A");
        scripted_.openAnswers = {good};
        f.choose(1020, 0);
        f.click(1055);
        QCOMPARE(f.list(1020)->currentIndex(), 15);
        QCOMPARE(f.label(1038)->text(), QStringLiteral("#000001"));
        QCOMPARE(f.label(1050)->text(), QStringLiteral("#00000A"));

        // Saving writes the ten colours as they stand.
        scripted_.saveAnswers = {f.directory.filePath("saved.txt")};
        f.click(1054);
        QCOMPARE(readBytes(f.file("saved.txt")), readBytes(f.file("good.txt")));
        QCOMPARE(scripted_.filters, QStringList(4, QStringLiteral("Plik tekstowy (*.txt)")));
    }

    void projectDataSaveAndImport() {
        FormFixture f;
        f.edit(1048)->setText(QStringLiteral("600 700 800"));
        f.edit(1027)->setText(QStringLiteral("Odbiór osobisty - 0zł"));
        f.button(1053)->click();
        scripted_.saveAnswers = {f.directory.filePath("dane.txt")};
        f.click(1030);
        const std::string saved = readBytes(f.file("dane.txt"));
        QVERIFY(saved.starts_with("FALSE\r\n600 700 800\r\n"));
        QVERIFY(saved.find(cp("Odbiór osobisty - 0zł\r\n")) != std::string::npos);

        FormFixture other;
        scripted_.openAnswers = {f.directory.filePath("dane.txt")};
        other.click(1031);
        QCOMPARE(other.edit(1048)->text(), QStringLiteral("600 700 800"));
        QCOMPARE(other.edit(1027)->text(), QStringLiteral("Odbiór osobisty - 0zł"));
        QVERIFY(!other.button(1053)->isChecked());

        // A file that cannot be written or read is reported, and nothing changes.
        scripted_.saveAnswers = {f.directory.filePath("missing/dane.txt")};
        scripted_.openAnswers = {f.directory.filePath("missing.txt")};
        other.click(1030);
        other.click(1031);
        QCOMPARE(scripted_.messages.size(), 2u);
        for (const auto& message : scripted_.messages) {
            QCOMPARE(message.title, QStringLiteral("Błąd"));
            QVERIFY(!message.text.isEmpty());
        }
        QCOMPARE(other.edit(1048)->text(), QStringLiteral("600 700 800"));
    }

    void snapshotRestoresAndSavesEveryControl() {
        FormFixture f;
        const AuctionProject changed = changedProject();
        const std::string snapshot = buildSnapshot(changed);
        writeBytes(f.file("schowek.dk"), snapshot);
        f.click(1251);
        QCOMPARE(f.list(1005)->currentIndex(), 3);
        QCOMPARE(f.list(1011)->currentIndex(), 25);
        QCOMPARE(f.list(1019)->currentIndex(), 9);
        QCOMPARE(f.list(1020)->currentIndex(), 12);
        QCOMPARE(f.label(1038)->text(), QStringLiteral("#123410")); // not scheme 12's colour
        QVERIFY(f.button(1230)->isChecked());
        QVERIFY(!f.button(1228)->isChecked());
        QCOMPARE(f.edit(1003)->text(), QStringLiteral("Zażółć gęślą jaźń"));
        QVERIFY(f.button(1248)->isChecked());
        QVERIFY(std::filesystem::exists(f.file("slowa_kluczowe.txt")));
        QVERIFY(scripted_.messages.empty());

        // Every byte went through the controls and back: saving gives the same file. An edit
        // that changes nothing makes the take read both multi-line boxes again.
        for (int id : {1028, 1029}) {
            QTextCursor cursor(f.multiLine(id)->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("x"));
            cursor.deletePreviousChar();
        }
        std::filesystem::remove(f.file("schowek.dk"));
        f.click(1250);
        QCOMPARE(readBytes(f.file("schowek.dk")), snapshot);

        // Change everything through a second restore, then restore the first again.
        const std::string start = buildSnapshot(startupProject());
        writeBytes(f.file("schowek.dk"), start);
        f.click(1251);
        QCOMPARE(f.list(1019)->currentIndex(), 0);
        QVERIFY(f.button(1228)->isChecked());
        writeBytes(f.file("schowek.dk"), snapshot);
        f.click(1251);
        f.click(1250);
        QCOMPARE(readBytes(f.file("schowek.dk")), snapshot);
    }

    void restoredGalleryMarkDisablesTheGalleryBox() {
        FormFixture f;
        AuctionProject marked = startupProject();
        marked.insertGallery = true;
        writeBytes(f.file("schowek.dk"), buildSnapshot(marked));
        const QString before = description(f);
        f.click(1251);
        QVERIFY(f.button(1021)->isChecked());
        QVERIFY(!f.button(1021)->isEnabled());
        QCOMPARE(description(f), before);
        // A later "FALSE" clears the flag but leaves the box disabled.
        writeBytes(f.file("schowek.dk"), buildSnapshot(startupProject()));
        f.click(1251);
        QVERIFY(!f.button(1021)->isChecked());
        QVERIFY(!f.button(1021)->isEnabled());
    }

    void restoreBeforeAnySaveChangesNothing() {
        FormFixture f;
        f.edit(1003)->setText(QStringLiteral("kept"));
        f.click(1251);
        QVERIFY(std::filesystem::exists(f.file("schowek.dk")));
        QCOMPARE(f.edit(1003)->text(), QStringLiteral("kept"));
        QCOMPARE(f.list(1020)->currentIndex(), 0);
    }

    void overLongDurationStopsTheTakeAtItsBox() {
        FormFixture f;
        AuctionProject loaded = startupProject();
        loaded.siteEnterTransition.duration = "12345";
        loaded.mainHeader = "old header";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click(1251);
        QCOMPARE(f.edit(1010)->text(), QStringLiteral("12345")); // shown whole, not cut

        f.edit(1012)->setText(QStringLiteral("7")); // before it in the form, after in the take
        f.edit(1003)->setText(QStringLiteral("new header"));
        f.edit(1006)->setText(QStringLiteral("2"));
        f.click(1);
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].text, QStringLiteral("Wpisz nie więcej niż 3 znaki."));
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QCOMPARE(f.form->focusWidget(), f.form->control(1010));
        // The take stopped at the box: the fields after it kept their values, and the command
        // ended there, so nothing was built and what the user typed is still in the controls.
        QCOMPARE(f.form->project().pageEnterTransition.duration, std::string("2"));
        QCOMPARE(f.form->project().siteExitTransition.duration, std::string("1.0"));
        QCOMPARE(f.form->project().mainHeader, std::string("old header"));
        QVERIFY(f.form->generatedHtml().empty());
        QCOMPARE(f.edit(1003)->text(), QStringLiteral("new header"));
        QCOMPARE(f.edit(1012)->text(), QStringLiteral("7"));

        // Preview and a description command stop the same way, with one message each.
        scripted_.messages.clear();
        f.click(1249);
        f.click(1036);
        QCOMPARE(scripted_.messages.size(), 2u);
        QVERIFY(!std::filesystem::exists(f.file("podglad.html")));
        QCOMPARE(f.form->project().description, std::string());
        QCOMPARE(f.edit(1003)->text(), QStringLiteral("new header"));

        // Shortening the text works; typing past three characters does not.
        QLineEdit* box = f.edit(1010);
        box->setFocus();
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("99"));
        QCOMPARE(box->text(), QStringLiteral("123"));
        scripted_.messages.clear();
        f.edit(1003)->setText(QStringLiteral("new header"));
        f.click(1);
        QVERIFY(scripted_.messages.empty());
        QCOMPARE(f.form->project().siteEnterTransition.duration, std::string("123"));
        QCOMPARE(f.form->project().mainHeader, std::string("new header"));
    }

    // A gallery click whose take stopped placed no marker, so the box must not stay ticked: the
    // next take would record a marker that the description does not hold.
    void stoppedTakeLeavesTheGalleryBoxAsItWas() {
        FormFixture f;
        AuctionProject loaded = startupProject();
        loaded.pageEnterTransition.duration = "1234";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click(1251);
        f.click(1021);
        QCOMPARE(scripted_.messages.size(), 1u);
        QVERIFY(!f.button(1021)->isChecked());
        QVERIFY(f.button(1021)->isEnabled());
        f.edit(1006)->setText(QStringLiteral("1.0"));
        f.click(1);
        QVERIFY(!f.form->project().insertGallery);
        QVERIFY(description(f).isEmpty());
    }

    // The colour labels show a "#RRGGBB" text whole, and an own colour of any length neither
    // resizes the form nor loses a character on its way back into the project.
    void colourLabelsKeepTheirWidth() {
        FormFixture f;
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        for (const FieldBinding& binding : formBindings()) {
            if (binding.colorButtonId == 0)
                continue;
            QLabel* label = f.label(binding.controlId);
            QVERIFY2(label->contentsRect().width() >=
                         label->fontMetrics().horizontalAdvance(QStringLiteral("#DBDBE8")),
                     qPrintable(QString::number(binding.controlId)));
        }
        const QSize size = f.form->size();

        AuctionProject loaded = startupProject();
        const std::string longColour = "a very long own colour text, typed in the palette";
        for (const ColorField field : schemeOrderFields())
            loaded.*field = longColour;
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click(1251);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.form->size(), size);
        QCOMPARE(f.label(1050)->text(), toQString(longColour));
        f.click(1250);
        QCOMPARE(readBytes(f.file("schowek.dk")), buildSnapshot(loaded));
    }

    // "własny" in the background or banner list runs the addresses dialog; cancelling returns
    // the list to entry 0, confirming keeps the addresses for this run without writing dane.dk.
    void customEntriesRunTheAddressesDialog() {
        const std::pair<int, int> lists[] = {{1013, 21}, {1019, 17}};
        for (const auto& [id, custom] : lists) {
            FormFixture f;
            DialogDriver cancel;
            cancel.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) {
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
            f.choose(id, custom);
            QVERIFY(confirm.finished());
            QCOMPARE(f.list(id)->currentIndex(), custom);
            QCOMPARE(f.form->generatorSettings().customBackgroundAddress, std::string("http://t/"));
            QCOMPARE(std::filesystem::file_size(f.file("dane.dk")), 0u);

            DialogDriver none; // any other entry opens nothing
            none.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) { d->reject(); });
            f.choose(id, 1);
            QCOMPARE(none.stepsRun(), 0u);
        }
    }

    void objectAddressesMenuWritesTheSettingsFile() {
        FormFixture f;
        auto* action = f.form->findChild<QAction*>("objectAddressesAction");
        QCOMPARE(action->text(), QStringLiteral("A&dresy stron z obiektami"));
        DialogDriver cancel;
        cancel.onShown<ObjectAddressesDialog>([](ObjectAddressesDialog* d) { d->reject(); });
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
        QCOMPARE(readBytes(f.file("dane.dk")), std::string("http://obiekty/\r\n\r\n\r\n"));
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
        sellerId->trigger();
        QVERIFY(confirm.finished());
        QCOMPARE(f.form->project().sellerId, 4242);
        f.start(); // written to sprzedawca.dk and read at the next start
        QCOMPARE(f.form->project().sellerId, 4242);
        sellerId = f.form->findChild<QAction*>("sellerIdAction");
        DialogDriver cancel;
        cancel.onShown<SellerIdDialog>([](SellerIdDialog* d) {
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
        f.click(1248);
        QVERIFY(cancel.finished());
        QVERIFY(!f.button(1248)->isChecked());
        QVERIFY(f.form->project().keywords.empty());

        DialogDriver confirm;
        confirm.onShown<KeywordsDialog>([](KeywordsDialog* d) {
            d->findChild<QLineEdit*>("newWordEdit")->setText(QStringLiteral("żółw"));
            d->findChild<QPushButton*>("addButton")->click();
            d->findChild<QPushButton*>("useKeywordsButton")->click();
        });
        f.click(1248);
        QVERIFY(confirm.finished());
        QVERIFY(f.button(1248)->isChecked());
        QCOMPARE(f.form->project().keywords, cp("żółw "));

        f.click(1248); // clearing opens nothing and keeps the text
        QVERIFY(!f.button(1248)->isChecked());
        QCOMPARE(f.form->project().keywords, cp("żółw "));
    }

    void rightClickBox() {
        FormFixture f;
        f.click(1246); // clearing opens nothing
        QVERIFY(!f.button(1246)->isChecked());

        DialogDriver confirm;
        confirm.onShown<RightClickTextDialog>([](RightClickTextDialog* d) {
            d->findChild<QLineEdit*>("alertTextEdit")->setText(QStringLiteral("Nie kopiuj!"));
            d->findChild<QPushButton*>("confirmButton")->click();
        });
        f.click(1246);
        QVERIFY(confirm.finished());
        QVERIFY(f.button(1246)->isChecked());
        QCOMPARE(f.form->project().rightClickMessage, std::string("Nie kopiuj!"));
        QCOMPARE(readBytes(f.file("blokada.dk")), std::string("Nie kopiuj!"));

        f.click(1246);
        DialogDriver cancel;
        cancel.onShown<RightClickTextDialog>([](RightClickTextDialog* d) { d->reject(); });
        f.click(1246);
        QVERIFY(cancel.finished());
        QVERIFY(!f.button(1246)->isChecked());
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        QCOMPARE(readBytes(f.file("blokada.dk")), std::string("Nie kopiuj!"));

        f.start(); // the alert text of the file is read at the next start
        QCOMPARE(f.form->project().rightClickMessage, std::string("Nie kopiuj!"));
    }

    void startupFileErrorsAreReportedOnceTheFormIsShown() {
        FormFixture f;
        std::filesystem::remove(f.file("blokada.dk"));
        std::filesystem::create_directory(f.file("blokada.dk"));
        f.start();
        QCOMPARE(f.form->project().rightClickMessage, std::string("zablokowane"));
        QVERIFY(scripted_.messages.empty());
        f.form->show();
        QTRY_COMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Błąd"));
        QVERIFY(scripted_.messages[0].text.contains(QStringLiteral("blokada.dk")));
    }

    // Last, since it sets up the whole application: white dialogs with black text, the icon.
    void applicationSetUp() {
        DesignerApp app(*qApp);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(QApplication::palette().color(group, QPalette::Window), QColor(Qt::white));
            QCOMPARE(QApplication::palette().color(group, QPalette::WindowText), QColor(Qt::black));
        }
        QVERIFY(!QApplication::windowIcon().isNull());
        FormFixture f;
        QCOMPARE(f.form->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!f.form->windowIcon().isNull());
    }

private:
    ScriptedInteraction scripted_;
};

QTEST_MAIN(DesignerDialogTest)
#include "tst_designerdialog.moc"
