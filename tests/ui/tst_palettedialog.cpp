// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tools/Palette.h"
#include "ui/common/Interaction.h"
#include "ui/dialogs/ColorPaletteDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace targomat;
using targomat::testing::control;
using targomat::testing::DialogDriver;
using targomat::testing::ScriptedScope;

namespace {

QLineEdit* ownColorEdit(QWidget* dialog) {
    return control<QLineEdit>(dialog, "ownColorEdit");
}

// Replaces the edit's text the way a user does: select everything, then type (or delete).
void retype(QLineEdit* edit, const char* text) {
    // The Backspace clears the selection before any typing, so an empty `text` leaves the edit
    // empty: keyClicks would then send no key that could replace the old text. Both steps go
    // through key events, so the edit sees them as changes made by the user, not as a text set by
    // the program.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// The button's click() fires its signals directly, with no mouse position involved. The tests
// about Enter, Esc and the arrows send key events instead.
void click(QWidget* dialog, const char* button) {
    control<QPushButton>(dialog, button)->click();
}

// One pickColor round on `palette` for `field`, driven by `step`.
template <class Step> bool pickWith(ColorPaletteDialog& palette, HtmlColor& field, Step step) {
    // The step is registered before pickColor runs, because the palette opens and closes within
    // that call. A step therefore has to end the round itself, with a swatch, OK, Enter, Cancel or
    // Esc.
    DialogDriver driver;
    driver.onShown<ColorPaletteDialog>(step);
    // True means the round was accepted, not that the colour changed: OK on an untouched palette
    // also gives true and leaves the field as it was.
    const bool written =
        pickColor(field, [&](HtmlColor& selected) { return palette.pick(selected); });
    // A round whose steps never ran proves nothing: the test fails.
    if (!driver.finished())
        QTest::qFail("the palette was not driven to its end", __FILE__, __LINE__);
    // qFail records the failure but does not leave the calling test, so the result is still
    // returned and the test's next checks run.
    return written;
}

} // namespace

// Each test builds its own palette and field, so remembered colours do not pass from one test to
// another. The recorded messages are the only state the tests share.
class PaletteDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, so the message count in the help test starts
    // from zero whatever ran before.
    void cleanup() { scripted_.clear(); }

    // The swatches are made on the first opening, once for the object's lifetime.
    void swatchesFollowTheTable() {
        ColorPaletteDialog palette;
        HtmlColor field;
        // Two rounds on one object: if the second opening made the buttons again, the count below
        // would come out too high.
        for (int opening = 0; opening < 2; ++opening)
            pickWith(palette, field, [](ColorPaletteDialog* d) { click(d, "cancelButton"); });
        const auto buttons = palette.findChildren<QPushButton*>(
            QRegularExpression(QStringLiteral("^swatch_\\d+_\\d+$")));
        QCOMPARE(buttons.size(), PaletteSwatchCount);
        auto* corner = control<QPushButton>(&palette, "swatch_2_17");
        QVERIFY(corner);
        // The ids cannot be worked out from the position. Counting row by row from 1001, with 18
        // columns, row 2 column 17 would get 1001 + 2 * 18 + 17 = 1054, but the table gives it
        // 1200.
        QCOMPARE(corner->property("controlId").toInt(), 1200);
        QCOMPARE(control<QPushButton>(&palette, "swatch_11_17")->property("controlId").toInt(),
                 1218);
        QCOMPARE(control<QPushButton>(&palette, "swatch_0_0")->property("controlId").toInt(), 1001);
    }

    void swatchClickPicksAndCloses() {
        ColorPaletteDialog palette;
        HtmlColor field = "#FFFFFF";
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) { click(d, "swatch_2_17"); }));
        QCOMPARE(field, HtmlColor("#003399"));
        QVERIFY(!palette.isVisible());
    }

    // The picture: a one-pixel black frame around the swatch colour, at every pixel ratio.
    void swatchPictureShowsItsColourSharply_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void swatchPictureShowsItsColourSharply() {
        QFETCH(qreal, ratio);
        ColorPaletteDialog palette;
        HtmlColor field;
        // A cancelled round is enough to have the swatches made; before the first opening there is
        // no button to take the icon from.
        pickWith(palette, field, [](ColorPaletteDialog* d) { click(d, "cancelButton"); });
        const QIcon icon = control<QPushButton>(&palette, "swatch_2_17")->icon();
        const QImage image = icon.pixmap(QSize(18, 15), ratio).toImage();
        // The frame is one logical pixel, so it is `ratio` device pixels thick; the cast loses
        // nothing because the rows hold whole ratios. At 2x the image is 36 by 30: column 1 is
        // still black, column 2 already has the colour, (33, 27) is the last coloured pixel and
        // (35, 29) is black again. A picture scaled up with smoothing would mix the two colours at
        // these borders.
        const int frame = static_cast<int>(ratio);
        QCOMPARE(image.size(), QSize(18 * frame, 15 * frame));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(frame - 1, image.height() / 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(frame, image.height() / 2), QColor(0x00, 0x33, 0x99));
        QCOMPARE(image.pixelColor(image.width() - frame - 1, image.height() - frame - 1),
                 QColor(0x00, 0x33, 0x99));
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black));
    }

    void okWithoutTouchingKeepsTheField() {
        ColorPaletteDialog palette;
        HtmlColor field = "#123456";
        // The edit is empty on a first opening, yet OK does not empty the field: what counts is
        // whether the user changed the edit, not what it holds.
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) { click(d, "okButton"); }));
        QCOMPARE(field, HtmlColor("#123456"));
    }

    void cancelKeepsTheFieldButTheEditRemembers() {
        ColorPaletteDialog palette;
        HtmlColor field = "#123456";
        QVERIFY(!pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "#abcdef");
            click(d, "cancelButton");
        }));
        QCOMPARE(field, HtmlColor("#123456"));
        QCOMPARE(palette.ownColor(), std::string("#abcdef"));

        // Shown again, but not taken unless the edit changes again.
        QString shown;
        // The text is read inside the step, while the palette is open and before OK, so it is what
        // the user sees on reopening.
        QVERIFY(pickWith(palette, field, [&](ColorPaletteDialog* d) {
            shown = ownColorEdit(d)->text();
            click(d, "okButton");
        }));
        QCOMPARE(shown, QStringLiteral("#abcdef"));
        QCOMPARE(field, HtmlColor("#123456"));
    }

    // Enter on a focused swatch picks it; in the edit it means OK; Esc cancels.
    void keyboardOkAndCancel() {
        ColorPaletteDialog palette;
        HtmlColor field = "#000000";
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) {
            // The typed name must lose to the swatch that has the focus when Enter is pressed.
            retype(ownColorEdit(d), "red");
            auto* swatch = control<QPushButton>(d, "swatch_0_3");
            swatch->setFocus();
            QTest::keyClick(swatch, Qt::Key_Return);
        }));
        // Swatch row 0, column 3 is entry 3 of the table.
        QCOMPARE(field, paletteSwatches()[3].color);
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "red");
            QTest::keyClick(ownColorEdit(d), Qt::Key_Return);
        }));
        QCOMPARE(field, HtmlColor("red"));
        QVERIFY(!pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "blue");
            QTest::keyClick(ownColorEdit(d), Qt::Key_Escape);
        }));
        QCOMPARE(field, HtmlColor("red"));
    }

    // The arrows move the focus over the grid in both directions and stop at its edges.
    void arrowsMoveOverTheGrid() {
        ColorPaletteDialog palette;
        HtmlColor field;
        // Each row sets its own starting focus, so the moves do not depend on one another. Only
        // the last row's place matters: it leaves the focus on row 6, column 17, which the Enter
        // after the loop picks.
        const struct {
            const char* from;
            Qt::Key key;
            const char* to;
        } moves[] = {
            {"swatch_0_0", Qt::Key_Right, "swatch_0_1"},
            {"swatch_0_1", Qt::Key_Down, "swatch_1_1"},
            {"swatch_1_1", Qt::Key_Left, "swatch_1_0"},
            {"swatch_1_0", Qt::Key_Up, "swatch_0_0"},
            {"swatch_0_0", Qt::Key_Up, "swatch_0_0"},
            {"swatch_0_0", Qt::Key_Left, "swatch_0_0"},
            {"swatch_11_17", Qt::Key_Down, "swatch_11_17"},
            {"swatch_11_17", Qt::Key_Right, "swatch_11_17"},
            {"swatch_5_17", Qt::Key_Down, "swatch_6_17"},
        };
        QVERIFY(pickWith(palette, field, [&](ColorPaletteDialog* d) {
            for (const auto& move : moves) {
                auto* from = control<QPushButton>(d, move.from);
                from->setFocus();
                QTest::keyClick(from, move.key);
                // The dialog's own focusWidget() is compared, which does not need the window to be
                // active. On a failure QVERIFY2 returns from the lambda only, not from the test
                // function.
                QVERIFY2(d->focusWidget() == control<QPushButton>(d, move.to), move.from);
            }
            QTest::keyClick(d->focusWidget(), Qt::Key_Enter);
        }));
        QCOMPARE(field, swatchColor(6, 17));
    }

    void typedThenSwatchTakesTheSwatch() {
        ColorPaletteDialog palette;
        HtmlColor field = "#123456";
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "#ABCDEF");
            click(d, "swatch_11_17");
        }));
        QCOMPARE(field, HtmlColor("#000000"));
    }

    void deletingTheOwnColourEmptiesTheField() {
        ColorPaletteDialog palette;
        HtmlColor field = "#123456";
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "#C0C0C0");
            click(d, "okButton");
        }));
        QCOMPARE(field, HtmlColor("#C0C0C0"));
        // The second round starts with the remembered colour in the edit. Deleting it is a change
        // like any other, so OK writes an empty colour, unlike OK on an edit left alone.
        QVERIFY(pickWith(palette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "");
            click(d, "okButton");
        }));
        QCOMPARE(field, HtmlColor());
        QCOMPARE(palette.ownColor(), std::string());
    }

    void twoPalettesKeepSeparateOwnColours() {
        ColorPaletteDialog formPalette;
        ColorPaletteDialog editorPalette;
        HtmlColor field;
        pickWith(formPalette, field, [](ColorPaletteDialog* d) {
            retype(ownColorEdit(d), "#111111");
            click(d, "okButton");
        });
        // The starting value differs from the expected empty text, so a step that never ran cannot
        // pass for an empty edit.
        QString shownByEditor = QStringLiteral("unset");
        // The field already holds #111111 from the first round, and the second palette's edit must
        // still be empty: it is filled neither from the field nor from the other palette.
        pickWith(editorPalette, field, [&](ColorPaletteDialog* d) {
            shownByEditor = ownColorEdit(d)->text();
            click(d, "cancelButton");
        });
        QCOMPARE(shownByEditor, QString());
        QCOMPARE(formPalette.ownColor(), std::string("#111111"));
        QCOMPARE(editorPalette.ownColor(), std::string());
    }

    void helpExplainsTheFormat() {
        ColorPaletteDialog palette;
        HtmlColor field = "#123456";
        QVERIFY(!pickWith(palette, field, [](ColorPaletteDialog* d) {
            // Help leaves the palette open, so the step still needs Cancel to end the round. The
            // message lands in `scripted_` and no real box waits for an answer.
            click(d, "helpButton");
            click(d, "cancelButton");
        }));
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
        QCOMPARE(scripted_.messages[0].text,
                 QStringLiteral("Własny kolor należy podać w formacie \"#??????\"\n"
                                "pomijając cudzysłów i wstawiając\n"
                                " za pytajniki odpowiednie znaki"));
        QVERIFY(!scripted_.messages[0].error);
    }

private:
    // Installed for the test object's life: no test reaches a real dialog by mistake.
    ScriptedScope scripted_;
};

// The macro creates the application object before the test object, so the application already
// exists when `scripted_` is built, and it stays installed for the whole run.
QTEST_MAIN(PaletteDialogTest)
#include "tst_palettedialog.moc"
