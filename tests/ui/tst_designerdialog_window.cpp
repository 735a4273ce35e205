// SPDX-License-Identifier: GPL-3.0-or-later

#include "tst_designerdialog_fixture.h"

#include "model/ColorScheme.h"
#include "storage/ProjectFiles.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace targomat;
using targomat::testing::FormFixture;
using targomat::testing::readBytes;
using targomat::testing::ScriptedScope;
using targomat::testing::writeBytes;

namespace {

void turnWheel(QWidget* target) {
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

QScrollArea* scrollArea(const FormFixture& f) {
    return f.form->findChild<QScrollArea*>(QStringLiteral("formScrollArea"));
}

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The main form as a window: its size on a laptop screen, the wheel, the recovery snapshot of the
// last close, the status line and the colour labels.
class DesignerDialogWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        scripted_.clear();
        QApplication::setFont(font_);
    }
    void initTestCase() { font_ = QApplication::font(); }

    // A 1366 x 768 laptop with a 30-pixel panel: at 9 pt the whole form fits; at 11 pt, if it
    // does not, the scroll bars appear and the last control can still be reached.
    void formFitsALaptopScreen_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("11 pt") << 11;
    }
    void formFitsALaptopScreen() {
        QFETCH(int, points);
        QFont font = font_;
        font.setPointSize(points);
        QApplication::setFont(font);
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const QSize screen(1366, 738);
        f.form->fitInto(screen);
        settle();
        QVERIFY(f.form->width() <= screen.width());
        QVERIFY(f.form->height() <= screen.height() - f.form->fontMetrics().height());
        const QSize natural = f.form->naturalSize();
        const bool fits =
            natural.width() <= f.form->width() && natural.height() <= f.form->height();
        if (points == 9)
            QVERIFY2(
                fits,
                qPrintable(QStringLiteral("%1 x %2").arg(natural.width()).arg(natural.height())));
        QCOMPARE(scrollArea(f)->verticalScrollBar()->isVisible(),
                 natural.height() > f.form->height());

        // A screen much smaller than the form: every control stays reachable by scrolling.
        f.form->fitInto(QSize(640, 480));
        settle();
        QVERIFY(f.form->width() <= 640 && f.form->height() <= 480);
        QVERIFY(scrollArea(f)->verticalScrollBar()->isVisible());
        QVERIFY(scrollArea(f)->horizontalScrollBar()->isVisible());
        QWidget* last = f.control("importProjectDataButton"); // "Importuj" of the project data
        scrollArea(f)->ensureWidgetVisible(last);
        settle();
        const QRect shown(last->mapTo(scrollArea(f)->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(scrollArea(f)->viewport()->rect().contains(shown));
    }

    // A wheel notch over a list without the focus changes nothing: not the scheme's ten colours,
    // not an effect, and no addresses dialog opens. With the focus the wheel works as before.
    void wheelOverAnUnfocusedListChangesNothing() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        f.edit("mainHeaderEdit")->setFocus();
        // One entry before "własny" in the background and banner lists.
        f.list("backgroundImageCombo")->setCurrentIndex(20);
        f.list("bannerCombo")->setCurrentIndex(16);
        f.click("saveSnapshotButton"); // takes the lists into the project
        const std::string before = readBytes(f.file("schowek.dk"));
        for (const char* id :
             {"pageEnterEffectCombo", "pageExitEffectCombo", "siteEnterEffectCombo",
              "siteExitEffectCombo", "backgroundImageCombo", "bannerCombo", "schemeCombo"}) {
            const int index = f.list(id)->currentIndex();
            turnWheel(f.list(id));
            QCOMPARE(f.list(id)->currentIndex(), index);
        }
        f.click("saveSnapshotButton");
        QCOMPARE(readBytes(f.file("schowek.dk")), before);
        QVERIFY(scripted_.messages.empty());

        QComboBox* effects = f.list("pageEnterEffectCombo");
        effects->setFocus();
        turnWheel(effects);
        QCOMPARE(effects->currentIndex(), 1);
    }

    // Escape closes at once and keeps the form in ostatni.dk; the next start is unchanged, and
    // the menu item brings the form back.
    void lastCloseIsKeptAndRestoredFromTheMenu() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower górski"));
        f.multiLine("descriptionEdit")->setPlainText(QStringLiteral("opis"));
        f.list("bannerCombo")->setCurrentIndex(3);
        QTest::keyClick(f.edit("mainHeaderEdit"), Qt::Key_Escape);
        QVERIFY(!f.form->isVisible());
        const std::filesystem::path kept = f.file("ostatni.dk");
        QVERIFY(std::filesystem::exists(kept));
        QCOMPARE(readBytes(kept), buildSnapshot(f.form->project()));
        QVERIFY(!std::filesystem::exists(f.file("schowek.dk")));

        f.start();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Nagłówek główny"));
        auto* restore = f.form->findChild<QAction*>(QStringLiteral("restoreLastCloseAction"));
        QCOMPARE(restore->text(), QStringLiteral("&Przywróć formularz z ostatniego zamknięcia"));
        restore->trigger();
        QCOMPARE(f.edit("mainHeaderEdit")->text(), QStringLiteral("Rower górski"));
        QCOMPARE(f.multiLine("descriptionEdit")->toPlainText(), QStringLiteral("opis"));
        QCOMPARE(f.list("bannerCombo")->currentIndex(), 3);
        QCOMPARE(f.form->statusText(), QStringLiteral("Przywrócono formularz z ostatni.dk."));
        QVERIFY(scripted_.messages.empty());

        // The close box ends the same way.
        f.form->show();
        f.edit("mainHeaderEdit")->setText(QStringLiteral("drugi"));
        f.form->close();
        QVERIFY(readBytes(kept).find("drugi") != std::string::npos);

        // Without a kept form the restore says so, with no "Błąd" box, and creates nothing.
        std::filesystem::remove(kept);
        f.start();
        f.form->findChild<QAction*>(QStringLiteral("restoreLastCloseAction"))->trigger();
        QVERIFY(scripted_.messages.empty());
        QCOMPARE(f.form->statusText(), QStringLiteral("Brak formularza z ostatniego zamknięcia."));
        QVERIFY(!std::filesystem::exists(kept));
    }

    // A box a command would refuse does not stop the close from keeping everything typed.
    void lastCloseKeepsTheFormPastARefusedBox() {
        FormFixture f;
        AuctionProject loaded = startupProject();
        loaded.siteEnterTransition.duration = "12345";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        f.click("restoreSnapshotButton");
        f.edit("mainHeaderEdit")->setText(QStringLiteral("nowy nagłówek"));
        f.list("bannerCombo")->setCurrentIndex(3);
        f.form->close();
        QVERIFY(scripted_.messages.empty());
        AuctionProject kept = startupProject();
        parseSnapshot(readBytes(f.file("ostatni.dk")), kept);
        QCOMPARE(toQString(kept.mainHeader), QStringLiteral("nowy nagłówek"));
        QCOMPARE(kept.banner, 3);
        QCOMPARE(kept.siteEnterTransition.duration, std::string("12345"));
    }

    void statusLineConfirmsTheCommands() {
        FormFixture f;
        QVERIFY(f.form->statusText().isEmpty());
        f.click("generateButton");
        const QRegularExpression generated(
            QStringLiteral(R"(^Kod aukcji \((\d{1,3}(?: \d{3})*) znaków\) jest w schowku\.$)"));
        const QRegularExpressionMatch match = generated.match(f.form->statusText());
        QVERIFY2(match.hasMatch(), qPrintable(f.form->statusText()));
        QCOMPARE(match.captured(1).remove(u' ').toULongLong(),
                 static_cast<qulonglong>(f.form->generatedHtml().size()));

        f.click("saveSnapshotButton");
        QCOMPARE(f.form->statusText(), QStringLiteral("Zapisano formularz w schowek.dk."));
        // A later save that fails leaves no confirmation of the earlier one.
        std::filesystem::remove(f.file("schowek.dk"));
        std::filesystem::create_directory(f.file("schowek.dk"));
        f.click("saveSnapshotButton");
        QCOMPARE(scripted_.messages.size(), std::size_t{1});
        QVERIFY(f.form->statusText().isEmpty());
        std::filesystem::remove(f.file("schowek.dk"));
        scripted_.messages.clear();
        f.click("saveSnapshotButton");
        f.click("restoreSnapshotButton");
        QCOMPARE(f.form->statusText(), QStringLiteral("Przywrócono formularz z schowek.dk."));

        // A refused page leaves no claim about the clipboard.
        f.edit("mainHeaderEdit")->clear();
        f.click("generateButton");
        QVERIFY(f.form->statusText().isEmpty());
    }

    // A long own colour is shown elided with the whole text in the tool tip; the label keeps its
    // width and its text stays the whole colour. Markup is shown as text.
    void colourLabelsElideLongColours() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        const QSize size = f.form->size();
        AuctionProject loaded = startupProject();
        const std::string longColour(200, 'x');
        loaded.tableFillColor = longColour;
        loaded.backgroundColor = "<b>red</b>";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        f.click("restoreSnapshotButton");
        settle();
        QCOMPARE(f.form->size(), size);
        QLabel* label = f.label("tableFillColorLabel");
        QCOMPARE(label->text(), toQString(longColour));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        label->grab(); // painted, so the tool tip follows what is shown
        QCOMPARE(label->toolTip(), toQString(longColour));
        QLabel* shortLabel = f.label("backgroundColorLabel");
        shortLabel->grab();
        QVERIFY(shortLabel->toolTip().isEmpty());
        QCOMPARE(f.label("backgroundColorLabel")->textFormat(), Qt::PlainText);
    }

    // Every kind of change the page follows is announced, whether typed, chosen or made by a
    // command; what leaves the page alone is not.
    void everyChangeOfTheFormIsAnnounced() {
        FormFixture f;
        QVERIFY(targomat::testing::readyForKeys(f.form.get()));
        QSignalSpy changed(f.form.get(), &DesignerDialog::formChanged);
        const auto announced = [&](const char* what, const std::function<void()>& change) {
            changed.clear();
            change();
            if (changed.isEmpty())
                QFAIL(what);
        };
        announced("typed header", [&] { QTest::keyClicks(f.edit("mainHeaderEdit"), "Rower"); });
        announced("typed description",
                  [&] { f.multiLine("descriptionEdit")->insertPlainText(QStringLiteral("x")); });
        announced("scheme", [&] { f.choose("schemeCombo", 3); });
        announced("list", [&] { f.choose("bannerCombo", 2); });
        announced("option", [&] { f.click("gradientCheck"); });
        announced("layout", [&] { f.click("rowLayoutRadio"); });
        announced("helper", [&] { f.click("lineBreakButton"); });
        AuctionProject loaded = startupProject();
        loaded.mainHeaderBackgroundColor = "#123456";
        writeBytes(f.file("schowek.dk"), buildSnapshot(loaded));
        announced("restored", [&] { f.click("restoreSnapshotButton"); });

        changed.clear();
        f.click("saveSnapshotButton");
        QVERIFY(changed.isEmpty());
    }

private:
    ScriptedScope scripted_;
    QFont font_;
};

QTEST_MAIN(DesignerDialogWindowTest)
#include "tst_designerdialog_window.moc"
