// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "storage/RunState.h"
#include "ui/form/FormDocument.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace targomat;

namespace {

std::string keptHeader(const std::filesystem::path& directory) {
    std::ifstream in(directory / files::LastClose, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    AuctionProject kept = startupProject();
    parseSnapshot(content, kept);
    return content.empty() ? std::string() : kept.mainHeader;
}

// A run in a temporary directory and its document, with a "form" the test types into: the
// reader hands the typed header to the document as the window's controls would.
struct Document {
    QTemporaryDir directory;
    RunState run;
    std::unique_ptr<FormDocument> document;
    std::string typed;
    bool held = false;

    Document() {
        run.start(path());
        typed = run.project().mainHeader;
        document = std::make_unique<FormDocument>(run);
        document->setFormReader([this](AuctionProject& form) { form.mainHeader = typed; });
        document->setFormHeld([this] { return held; });
        document->reset();
    }
    std::filesystem::path path() const {
        return std::filesystem::path(directory.path().toStdU16String());
    }
    void type(const std::string& text) {
        typed += text;
        document->formChanged();
    }
};

} // namespace

// The form's document without a window: its history, its file and its recovery snapshot.
class FormDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // Typing that never pauses is kept within the recovery delay of its first key, and again
    // after it.
    void steadyTypingReachesTheRecoverySnapshot() {
        Document d;
        QTimer keys;
        int count = 0;
        connect(&keys, &QTimer::timeout, [&] {
            d.type("a");
            ++count;
        });
        keys.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(keptHeader(d.path()).ends_with("a"),
                                 2 * FormDocument::RecoveryDelayMs);
        QVERIFY(keys.isActive()); // written while the typing goes on
        const std::size_t first = keptHeader(d.path()).size();
        QTRY_VERIFY_WITH_TIMEOUT(keptHeader(d.path()).size() > first,
                                 2 * FormDocument::RecoveryDelayMs);
        keys.stop();
        QVERIFY(count > 0);
    }

    // While a command holds the project (a dialog of its own is open) typing waits for the
    // command, but the recovery snapshot is written from the form as typed, with what the
    // dialog adds.
    void aHeldFormIsKeptButNotRecorded() {
        Document d;
        d.document->setRecoveryAddition(
            [](AuctionProject& form) { form.description += "z edytora"; });
        d.held = true;
        d.type(" w oknie");
        d.document->recordTyping();
        QVERIFY(!d.document->canUndo());
        d.document->saveRecovery();
        d.document->finishRecovery();
        QCOMPARE(keptHeader(d.path()), d.typed);
        QVERIFY(d.run.project().mainHeader != d.typed); // the project is the command's
        d.held = false;
        d.document->recordTyping();
        QVERIFY(d.document->canUndo());
        const std::string end = d.typed;
        QVERIFY(d.document->undo());
        QVERIFY(d.run.project().mainHeader != end);
        d.typed = d.run.project().mainHeader; // the window shows the project
        QVERIFY(!d.document->undo());
        QVERIFY(d.document->redo());
        QCOMPARE(d.run.project().mainHeader, end);
    }

    // The title follows the file and the saved state; a new or opened form replaces the project
    // and starts a history of its own; the recent list names the files, newest first.
    void theTitleAndTheFilesFollowTheForm() {
        Document d;
        QSignalSpy titles(d.document.get(), &FormDocument::titleChanged);
        QSignalSpy replaced(d.document.get(), &FormDocument::replaced);
        QCOMPARE(d.document->title(), QStringLiteral("Targomat"));
        d.type(" rower");
        QVERIFY(d.document->hasUnsavedChanges());
        QCOMPARE(titles.takeLast().at(0).toString(), QStringLiteral("Bez nazwy* – Targomat"));

        const std::filesystem::path bike = d.path() / u8"rower górski.dk";
        QVERIFY(d.document->saveAs(bike).ok());
        QCOMPARE(d.document->title(), QStringLiteral("rower górski.dk – Targomat"));
        QVERIFY(!d.document->hasUnsavedChanges());
        d.type("!");
        QVERIFY(d.document->hasUnsavedChanges());
        QCOMPARE(d.document->title(), QStringLiteral("rower górski.dk* – Targomat"));

        d.document->newForm();
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(d.document->title(), QStringLiteral("Targomat"));
        QVERIFY(!d.document->canUndo());
        d.typed = d.run.project().mainHeader;

        QVERIFY(d.document->open(bike).status.ok());
        QCOMPARE(replaced.size(), 2);
        QVERIFY(d.run.project().mainHeader.ends_with(" rower"));
        d.typed = d.run.project().mainHeader;
        QVERIFY(!d.document->hasUnsavedChanges());
        QCOMPARE(d.document->recentFiles().size(), std::size_t{1});
        QCOMPARE(d.document->recentFiles()[0].filename(), bike.filename());

        // A file that cannot be read replaces nothing.
        QVERIFY(!d.document->open(d.path() / "brak.dk").status.ok());
        QCOMPARE(replaced.size(), 2);
        QCOMPARE(*d.document->currentFile(), bike);
    }
};

QTEST_GUILESS_MAIN(FormDocumentTest)
#include "tst_formdocument.moc"
