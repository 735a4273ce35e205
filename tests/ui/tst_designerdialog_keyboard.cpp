// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "storage/AppFiles.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <set>

using namespace targomat;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

// The letter Alt reaches an entry by ("O&pcje" gives 'p'); none without one.
QChar mnemonic(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'&')
            continue;
        if (text[at + 1] != u'&')
            return text[at + 1].toLower();
        ++at; // "&&" is an ampersand
    }
    return {};
}

// Fails naming the two entries of `actions` that share a letter.
void expectUniqueMnemonics(const QList<QAction*>& actions, const QString& where) {
    std::map<QChar, QString> seen;
    for (QAction* action : actions) {
        const QChar letter = mnemonic(action->text());
        if (letter.isNull())
            continue;
        const auto [at, added] = seen.emplace(letter, action->text());
        QVERIFY2(added, qPrintable(QStringLiteral("%1: Alt+%2 is both %3 and %4")
                                       .arg(where, QString(letter), at->second, action->text())));
    }
}

} // namespace

// What the keyboard and a screen reader reach on the main form.
class DesignerDialogKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // No two entries of the menu bar, or of one menu, share their Alt letter.
    void mnemonicsAreUnique() {
        FormFixture f;
        QMenuBar* bar = f.form->findChild<QMenuBar*>();
        expectUniqueMnemonics(bar->actions(), QStringLiteral("menu bar"));
        for (QMenu* menu : f.form->findChildren<QMenu*>())
            expectUniqueMnemonics(menu->actions(), menu->title());
        QCOMPARE(bar->actions().size(), 6); // Plik, Edycja, Opcje, Eksport, Widok, O programie
    }

    // Tab from the first box visits the form's controls in their order, and then the ones that
    // order leaves out; every control is reached.
    void tabReachesEveryControl() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QWidget* first = f.control("mainHeaderEdit");
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QStringList visited;
        for (int step = 0; step < 200; ++step) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        QCOMPARE(QApplication::focusWidget(), first);
        const QStringList atTheEnd = {"textEditorButton", "leftColumnLayoutRadio",
                                      "generateButton"};
        QCOMPARE(visited.mid(visited.size() - atTheEnd.size()), atTheEnd);
        QCOMPARE(visited.indexOf(QStringLiteral("restoreSnapshotButton")),
                 visited.size() - atTheEnd.size() - 1);
        const std::set<QString> reached(visited.begin(), visited.end());
        for (QWidget* control : f.form->findChildren<QWidget*>()) {
            const bool kind =
                qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QComboBox*>(control);
            // The layout group is one stop: its checked button, the arrows choose another.
            const auto* radio = qobject_cast<QRadioButton*>(control);
            if (!kind || control->window() != f.form.get() || !control->isVisibleTo(f.form.get()) ||
                control->parentWidget()->inherits("QComboBox") || (radio && !radio->isChecked()))
                continue;
            QVERIFY2(reached.contains(control->objectName()), qPrintable(control->objectName()));
        }
        QWidget* radio = f.control("leftColumnLayoutRadio");
        radio->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), radio);
        QTest::keyClick(radio, Qt::Key_Right);
        QVERIFY(f.button("rowLayoutRadio")->isChecked());
    }

    // A screen reader names each list by its caption and reads its entry as the value.
    void listsAreNamedByTheirCaption() {
        FormFixture f;
        const std::pair<const char*, const char*> lists[] = {
            {"pageEnterEffectCombo", "Wejście na stronę"},
            {"pageExitEffectCombo", "Wyjście ze strony"},
            {"siteEnterEffectCombo", "Wejście do witryny"},
            {"siteExitEffectCombo", "Wyjście z witryny"},
            {"schemeCombo", "Schemat"},
            {"backgroundImageCombo", "Obraz tła:"},
            {"bannerCombo", "Banner"},
        };
        for (const auto& [name, caption] : lists) {
            QComboBox* list = f.list(QString::fromLatin1(name));
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list);
            QVERIFY(shown);
            QCOMPARE(shown->text(QAccessible::Name), QString::fromUtf8(caption));
            QCOMPARE(shown->text(QAccessible::Value), list->currentText());
            QCOMPARE(shown->role(), QAccessible::ComboBox);
        }
    }

    // A data folder that takes no file is told at start on the error line, which keeps the
    // whole text whatever the commands say on the status line after it.
    void anUnwritableDataFolderIsToldAtStart() {
        FormFixture f;
        std::filesystem::create_directory(f.file(files::WriteProbe));
        f.start();
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QTRY_VERIFY(!f.form->statusError().isEmpty());
        const QString error = f.form->statusError();
        QVERIFY2(error.startsWith(QStringLiteral("W folderze danych")), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("Zapisz jako...")));
        QVERIFY(f.form->generate());
        QVERIFY(f.form->statusText().startsWith(QStringLiteral("Kod aukcji")));
        QCOMPARE(f.form->statusError(), error);
        QLabel* line = f.label("errorText");
        QVERIFY(line->isVisible());
        QVERIFY(line->wordWrap());
        QVERIFY(line->height() >= line->heightForWidth(line->width()));
        QTest::mouseClick(f.button("hideErrorButton"), Qt::LeftButton);
        QCOMPARE(f.form->statusError(), QString());
        QVERIFY(scripted_.messages.empty());
    }

    // A failed recovery write stays on the error line until a later one succeeds.
    void aRecoveryErrorStaysUntilMended() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        std::filesystem::create_directory(f.file(files::LastClose));
        f.edit("phoneEdit")->setText(QStringLiteral("600"));
        f.form->saveRecoverySnapshot();
        QTRY_VERIFY(f.form->statusError().startsWith(
            QStringLiteral("Nie udało się zapisać formularza na wypadek awarii")));
        f.click("lineBreakButton");
        QVERIFY(!f.form->statusError().isEmpty());
        std::filesystem::remove(f.file(files::LastClose));
        f.form->saveRecoverySnapshot();
        QTRY_COMPARE(f.form->statusError(), QString());
    }

private:
    ScriptedScope scripted_;
};

QTEST_MAIN(DesignerDialogKeyboardTest)
#include "tst_designerdialog_keyboard.moc"
