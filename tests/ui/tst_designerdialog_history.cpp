// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "storage/ProjectFiles.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/LinkDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <random>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

// The widget that takes the keys, as a person's keyboard reaches it.
QWidget* focused() {
    // Looked up anew on every call, so the key goes to the widget that has the focus at that
    // moment, even after a click or a dialog has moved it. It is null when nothing in the
    // application has the focus.
    return QApplication::focusWidget();
}

// A failed check here returns from this helper only; the calling test is marked as failed but runs
// on. The window must already be active, so tests call readyForKeys first.
void focusBox(QWidget* widget) {
    QVERIFY(widget->window()->isActiveWindow());
    // Focus gained by Tab selects the whole text of a QLineEdit, so the next typed character
    // replaces it unless the cursor is moved first. A QPlainTextEdit keeps its cursor and
    // selection.
    widget->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

// The keys go to the focused box rather than to the form, so the box's own handling of Ctrl+Z is
// part of what is tested.
void undoKey() {
    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
}

QString description(const FormFixture& f) {
    return f.multiLine(QStringLiteral("descriptionEdit"))->toPlainText();
}

// The whole form as its controls hold it, in the snapshot format.
std::string formBytes(const FormFixture& f) {
    f.form->hasUnsavedChanges(); // takes the controls into the project
    return buildSnapshot(f.form->project());
}

const QString GalleryMarker = QStringLiteral("<br><br><tt><GALERIA></tt><br><br>");

} // namespace

// The gallery box on the shown form, and the one undo history that every box's keys walk.
class DesignerDialogHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. scripted_ is shared by them all, and the
    // check that its messages are empty must not see those of an earlier test.
    void cleanup() { scripted_.clear(); }

    // Pressed as a person presses it, the box places its marker once, and the page then holds
    // that marker and no second one.
    void galleryBoxPlacesItsMarker_data() {
        QTest::addColumn<bool>("space");
        QTest::newRow("mouse") << false;
        QTest::newRow("Space") << true;
    }
    void galleryBoxPlacesItsMarker() {
        QFETCH(bool, space);
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        // The description has to be typed first: the marker is expected right behind "Rower",
        // where the cursor was left.
        focusBox(f.multiLine("descriptionEdit"));
        QTest::keyClicks(focused(), QStringLiteral("Rower"));
        QAbstractButton* box = f.button("galleryButton");
        if (space) {
            focusBox(box);
            // The focus is now on the button and no longer in the description, yet the marker must
            // still land there.
            QTest::keyClick(box, Qt::Key_Space);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
        }
        QCOMPARE(description(f), QStringLiteral("Rower") + GalleryMarker);
        QVERIFY(box->isChecked());
        // Once used, the button stays disabled until an undo takes the marker out; the random test
        // below relies on this to know whether it may press it.
        QVERIFY(!box->isEnabled());
        QVERIFY(f.form->generate());
        const std::string& page = f.form->generatedHtml();
        const std::size_t first = page.find("<GALERIA>");
        QVERIFY(first != std::string::npos);
        // The search resumes one character behind the first hit, so a second marker anywhere later
        // in the page would be found.
        QCOMPARE(page.find("<GALERIA>", first + 1), std::string::npos);
    }

    // Ctrl+Z in the box that has the focus walks the form's history back step by step, never
    // forward again, and Ctrl+Shift+Z and Ctrl+Y walk it forward.
    void undoKeysWalkTheFormsHistoryInEveryBox() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        focusBox(f.edit("mainHeaderEdit"));
        // Drops the selection made by the Tab focus; without it " X" would replace the header
        // instead of extending it.
        QTest::keyClick(focused(), Qt::Key_End);
        QTest::keyClicks(focused(), QStringLiteral(" X"));
        focusBox(f.multiLine("descriptionEdit"));
        QTest::keyClicks(focused(), QStringLiteral("abc"));
        QTest::mouseClick(f.button("lineBreakButton"), Qt::LeftButton);
        // The button click must leave the focus in the description, because the next Ctrl+Z is
        // sent to the focused widget.
        QCOMPARE(focused(), f.control("descriptionEdit"));

        // The history now holds three steps: " X" in the header, "abc", and the line break. A run
        // of typing in one box counts as one step, so the presses give "abc<br>", then "abc", then
        // an empty description, then the old header.
        undoKey();
        QCOMPARE(description(f), QStringLiteral("abc"));
        undoKey();
        QCOMPARE(description(f), QString());
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny X"));
        // Pressed in the description, but the step it takes back belongs to the header.
        undoKey();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny"));
        QCOMPARE(description(f), QString());
        // A fourth press finds the history empty: it only reports so and changes no text.
        undoKey();
        QCOMPARE(f.form->statusText(), QStringLiteral("Nie ma nic do cofnięcia."));
        QCOMPARE(description(f), QString());

        // In a line box too, by either key.
        focusBox(f.edit("phoneEdit"));
        // The phone box has no edits of its own, and moving the focus to it must not discard the
        // steps waiting to be redone.
        QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny X"));
        QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(description(f), QStringLiteral("abc"));
        QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(description(f), QStringLiteral("abc<br>"));
        QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.form->statusText(), QStringLiteral("Nie ma nic do ponowienia."));
    }

    // 50 random edits of every kind, made with keys and clicks, are undone with Ctrl+Z to the
    // start form byte for byte and redone to the end form.
    void randomEditsAreUndoneToTheStartAndRedoneToTheEnd() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const std::string start = formBytes(f);
        // The fixed seed makes every run perform the same edits, so a failure can be repeated. The
        // modulo in pick keeps this independent of the standard library's distributions.
        std::mt19937 random(31);
        // Gives 0 to count - 1, so pick(7) gives 0 to 6; count must be above zero.
        const auto pick = [&random](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(count));
        };
        const char* const boxes[] = {
            "mainHeaderEdit",        "descriptionHeaderEdit", "phoneEdit",
            "messengerNumberEdit",   "accountNumberEdit",     "shippingCost1Edit",
            "shippingCost4Edit",     "descriptionEdit",       "termsEdit",
            "pageEnterDurationEdit",
        };
        const char* const helpers[] = {"alignLeftButton", "alignCenterButton", "alignRightButton",
                                       "justifyButton", "lineBreakButton"};
        const char* const lists[] = {"pageEnterEffectCombo", "siteExitEffectCombo", "bannerCombo",
                                     "backgroundImageCombo", "schemeCombo"};
        const char* const checks[] = {"gradientCheck", "askSellerLinkCheck"};
        const char* const radios[] = {"leftColumnLayoutRadio", "rowLayoutRadio",
                                      "rightColumnLayoutRadio", "centredLayoutRadio"};
        for (int edit = 0; edit < 50; ++edit) {
            switch (pick(7)) {
            case 0:
            case 1: { // typing, now and then taking a character back
                QWidget* box = f.control(QString::fromLatin1(boxes[pick(std::size(boxes))]));
                focusBox(box);
                // This box gets a single digit in place of the "z" text typed into the others.
                if (box->objectName() == QLatin1String("pageEnterDurationEdit")) {
                    QTest::keyClick(box, Qt::Key_Backspace);
                    QTest::keyClicks(box, QString::number(pick(10)));
                    break;
                }
                // The edit number makes each text different: edit 12 types "z12", and the
                // occasional Backspace leaves "z1".
                QTest::keyClicks(box, QStringLiteral("z%1").arg(edit));
                if (pick(3) == 0)
                    QTest::keyClick(box, Qt::Key_Backspace);
                break;
            }
            case 2:
                QTest::mouseClick(f.button(QString::fromLatin1(helpers[pick(std::size(helpers))])),
                                  Qt::LeftButton);
                break;
            case 3: { // a list stepped with the arrow keys, short of its "własny" entries
                QComboBox* list = f.list(QString::fromLatin1(lists[pick(std::size(lists))]));
                focusBox(list);
                // Below index 5 the step is down three times in four; from 5 on it is always up,
                // which keeps the selection away from the last entries.
                const bool down = list->currentIndex() < 5 && pick(4) != 0;
                QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up);
                break;
            }
            case 4:
                QTest::mouseClick(f.button(QString::fromLatin1(checks[pick(std::size(checks))])),
                                  Qt::LeftButton);
                break;
            case 5:
                QTest::mouseClick(f.button(QString::fromLatin1(radios[pick(std::size(radios))])),
                                  Qt::LeftButton);
                break;
            case 6: { // "dodaj link" filled in and confirmed, or the gallery once
                // With the gallery already used, pick(3) is not drawn and the link dialog is taken
                // instead.
                if (f.button("galleryButton")->isEnabled() && pick(3) == 0) {
                    QTest::mouseClick(f.button("galleryButton"), Qt::LeftButton);
                    break;
                }
                // The handler is registered before the click that opens the dialog, and finished()
                // is checked once the click has returned.
                DialogDriver driver;
                driver.onShown<LinkDialog>([edit](LinkDialog* d) {
                    QTest::keyClicks(focused(), QStringLiteral("\"tytul\" %1").arg(edit));
                    auto* address = targomat::testing::control<QLineEdit>(d, "linkAddressEdit");
                    address->setFocus();
                    QTest::keyClicks(address, QStringLiteral("https://example.pl/%1").arg(edit));
                    QTest::keyClick(address, Qt::Key_Return);
                });
                QTest::mouseClick(f.button("addLinkButton"), Qt::LeftButton);
                QVERIFY(driver.finished());
                // The form must be the active window again, or focusBox would fail in the next
                // edit.
                QVERIFY(targomat::testing::readyForKeys(f.form.get()));
                break;
            }
            }
        }
        const std::string end = formBytes(f);
        // Guards against a run whose edits changed nothing, which would make the comparisons below
        // meaningless.
        QVERIFY(end != start);
        QVERIFY(scripted_.messages.empty());

        focusBox(f.multiLine("descriptionEdit"));
        int presses = 0;
        // Some edits change nothing, such as a click on the radio button already chosen, so the
        // number of steps is unknown and the status text ends the loop. The limit of 400 presses
        // turns an endless history into a failed comparison instead of a hang.
        while (f.form->statusText() != QStringLiteral("Nie ma nic do cofnięcia.") &&
               presses++ < 400)
            undoKey();
        QCOMPARE(formBytes(f), start);
        QVERIFY(f.button("galleryButton")->isEnabled());

        // The redo starts from another box than the undo did, since both walk the same history.
        focusBox(f.edit("phoneEdit"));
        presses = 0;
        while (f.form->statusText() != QStringLiteral("Nie ma nic do ponowienia.") &&
               presses++ < 400)
            QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(formBytes(f), end);
    }

private:
    ScriptedScope scripted_;
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DesignerDialogHistoryTest)
#include "tst_designerdialog_history.moc"
