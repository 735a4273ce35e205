// SPDX-License-Identifier: GPL-3.0-or-later
// "Eksport → Sprawdź zgodność...": the list of findings for both sites, the jump to the box of
// the form, and the copy for eBay on the clipboard.
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tst_designerdialog_fixture.h"

#include "marketplace/EbayPage.h"
#include "ui/ComplianceDialog.h"
#include "ui/Interaction.h"
#include "ui/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

// Triggers the compliance check from the form's menu and reads its outcome where a user would: in
// the findings tree, the form's focus, the clipboard and the status text. A test that expects the
// dialog registers a step with a DialogDriver before runCheck, since the trigger returns once the
// dialog has closed. Checks on the dialog therefore stand inside the step, and checks on the form
// follow the call. Message boxes are recorded in the shared ScriptedScope, which is emptied
// between tests.
void runCheck(FormFixture& f) {
    f.form->findChild<QAction*>(QStringLiteral("complianceAction"))->trigger();
}

QTreeWidget* tree(ComplianceDialog* dialog) {
    return testing::control<QTreeWidget>(dialog, "findingsTree");
}

// The line under site > verdict whose field caption is `field`.
QTreeWidgetItem* line(ComplianceDialog* dialog, const QString& site, const QString& verdict,
                      const QString& field) {
    // Without Qt::MatchRecursive the search stays on the top level, so a site name is not confused
    // with the same word in a line further down.
    const QList<QTreeWidgetItem*> sites =
        tree(dialog)->findItems(site, Qt::MatchExactly | Qt::MatchWrap, 0);
    if (sites.isEmpty())
        return nullptr;
    for (int v = 0; v < sites[0]->childCount(); ++v) {
        QTreeWidgetItem* group = sites[0]->child(v);
        // A group's caption ends in its count, as in "odrzuca (3)". Matching up to " (" finds the
        // group whatever the count, and keeps out a verdict that merely starts with the same word.
        if (!group->text(0).startsWith(verdict + QStringLiteral(" (")))
            continue;
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0) == field)
                return group->child(i);
    }
    // A missing line comes back as null, so the caller must check it with QVERIFY before reading
    // its columns.
    return nullptr;
}

} // namespace

class ComplianceDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The scope lives as long as the test object, so messages left by one test would otherwise
    // spoil the message counts of the next.
    void cleanup() { scripted_.clear(); }

    void findingsGroupedBySiteAndVerdictAndTheJumpToTheBox() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        f.multiLine("descriptionEdit")
            ->setPlainText(QStringLiteral("Opis <script>alert(1)</script>"));
        // A failed QCOMPARE leaves the lambda and not the test, so this flag, set after the last
        // check, proves that the step ran to its end.
        bool seen = false;
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            QTreeWidget* t = tree(d);
            QCOMPARE(t->topLevelItemCount(), 2);
            QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Allegro"));
            QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("eBay"));
            // The first line is chosen, its whole reason below the list.
            QVERIFY(testing::control<QLabel>(d, "reasonLabel")
                        ->text()
                        .startsWith(QStringLiteral("cała strona: Allegro przyjmuje opis tylko")));
            // The verdicts in their order, each with the number of its lines.
            QTreeWidgetItem* ebay = t->topLevelItem(1);
            QVERIFY(ebay->child(0)->text(0).startsWith(QStringLiteral("odrzuca (")));
            QVERIFY(line(d, QStringLiteral("Allegro"), QStringLiteral("odrzuca"),
                         QStringLiteral("cała strona")));
            QVERIFY(line(d, QStringLiteral("Allegro"), QStringLiteral("usuwa"),
                         QStringLiteral("Opis sprzedawanego przedmiotu")));
            QTreeWidgetItem* script = line(d, QStringLiteral("eBay"), QStringLiteral("odrzuca"),
                                           QStringLiteral("Opis sprzedawanego przedmiotu"));
            QVERIFY(script);
            QCOMPARE(script->text(1), QStringLiteral("<script>"));
            QVERIFY(script->text(2).contains(QStringLiteral("Disallowed JavaScript")));
            seen = true;
            emit t->itemActivated(script, 0); // a double-click
        });
        runCheck(f);
        QVERIFY(driver.finished());
        QVERIFY(seen);
        // focusWidget of a window gives the child that last received setFocus, so this works
        // although the form is not shown.
        QCOMPARE(f.form->focusWidget(), f.multiLine("descriptionEdit"));
        QVERIFY(scripted_.messages.empty());
    }

    // The seller's number has no box: a double-click on its line moves the focus nowhere (an
    // empty name would match the first widget of the form).
    void aLineWithoutABoxLeavesTheFocusAlone() {
        FormFixture f;
        f.form->show();
        f.edit("phoneEdit")->setFocus();
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            QTreeWidgetItem* seller =
                line(d, QStringLiteral("eBay"), QStringLiteral("narusza zasady"),
                     QStringLiteral("Numer sprzedawcy"));
            QVERIFY(seller);
            emit tree(d)->itemActivated(seller, 0);
        });
        runCheck(f);
        QVERIFY(driver.finished());
        QCOMPARE(f.form->focusWidget(), f.edit("phoneEdit"));
    }

    void everyFieldHasAControlOfTheForm() {
        FormFixture f;
        // Walking the whole enum makes a newly added field fail here until controlName knows a
        // control for it.
        for (std::size_t i = 0; i < PageFieldCount; ++i) {
            const auto field = static_cast<PageField>(i);
            const QString name = ComplianceDialog::controlName(field);
            if (field == PageField::SellerId) {
                QVERIFY(name.isEmpty()); // set in a menu
                continue;
            }
            QVERIFY2(f.form->findChild<QWidget*>(name), qPrintable(name));
        }
    }

    void copyForEbayPutsThePageOnTheClipboard() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        f.edit("accountNumberEdit")
            ->setText(QStringLiteral("123")); // a warning, shown before the copy
        // A known text on the clipboard shows that what is found later was put there by the
        // button.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            // The check itself may already have recorded messages; clearing them makes the count
            // of one belong to the copy alone.
            scripted_.messages.clear();
            testing::control<QPushButton>(d, "copyEbayButton")->click();
            QCOMPARE(scripted_.messages.size(), 1u);
            QCOMPARE(scripted_.messages[0].text, QStringLiteral("Błędny format rachunku"));
            auto* label = testing::control<QLabel>(d, "ebayLabel");
            QVERIFY(label->isVisibleTo(d));
            QVERIFY(label->text().startsWith(QStringLiteral("Wersja dla eBay jest w schowku.")));
            QVERIFY(label->text().contains(QStringLiteral("Numer sprzedawcy: http://")));
            d->reject();
        });
        runCheck(f);
        QVERIFY(driver.finished());

        // Generated again from the form's own project and settings, so both clipboard formats are
        // compared with the generator's bytes. The account warning does not stop the page, hence
        // the direct dereference.
        const std::string expected =
            *generateEbayPage(f.form->project(), f.form->generatorSettings()).page;
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(
            QStringLiteral("text/plain;charset=windows-1250"));
        QCOMPARE(bytes, QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
        QCOMPARE(QGuiApplication::clipboard()->text(), toQString(expected));
        QVERIFY(f.form->generatedHtml().empty()); // the preview's page is not this one
        QVERIFY(f.form->statusText().startsWith(QStringLiteral("Wersja dla eBay (")));
    }

    void refusedPageShowsTheMessageAndNoList() {
        FormFixture f;
        f.edit("mainHeaderEdit")->clear();
        runCheck(f); // no dialog to drive: it would block here
        QCOMPARE(scripted_.messages.size(), 1u);
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
    }

private:
    ScriptedScope scripted_;
};

QTEST_MAIN(ComplianceDialogTest)
#include "tst_compliancedialog.moc"
