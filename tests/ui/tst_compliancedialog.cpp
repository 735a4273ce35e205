// SPDX-License-Identifier: GPL-3.0-or-later
// "Eksport → Sprawdź zgodność...": the list of findings for both sites, the jump to the box of
// the form, and the copy for eBay on the clipboard.
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tst_designerdialog_fixture.h"

#include "marketplace/EbayPage.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/SellerIdDialog.h"
#include "ui/form/FormBinding.h"
#include "ui/marketplace/AllegroDescriptionDialog.h"
#include "ui/marketplace/ComplianceDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

using namespace targomat;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

// Triggers the check through the fixture's runToEnd(), so the command has ended when this returns.
// Dialog handlers have to be registered before the call, because the dialog opens and closes
// within it. A QVERIFY that fails here returns from this helper only and the calling test runs on,
// which is why the tests that expect a dialog also check driver.finished().
void runCheck(FormFixture& f) {
    QVERIFY(f.runToEnd(
        [&f] { f.form->findChild<QAction*>(QStringLiteral("complianceAction"))->trigger(); }));
}

// Has three levels that line() walks: site, verdict, field. It is also the sender of
// itemActivated, which the tests emit themselves to stand for a double-click.
QTreeWidget* tree(ComplianceDialog* dialog) {
    return testing::control<QTreeWidget>(dialog, "findingsTree");
}

// The line under site > verdict whose field caption is `field`.
QTreeWidgetItem* line(ComplianceDialog* dialog, const QString& site, const QString& verdict,
                      const QString& field) {
    // Without Qt::MatchRecursive findItems() looks at the top level only, so a field or verdict
    // deeper down can't be taken for a site.
    const QList<QTreeWidgetItem*> sites =
        tree(dialog)->findItems(site, Qt::MatchExactly | Qt::MatchWrap, 0);
    // A null result means that there is no such finding. One test relies on it to see that Allegro
    // did not refuse a text.
    if (sites.isEmpty())
        return nullptr;
    for (int v = 0; v < sites[0]->childCount(); ++v) {
        QTreeWidgetItem* group = sites[0]->child(v);
        // A group's caption is the verdict followed by its count in brackets, so only the
        // beginning can be compared. The " (" belongs to the compared part: it keeps a verdict
        // from matching a longer one that starts with the same letters.
        if (!group->text(0).startsWith(verdict + QStringLiteral(" (")))
            continue;
        // The first match wins. When a field has several findings under one verdict, the caller
        // gets the topmost line.
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0) == field)
                return group->child(i);
    }
    // Reached when the site has no group of this verdict, and also when the group has no line for
    // the field.
    return nullptr;
}

} // namespace

// Each test makes its own form. The handlers run while the dialog is open, inside the command, so
// what they read is either compared there or copied into locals of the test and compared once the
// command has ended.
class ComplianceDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function. The scripted answers and recorded messages
    // live as long as the test object, so without it a message from one test would be counted by
    // the next.
    void cleanup() { scripted_.clear(); }

    void findingsGroupedBySiteAndVerdictAndTheJumpToTheBox() {
        FormFixture f;
        // The check needs a main header: with an empty one it ends in a message and opens no
        // dialog, as refusedPageShowsTheMessageAndNoList() shows.
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        // One construct gives a finding for both sites with different verdicts: the script element
        // is removed for Allegro ("usuwa") and rejected for eBay ("odrzuca").
        f.multiLine("descriptionEdit")
            ->setPlainText(QStringLiteral("Opis <script>alert(1)</script>"));
        // Set after the last check in the handler. A failed QVERIFY in a lambda leaves the lambda
        // only, so this flag tells whether the handler got to its end.
        bool seen = false;
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            QTreeWidget* t = tree(d);
            // Both sites are top-level rows in a fixed order, which the indexes 0 and 1 below
            // depend on.
            QCOMPARE(t->topLevelItemCount(), 2);
            QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Allegro"));
            QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("eBay"));
            // The first line is chosen, its whole reason below the list.
            QVERIFY(testing::control<QLabel>(d, "reasonLabel")
                        ->text()
                        .startsWith(QStringLiteral("cała strona: Allegro przyjmuje opis tylko")));
            // The verdicts in their order, each with the number of its lines.
            QTreeWidgetItem* ebay = t->topLevelItem(1);
            // Rejections come first among the verdicts. Only the caption up to the bracket is
            // compared, so the number of findings may change without breaking the test.
            QVERIFY(ebay->child(0)->text(0).startsWith(QStringLiteral("odrzuca (")));
            QVERIFY(line(d, QStringLiteral("Allegro"), QStringLiteral("odrzuca"),
                         QStringLiteral("cała strona")));
            QVERIFY(line(d, QStringLiteral("Allegro"), QStringLiteral("usuwa"),
                         QStringLiteral("Opis sprzedawanego przedmiotu")));
            QTreeWidgetItem* script = line(d, QStringLiteral("eBay"), QStringLiteral("odrzuca"),
                                           QStringLiteral("Opis sprzedawanego przedmiotu"));
            QVERIFY(script);
            // Column 0 names the field, column 1 the construct that was found and column 2 the
            // reason.
            QCOMPARE(script->text(1), QStringLiteral("<script>"));
            QVERIFY(script->text(2).contains(QStringLiteral("Disallowed JavaScript")));
            seen = true;
            // The handler has no reject(): closing the dialog is left to the activation, which
            // then moves the focus to the box checked below.
            emit t->itemActivated(script, 0); // a double-click
        });
        runCheck(f);
        QVERIFY(driver.finished());
        QVERIFY(seen);
        // QWidget::focusWidget() gives the child that last got setFocus(), even in a window that
        // is not active, so the jump can be checked although this form is never shown.
        QCOMPARE(f.form->focusWidget(), f.multiLine("descriptionEdit"));
        QVERIFY(scripted_.messages.empty());
    }

    // The seller's number has no box: a double-click on its line opens its menu command.
    void aLineWithoutABoxOpensTheSellerNumber() {
        FormFixture f;
        f.form->show();
        // Puts the focus on a box that has nothing to do with the finding before the check runs.
        f.edit("phoneEdit")->setFocus();
        bool sellerDialog = false;
        DialogDriver driver;
        // Two handlers for one command: activating the line in the first dialog brings up the
        // second, which is cancelled so that no number is stored.
        driver
            .onShown<ComplianceDialog>([&](ComplianceDialog* d) {
                QTreeWidgetItem* seller =
                    line(d, QStringLiteral("eBay"), QStringLiteral("narusza zasady"),
                         QStringLiteral("Numer sprzedawcy"));
                QVERIFY(seller);
                emit tree(d)->itemActivated(seller, 0);
            })
            .onShown<SellerIdDialog>([&](SellerIdDialog* d) {
                sellerDialog = true;
                d->reject();
            });
        runCheck(f);
        QVERIFY(driver.finished());
        QVERIFY(sellerDialog);
    }

    // Every field a finding can name has a control of the form, found through the binding
    // table's own rows, except the seller's number, which has a menu command.
    void everyFieldHasAControlOfTheForm() {
        FormFixture f;
        // Walks the whole table instead of a list of its own, so an entry added to PageFieldNames
        // is checked here without any change to the test.
        for (const PageFieldName& entry : PageFieldNames) {
            const QString name = fieldControl(entry.field);
            if (entry.field == PageField::SellerId) {
                // An empty name is how fieldControl() says that a field has no box. The continue
                // then skips the lookup, which would have no name to search for.
                QVERIFY(name.isEmpty());
                continue;
            }
            QVERIFY2(f.form->findChild<QWidget*>(name), qPrintable(name));
        }
        // The loop proves only that some control exists; these pairs pin which one is meant where
        // a field has several candidates. The colours as a whole lead to the scheme list, a single
        // colour to its button and not its label, and the shipping costs to the first of their
        // four boxes.
        QCOMPARE(fieldControl(PageField::Colors), QStringLiteral("schemeCombo"));
        QCOMPARE(fieldControl(PageField::BackgroundColor), QStringLiteral("backgroundColorButton"));
        QCOMPARE(fieldControl(PageField::PageExitTransition),
                 QStringLiteral("pageExitEffectCombo"));
        QCOMPARE(fieldControl(PageField::ShippingCosts), QStringLiteral("shippingCost1Edit"));
    }

    // A long list of what was left out scrolls, and the window stays on a 1280×720 screen at
    // 150 % (853×480); the same picture again and again is one line with its count. A screen
    // reader reads the reason line as shown, and every button by its caption; Alt+K copies.
    void leftOutListScrollsAndTheWindowFitsTheScreen() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        QString pictures;
        // Four copies of the same address, so the left-out list is expected to show one line
        // ending in "(4 razy)".
        for (int i = 0; i < 4; ++i)
            pictures += QStringLiteral("<img src=\"http://x.invalid/stale.jpg\">");
        // Every kind of construct the page for eBay leaves out, in two boxes: a long list.
        const QString hostile =
            QStringLiteral("<a href=\"http://x.invalid/\">a</a><script>s()</script><iframe "
                           "src=\"https://x.invalid/\"></iframe><form><input></form><embed "
                           "src=\"a.swf\"><b onclick=\"x()\">b</b><font size=1>c</font>");
        f.multiLine("descriptionEdit")->setPlainText(pictures + hostile);
        f.multiLine("termsEdit")->setPlainText(hostile);
        // The values from here on are copied out of the dialog by the handler, because its widgets
        // are not to be touched once the command has ended.
        QSize size;
        QStringList repeated;
        bool scrolls = false;
        QString reason;
        QString reasonName;
        QStringList unnamed;
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            reason = testing::control<QLabel>(d, "reasonLabel")->text();
            reasonName =
                QAccessible::queryAccessibleInterface(testing::control<QLabel>(d, "reasonLabel"))
                    ->text(QAccessible::Name);
            // The "&" that marks a shortcut letter is taken out of the caption before the
            // comparison, since it is not part of what is read aloud. The accessible name may say
            // more than the caption, hence contains(). Failing buttons are collected, so one run
            // reports them all.
            for (QAbstractButton* button : d->findChildren<QAbstractButton*>())
                if (!QAccessible::queryAccessibleInterface(button)
                         ->text(QAccessible::Name)
                         .contains(QString(button->text()).remove(QLatin1Char('&'))))
                    unnamed << button->objectName();
            // The key goes to the dialog's window and not to the button, so the shortcut itself
            // has to find the copy command.
            QTest::keyClick(d->windowHandle(), Qt::Key_K, Qt::AltModifier);
            auto* list = testing::control<QListWidget>(d, "leftOutList");
            QTRY_VERIFY(list->isVisible());
            // The scroll range is known only after the list has been laid out, so the check is
            // repeated while events are processed.
            QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
            scrolls = true;
            // frameGeometry() includes the title bar and borders, which take up room on the screen
            // as well.
            size = d->frameGeometry().size();
            repeated = [list] {
                QStringList lines;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text().contains(QStringLiteral("stale.jpg")))
                        lines << list->item(i)->text();
                return lines;
            }();
            d->reject();
        });
        runCheck(f);
        QVERIFY(driver.finished());
        QVERIFY(!reason.isEmpty());
        QCOMPARE(reasonName, QStringLiteral("Powód: ") + reason);
        QCOMPARE(unnamed, QStringList());
        QVERIFY(scrolls);
        // The limits come from the screen divided by its scaling: 1280 / 1.5 is 853 and 720 / 1.5
        // is 480.
        QVERIFY2(size.width() <= 853 && size.height() <= 480,
                 qPrintable(QStringLiteral("%1×%2").arg(size.width()).arg(size.height())));
        // Has to come before repeated[0] is read: with an empty list the test ends here instead of
        // reading past its end.
        QCOMPARE(repeated.size(), 1);
        QVERIFY2(repeated[0].endsWith(QStringLiteral("stale.jpg (4 razy)")),
                 qPrintable(repeated[0]));
    }

    void copyForEbayPutsThePageOnTheClipboard() {
        FormFixture f;
        f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
        f.edit("accountNumberEdit")
            ->setText(QStringLiteral("123")); // a warning, shown before the copy
        // A known text to start from: if the copy did nothing, the comparisons below would meet
        // this text and fail.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        DialogDriver driver;
        driver.onShown<ComplianceDialog>([&](ComplianceDialog* d) {
            // Drops whatever was recorded before the click, so the count below covers the copy
            // command alone.
            scripted_.messages.clear();
            testing::control<QPushButton>(d, "copyEbayButton")->click();
            QCOMPARE(scripted_.messages.size(), 1u);
            QCOMPARE(scripted_.messages[0].text, QStringLiteral("Błędny format rachunku"));
            auto* label = testing::control<QLabel>(d, "ebayLabel");
            // isVisibleTo() asks whether the label would be visible with the dialog shown, so the
            // answer doesn't depend on the state of the window itself.
            QVERIFY(label->isVisibleTo(d));
            QVERIFY(label->text().startsWith(QStringLiteral("Wersja dla eBay jest w schowku.")));
            auto* leftOut = testing::control<QListWidget>(d, "leftOutList");
            QVERIFY(leftOut->isVisibleTo(d));
            QVERIFY(
                !leftOut
                     ->findItems(QStringLiteral("Numer sprzedawcy: http://"), Qt::MatchStartsWith)
                     .isEmpty());
            d->reject();
        });
        runCheck(f);
        QVERIFY(driver.finished());

        // Built after the check, so the form's project already holds the texts typed above. The
        // result is dereferenced at once, which requires that a page was made; the header set
        // above sees to that.
        const std::string expected =
            *generateEbayPage(f.form->project(), f.form->generatorSettings()).page;
        // The page is offered twice: under this type as its own bytes in windows-1250, and as
        // ordinary Unicode text. Both are compared with the same expected page.
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(
            QStringLiteral("text/plain;charset=windows-1250"));
        QCOMPARE(bytes, QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
        QCOMPARE(QGuiApplication::clipboard()->text(), toQString(expected));
        QVERIFY(f.form->generatedHtml().empty()); // the preview's page is not this one
        QVERIFY(f.form->statusText().startsWith(QStringLiteral("Wersja dla eBay (")));
    }

    // Each site measured on what it gets, as the command line does: a description nested 505
    // deep converts for Allegro while the page, a few levels deeper, is refused for eBay; at 513
    // both refuse, and the Allegro window's refusal names the same reason as the check's line.
    void eachSiteIsMeasuredOnWhatItGetsInBothWindows() {
        // The two depths lie on either side of the limit of 512 levels. 505 is within it for the
        // description alone, but the page's own nesting carries it over; 513 is over it before the
        // page adds anything.
        for (int depth : {505, 513}) {
            FormFixture f;
            f.form->show();
            f.edit("mainHeaderEdit")->setText(QStringLiteral("Rower"));
            // The elements are never closed, so each repetition goes one level deeper.
            f.multiLine("descriptionEdit")
                ->setPlainText(QStringLiteral("<div>\n").repeated(depth) + QStringLiteral("x"));
            const QString box = QStringLiteral("Opis sprzedawanego przedmiotu");
            QString allegroLine;
            QString ebayLine;
            DialogDriver driver;
            driver
                .onShown<AllegroDescriptionDialog>(
                    [](AllegroDescriptionDialog* dialog) { dialog->reject(); })
                .onShown<ComplianceDialog>([&](ComplianceDialog* dialog) {
                    // line() returns null when Allegro has no rejection for the box. The string
                    // then stays empty, which is the expected result at 505.
                    if (QTreeWidgetItem* l =
                            line(dialog, QStringLiteral("Allegro"), QStringLiteral("odrzuca"), box))
                        allegroLine = l->text(1);
                    if (QTreeWidgetItem* l =
                            line(dialog, QStringLiteral("eBay"), QStringLiteral("odrzuca"), box))
                        ebayLine = l->text(1);
                    dialog->reject();
                });
            // The Allegro window runs first and the check second, on the same unchanged text, so
            // their refusals can be compared.
            QVERIFY(f.runToEnd([&f] { f.form->showAllegroDescription(); }));
            runCheck(f);
            QVERIFY(driver.finished());
            QVERIFY2(ebayLine.contains(QStringLiteral("512 poziomów")), qPrintable(ebayLine));
            if (depth == 505) {
                QVERIFY2(allegroLine.isEmpty(), qPrintable(allegroLine));
                QVERIFY(scripted_.messages.empty());
            } else {
                // The eBay line is known to name the limit by now, so this equality also proves
                // that allegroLine is not empty. An empty one would make the contains() check
                // below succeed for any message.
                QCOMPARE(allegroLine, ebayLine);
                QCOMPARE(scripted_.messages.size(), 1u); // the Allegro refusal, before its window
                QVERIFY2(scripted_.messages[0].text.contains(allegroLine),
                         qPrintable(scripted_.messages[0].text));
            }
            // cleanup() runs only after the whole test function, so each round has to clear its
            // own messages.
            scripted_.clear();
        }
    }

    void refusedPageShowsTheMessageAndNoList() {
        FormFixture f;
        f.edit("mainHeaderEdit")->clear();
        runCheck(f); // no dialog to drive: it would block here
        QCOMPARE(scripted_.messages.size(), 1u);
        // The refusal is an information, not the "Błąd" title that file errors get.
        QCOMPARE(scripted_.messages[0].title, QStringLiteral("Informacja"));
    }

private:
    // A member rather than a local, so it is in place for the runs of all the tests.
    ScriptedScope scripted_;
};

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc file has to be
// included after it.
QTEST_MAIN(ComplianceDialogTest)
#include "tst_compliancedialog.moc"
