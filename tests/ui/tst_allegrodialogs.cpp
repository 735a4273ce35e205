// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/SecretStore.h"
#include "allegroapi/SignIn.h"
#include "storage/RunState.h"
#include "storage/TranslationLinks.h"
#include "support/AllegroServer.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tst_designerdialog_fixture.h"
#include "ui/allegro/AllegroAccountDialog.h"
#include "ui/allegro/AllegroConnection.h"
#include "ui/allegro/AllegroSendDialog.h"
#include "ui/allegro/OfferChooser.h"
#include "ui/common/ScreenFit.h"
#include "ui/marketplace/AllegroDescriptionDialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace targomat;
using targomat::testing::AllegroServer;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

// In milliseconds. The waiting macros return as soon as their condition holds, so this is only an
// upper bound: a passing run does not get slower when it is raised.
constexpr int Patient = 15000; // a whole send against the loopback server, on a busy machine

// Some expected texts below spell this number out, such as "7712345678/cs-CZ" and the headings of
// refused offers, so a new value has to be changed there as well.
const char* const OfferId = "7712345678";

// One offer, keyed by its number. `patches` lists the server's answers, one for each PATCH a test
// expects: {"ok", "ok"} serves a send and the restore after it. The old description is a single
// text section, and the restore test compares the offer's second change with exactly this object.
QJsonObject offerConfig(const QJsonArray& patches) {
    return {{OfferId,
             QJsonObject{{"name", "Kubek z napisem"},
                         {"images", QJsonArray{}},
                         {"description",
                          QJsonObject{{"sections",
                                       QJsonArray{QJsonObject{
                                           {"items", QJsonArray{QJsonObject{
                                                         {"type", "TEXT"},
                                                         {"content", "<p>Stary opis</p>"}}}}}}}}},
                         {"patch", patches}}}};
}

// The server's configuration for a signed-in seller whose offer answers its PATCHes so.
QJsonObject signedInConfig(const QJsonArray& patches) {
    // These two tokens have to equal the ones signInBeforehand() saves, since the windows under
    // test send what they find in the secret file.
    return {{"tokens", QJsonObject{{"access", "access-0"}, {"refresh", "refresh-0"}}},
            {"offers", offerConfig(patches)}};
}

// What a sign-in left in the run's secret file, written as the window would find it.
void signInBeforehand(const std::filesystem::path& directory) {
    // Called in each test before the send window or the AllegroConnection is created, so that
    // these find the seller already signed in. This RunState lives only as long as the function;
    // what the windows read later comes from the directory.
    RunState run;
    (void)run.start(directory);
    // The account works on this store by reference, so the store is declared first and therefore
    // destroyed last.
    const std::unique_ptr<allegroapi::SecretStore> store = allegroapi::openFileSecretStore(run);
    allegroapi::Account account(*store, allegroapi::Environment::Production);
    // A QVERIFY that fails here leaves only this helper. The test is marked as failed, but the
    // calling function runs on with a seller who is not signed in.
    QVERIFY(account
                .saveApplication({AllegroServer::clientId().toStdString(),
                                  AllegroServer::clientSecret().toStdString()})
                .ok());
    // The time saved with the tokens lies 36000 s, ten hours, ahead of now, far beyond the length
    // of a test run.
    QVERIFY(account.saveTokens({"access-0", "refresh-0", std::time(nullptr) + 36000, ""}).ok());
    // The login is saved apart from the tokens. The windows show it in their captions, for example
    // "jan_testowy (Allegro)".
    QVERIFY(account.saveLogin("jan_testowy").ok());
}

// The main form with a description of three sections: the headers with the first paragraph, then
// twice a picture (already on Allegro) beside a paragraph.
struct SendFixture : FormFixture {
    // The order of the paragraphs and pictures matters, because the tests' error paths index into
    // the sections made from it. Counting from zero, sections[2].items[1] is the second box of the
    // third section, which the window shows as "sekcja 3, element 2".
    SendFixture() {
        edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Kubek z napisem"));
        edit(QStringLiteral("descriptionHeaderEdit"))->setText(QStringLiteral("Opis"));
        multiLine(QStringLiteral("descriptionEdit"))
            ->setPlainText(QStringLiteral("<p>Porcelanowy kubek, 300 ml.</p><img "
                                          "src=\"https://a.allegroimg.com/original/11/kubek\">"
                                          "<p>Nadruk z obu stron.</p><img "
                                          "src=\"https://a.allegroimg.com/original/11/nadruk\">"
                                          "<p>Można myć w zmywarce.</p>"));
    }
    // Opens the window by the form's own action, as a person would, and takes the dialog from the
    // form. The trigger returns while the window stays open, so the test can go on driving it. One
    // test calls this a second time, after closing the window, to see what was remembered.
    AllegroSendDialog* openSendWindow() {
        form->findChild<QAction*>(QStringLiteral("sendToAllegroAction"))->trigger();
        AllegroSendDialog* dialog = form->allegroSendDialog();
        // Without a dialog there is nothing to type into. The null pointer goes back to the test,
        // whose own QVERIFY then reports it.
        if (dialog)
            dialog->findChild<QLineEdit*>(QStringLiteral("offerEdit"))
                ->setText(QString::fromLatin1(OfferId));
        return dialog;
    }
};

// Runs the button's slots before it returns and needs neither focus nor an exposed window. On a
// disabled button click() does nothing, so a test must know that the button is enabled. The name
// has to match an existing object name, because findChild() gives null otherwise and the call
// would crash.
void click(QWidget* dialog, const char* name) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

// A signed-in seller's send window, its offer typed in and "Wyślij" pressed.
AllegroSendDialog* startSend(SendFixture& fixture) {
    // The sign-in comes before the window, which would otherwise open for a seller without tokens.
    signInBeforehand(fixture.path());
    AllegroSendDialog* dialog = fixture.openSendWindow();
    if (dialog)
        click(dialog, "sendButton");
    return dialog;
}

// As in click(), the label must exist under this object name: the result of findChild() is used
// unchecked.
QString labelText(QWidget* dialog, const char* name) {
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Allegro's answers without a server, for the calls the loopback server does not know: every
// request is recorded and answered by `answer`.
struct ScriptedAllegro {
    // Has to be set before the first request, since calling an empty std::function throws. It runs
    // on the thread that sends the request, not on the test's, and what it throws passes through
    // send() to the window's worker.
    std::function<allegroapi::HttpResponse(const allegroapi::HttpRequest&)> answer;
    std::mutex mutex;
    std::vector<std::string> urls;

    class Transport : public allegroapi::Transport {
    public:
        // Keeps a reference to the script, not a copy. The tests declare the ScriptedAllegro
        // before their connections and dialogs, so it is destroyed after them.
        explicit Transport(ScriptedAllegro& script) : script_(script) {}
        allegroapi::HttpResult send(const allegroapi::HttpRequest& request,
                                    const allegroapi::CancelFlag*) override {
            {
                // The lock covers only the recording. It is released before `answer` is called, so
                // an answer that takes long or throws does not hold the mutex.
                const std::lock_guard lock(script_.mutex);
                script_.urls.push_back(request.url);
            }
            // Reports no transport failure even when the script answers with an error: a 404 is a
            // completed exchange whose status travels in the response. The cancel flag is not
            // looked at.
            return {allegroapi::TransportFailure::None, {}, script_.answer(request)};
        }

    private:
        ScriptedAllegro& script_;
    };

    // The factory belongs to the class AllegroConnection, not to one connection, so it also
    // reaches the connection that the main form makes for itself. Each call builds a new
    // Transport, and all of them share this script.
    ScriptedAllegro() {
        AllegroConnection::setTransportFactory(
            [this] { return std::make_unique<Transport>(*this); });
    }
    // The installed factory holds `this`. It is taken out here so that a later test does not call
    // into a destroyed script.
    ~ScriptedAllegro() { AllegroConnection::setTransportFactory(nullptr); }
    // A copy would leave the factory pointing at the first object, while the copy's destructor
    // would remove the factory under it.
    ScriptedAllegro(const ScriptedAllegro&) = delete;
    ScriptedAllegro& operator=(const ScriptedAllegro&) = delete;
};

// Real PNG bytes, because the chooser has to decode them before a row gets an icon. toStdString()
// on the byte array copies by length, so zero bytes inside the picture survive.
std::string pngPicture() {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. The two members record what would otherwise
// leave the program or block it: addresses for the browser, and questions for the user.
class AllegroDialogsTest : public QObject {
    Q_OBJECT

public slots:
    // The browser, as the desktop would be asked to open it.
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    // Runs once, before the first test. The variable has to be set before a connection opens its
    // secret store, and the same process keeps it for all tests.
    void initTestCase() {
        // No test touches the desktop's secret store, or a browser.
        qputenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file");
        // The handler is called by its name through the meta-object, so openUrl must stay a slot
        // with this spelling and a QUrl parameter. Renaming it would still compile, but the calls
        // would no longer arrive.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    }
    // Qt keeps a pointer to this object for each scheme, so both are released before the object
    // goes.
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Runs before each test and also before each data row, so one row's opened pages and message
    // boxes are not counted in the next.
    void init() {
        opened_.clear();
        messages_.clear();
    }

    void signInFollowsAllegrosAnswers_data();
    void signInFollowsAllegrosAnswers();
    void environmentKeepsItsOwnApplication();
    void refusedSendNamesSectionAndBox();
    void sendFromDescriptionWindowThenRestore();
    void slowAnswerLeavesFormUsableAndCancelEndsSend_data();
    void slowAnswerLeavesFormUsableAndCancelEndsSend();
    void chooserShowsRecentAndFoundOffers();
    void localPicturesAreListedTickedAsAiAndPrepared();
    void chooserHintsAtSearchWhenNothingWasSentYet();
    void aWorkerThatThrowsEndsInTheWindowWithItsReason();
    void after202TheWindowWaitsThenShowsAllegrosChecks_data();
    void after202TheWindowWaitsThenShowsAllegrosChecks();
    void aLongProcessingCanBeStopped();
    void localFilesAreListedAndAskedForOnceBeforeAnyUpload();
    void sendWindowGoesBesideTheForm_data();
    void sendWindowGoesBesideTheForm();
    void translationsAreListedSentAfterTheDescriptionAndGivenBack();

private:
    // In the order in which they were asked for. Tests compare the whole list, so a page opened
    // twice would fail as well.
    QList<QUrl> opened_;
    // Stands in for the user in message boxes, file dialogs and choices. Answers are queued before
    // the action that asks. A question that finds no queued `true` in confirmAnswers counts as
    // "Anuluj", which the tests use to check that nothing is sent then.
    ScriptedScope messages_;
};

// The server gives one of the `answers` for each poll. `account` is the label's whole text
// afterwards, while `status` is only a part of the status line, so the rest of that wording can
// change freely.
void AllegroDialogsTest::signInFollowsAllegrosAnswers_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("status");
    QTest::newRow("pending, then approved")
        << QStringList{"authorization_pending", "authorization_pending", "approve"}
        << QStringLiteral("Zalogowano jako: jan_testowy (Allegro)")
        << QStringLiteral("Zalogowano.");
    QTest::newRow("denied") << QStringList{"authorization_pending", "access_denied"}
                            << QStringLiteral("Nie zalogowano.")
                            << QStringLiteral("Odmówiono dostępu");
    // A single answer: the very first poll already ends the sign-in, without a pending one before
    // it.
    QTest::newRow("expired") << QStringList{"expired_token"} << QStringLiteral("Nie zalogowano.")
                             << QStringLiteral("wygasł");
}

void AllegroDialogsTest::signInFollowsAllegrosAnswers() {
    QFETCH(QStringList, answers);
    QFETCH(QString, account);
    QFETCH(QString, status);
    // An interval of 0 lets the polls follow each other at once, so the row with three answers
    // does not wait between them.
    AllegroServer server(
        {{"device", QJsonObject{{"interval", 0}, {"answers", QJsonArray::fromStringList(answers)}}},
         {"login", "jan_testowy"}});
    QVERIFY(server.running());
    // Declared before the run and the connection, so the directory is removed only after both are
    // gone.
    QTemporaryDir directory;
    RunState run;
    (void)run.start(std::filesystem::path(directory.path().toStdU16String()));
    AllegroConnection connection(run);
    AllegroAccountDialog dialog(connection);
    dialog.show();
    // The label tells where secrets are kept. The text expected here is that of the file store,
    // which initTestCase() chose through the environment variable.
    QVERIFY(labelText(&dialog, "storeLabel").contains(QStringLiteral("dostępnym tylko")));

    dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))
        ->setText(AllegroServer::clientId());
    auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("clientSecretEdit"));
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    secret->setText(AllegroServer::clientSecret());
    click(&dialog, "signInButton");
    // The sign-in counts as running as soon as the click returns. Without this check the wait
    // below could pass at once for a sign-in that never started.
    QVERIFY(dialog.signingIn());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.signingIn(), Patient);

    QCOMPARE(labelText(&dialog, "accountLabel"), account);
    QVERIFY2(dialog.statusText().contains(status), qPrintable(dialog.statusText()));
    // The confirmation page went to the browser, with the code in it.
    QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral(
                          "https://allegro.invalid/skojarz-aplikacje?code=ABCDEFGHI"))});
    const QJsonObject seen = server.state();
    QCOMPARE(seen[QStringLiteral("violations")].toArray(), QJsonArray());
    // One poll for each answer: three in the approved row, two in the denied one, one in the
    // expired one. More would mean that the dialog kept asking after a final answer.
    QCOMPARE(seen[QStringLiteral("devicePolls")].toInt(), answers.size());
    // The secret is kept, never shown back.
    QVERIFY(secret->text().isEmpty());

    // "Zaloguj" only while not signed in.
    auto* signInButton = dialog.findChild<QPushButton*>(QStringLiteral("signInButton"));
    // Only the approved row leaves the seller signed in. After a refusal or an expiry the button
    // is free again for another try.
    QCOMPARE(signInButton->isEnabled(), answers.last() != QStringLiteral("approve"));
    // Two steps of leaving, from the lighter to the heavier: signing out drops the account but
    // keeps the client ID in its box, and forgetting the application then removes that too, from
    // the box and from the store.
    if (answers.last() == QStringLiteral("approve")) {
        click(&dialog, "signOutButton");
        QCOMPARE(labelText(&dialog, "accountLabel"), QStringLiteral("Nie zalogowano."));
        QVERIFY(signInButton->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))->text(),
                 AllegroServer::clientId());
        click(&dialog, "forgetApplicationButton");
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))->text().isEmpty());
        QVERIFY(!connection.account().application().ok());
    }
}

void AllegroDialogsTest::environmentKeepsItsOwnApplication() {
    QTemporaryDir directory;
    const std::filesystem::path path(directory.path().toStdU16String());
    signInBeforehand(path); // production
    RunState run;
    (void)run.start(path);
    {
        AllegroConnection connection(run);
        AllegroAccountDialog dialog(connection);
        auto* environment = dialog.findChild<QComboBox*>(QStringLiteral("environmentCombo"));
        // Index 0 is production and 1 the sandbox. The sign-in above was saved for production
        // only.
        QCOMPARE(environment->currentIndex(), 0);
        QCOMPARE(labelText(&dialog, "accountLabel"),
                 QStringLiteral("Zalogowano jako: jan_testowy (Allegro)"));
        environment->setCurrentIndex(1);
        // setCurrentIndex() changes the box but does not emit activated(), which Qt reserves for a
        // choice made by the user, so the test sends it itself.
        emit environment->activated(1);
        QCOMPARE(labelText(&dialog, "accountLabel"), QStringLiteral("Nie zalogowano."));
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))->text().isEmpty());
        QVERIFY(
            labelText(&dialog, "helpLabel")
                .contains(QStringLiteral("https://apps.developer.allegro.pl.allegrosandbox.pl/")));
    }
    // The next run starts in the environment chosen last.
    AllegroConnection again(run);
    QCOMPARE(again.environment(), allegroapi::Environment::Sandbox);
    // The sandbox was chosen but never signed in to, and production's login must not show up in
    // its place.
    QVERIFY(again.signedInCaption().empty());
}

void AllegroDialogsTest::refusedSendNamesSectionAndBox() {
    QJsonObject config = signedInConfig({"422"});
    // The path counts from zero and the window from one: sections[2].items[1] has to come out as
    // "sekcja 3, element 2". The user's message is the text expected after it, not the English
    // one.
    config.insert(QStringLiteral("errors422"),
                  QJsonArray{QJsonObject{{"code", "VALIDATION_ERROR"},
                                         {"message", "Invalid content"},
                                         {"path", "description.sections[2].items[1].content"},
                                         {"userMessage", "Tekst zawiera niedozwolony znacznik."}}});
    AllegroServer server(config);
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(labelText(dialog, "accountLabel"), QStringLiteral("jan_testowy (Allegro)"));

    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().contains(QStringLiteral("Allegro odrzuciło")),
             qPrintable(dialog->resultText()));
    // contains() on a string list looks for one whole line, whereas on resultText() above it looks
    // for a part of the text. Section, box, heading and message therefore have to stand together
    // in a single line here.
    QVERIFY2(dialog->lines().contains(QStringLiteral("sekcja 3, element 2 (Opis sprzedawanego "
                                                     "przedmiotu): Tekst zawiera niedozwolony "
                                                     "znacznik.")),
             qPrintable(dialog->lines().join(u'\n')));
    // Allegro's refusal first, the conversion's notes after it.
    const QStringList lines = dialog->lines();
    // The size is checked first, so the indexes are valid when they are evaluated. More than two
    // lines means that at least one note of the conversion follows the two lines of the refusal.
    QVERIFY2(lines.size() > 2 &&
                 lines[0].startsWith(QStringLiteral("Allegro odrzuciło opis oferty 7712345678")) &&
                 lines[1].startsWith(QStringLiteral("sekcja 3, element 2")),
             qPrintable(lines.join(u'\n')));
    // The offer's page is set only after a successful send, so a refused one leaves no link to
    // follow.
    QVERIFY(dialog->offerPage().isEmpty());
    QCOMPARE(server.state()[QStringLiteral("violations")].toArray(), QJsonArray());
}

void AllegroDialogsTest::sendFromDescriptionWindowThenRestore() {
    // Two answers, because the offer is changed twice: by the send and by the restore at the end.
    AllegroServer server(signedInConfig({"ok", "ok"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    // A picture from elsewhere goes up by Allegro's link upload first.
    QPlainTextEdit* description = fixture.multiLine(QStringLiteral("descriptionEdit"));
    // Only these two pictures have to be uploaded. The fixture's own two are on Allegro already,
    // which is why the progress below counts to 2 and not to 4.
    description->setPlainText(description->toPlainText() +
                              QStringLiteral("<img src=\"https://sklep.example/kubek.jpg\">"
                                             "<img src=\"https://sklep.example/spod.jpg\">"));
    // "Wyślij do Allegro..." of the sections window closes it and opens the send window.
    DialogDriver driver;
    // Has to be registered before the action is triggered, because the click is made when the
    // sections window appears, while runToEnd() is still busy with the action.
    driver.onShown<AllegroDescriptionDialog>(
        [](AllegroDescriptionDialog* sections) { click(sections, "sendToAllegroButton"); });
    QAction* sectionsAction =
        fixture.form->findChild<QAction*>(QStringLiteral("allegroDescriptionAction"));
    QVERIFY(fixture.runToEnd([sectionsAction] { sectionsAction->trigger(); }));
    QVERIFY(driver.finished());
    AllegroSendDialog* dialog = fixture.form->allegroSendDialog();
    QVERIFY(dialog && dialog->isVisible());
    dialog->findChild<QLineEdit*>(QStringLiteral("offerEdit"))
        ->setText(QString::fromLatin1(OfferId));
    // Nothing has been sent from this window yet, so there is no earlier description to go back
    // to.
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());

    // Every text the steps' list showed, also those replaced by the next.
    QStringList shown;
    QObject recording; // ends the recording before `shown` goes
    QAbstractItemModel* stepsModel =
        dialog->findChild<QListWidget*>(QStringLiteral("stepsList"))->model();
    // Reads the first changed row only, which is enough for a step whose single line is rewritten.
    const auto record = [&](const QModelIndex& from, const QModelIndex&) {
        shown << from.data().toString();
    };
    // Both signals are needed: a new step arrives as an inserted row, while "Zdjęcia 2 z 2"
    // replaces "Zdjęcia 1 z 2" in the same row. Reading steps() after the send would show only the
    // last text of each row.
    connect(stepsModel, &QAbstractItemModel::dataChanged, &recording, record);
    connect(stepsModel, &QAbstractItemModel::rowsInserted, &recording,
            [&](const QModelIndex&, int first, int) {
                shown << stepsModel->index(first, 0).data().toString();
            });
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    const QString page =
        QStringLiteral("https://allegro.pl/oferta/") + QString::fromLatin1(OfferId);
    QCOMPARE(dialog->offerPage(), page);
    QCOMPARE(labelText(dialog, "offerNameLabel"), QStringLiteral("Kubek z napisem"));
    QVERIFY2(dialog->resultText().contains(QStringLiteral("Wysłano")),
             qPrintable(dialog->resultText()));
    const QStringList steps = dialog->steps();
    QVERIFY2(steps.contains(QStringLiteral("Wysyłanie opisu")) &&
                 steps.last() == QStringLiteral("Wysłano: ") + page,
             qPrintable(steps.join(u'\n')));
    // Picture after picture on one line, which keeps the count when they are all up.
    QVERIFY2(shown.contains(QStringLiteral("Zdjęcia 1 z 2")) &&
                 shown.contains(QStringLiteral("Zdjęcia 2 z 2")),
             qPrintable(shown.join(u'\n')));
    // The filter returns every line with "Zdjęcia" in it, so comparing the whole list also proves
    // that the counting texts left no lines of their own.
    QCOMPARE(steps.filter(QStringLiteral("Zdjęcia")),
             QStringList{QStringLiteral("Zdjęcia 2 z 2 gotowe")});
    QVERIFY(!dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->isVisible());
    const QJsonArray uploads = server.state()[QStringLiteral("uploads")].toArray();
    // The uploads were recorded in the order of the pictures in the description, so the first one
    // is the cup.
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads[0].toObject()[QStringLiteral("url")].toString(),
             QStringLiteral("https://sklep.example/kubek.jpg"));
    // The link goes to the browser.
    emit dialog->findChild<QLabel*>(QStringLiteral("resultLabel"))->linkActivated(page);
    QCOMPARE(opened_, QList<QUrl>{QUrl(page)});

    auto* restore = dialog->findChild<QPushButton*>(QStringLiteral("restoreButton"));
    QVERIFY(restore->isEnabled());
    // Asked first: "Anuluj" leaves the offer as it is.
    restore->click();
    // The question is asked and answered within the click, so a restore wrongly started would
    // already show here.
    QVERIFY(!dialog->sending());
    QCOMPARE(messages_.messages.back().title, QStringLiteral("Przywróć poprzedni opis"));
    // Queued before the click for the same reason: the answer must be waiting when the question
    // comes.
    messages_.confirmAnswers.push_back(true);
    restore->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().contains(QStringLiteral("Przywrócono poprzedni opis")),
             qPrintable(dialog->resultText()));
    const QJsonArray patches = server.state()[QStringLiteral("patches")]
                                   .toObject()[QString::fromLatin1(OfferId)]
                                   .toArray();
    // The refused question left no trace: one change from the send and one from the confirmed
    // restore.
    QCOMPARE(patches.size(), 2);
    // The restore must send the server's old description unchanged. offerConfig({}) builds it
    // afresh, and its empty list of answers does not affect the description.
    QCOMPARE(
        patches[1].toObject()[QStringLiteral("description")],
        offerConfig({})[QString::fromLatin1(OfferId)].toObject()[QStringLiteral("description")]);
}

// Both rows stop the same hanging send, once by the button and once by closing the window, and
// expect the same result text.
void AllegroDialogsTest::slowAnswerLeavesFormUsableAndCancelEndsSend_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("Przerwij") << false;
    QTest::newRow("window closed") << true;
}

void AllegroDialogsTest::slowAnswerLeavesFormUsableAndCancelEndsSend() {
    // With "hang" the server receives the PATCH but does not answer it, so the send can end only
    // by being stopped.
    AllegroServer server(signedInConfig({"hang"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog);
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(dialog->steps().contains(QStringLiteral("Wysyłanie opisu")), Patient);
    // Waits until the server has counted the PATCH. The step's text alone may appear before the
    // request arrives, and the stop would then not be tested against a request under way.
    QTRY_COMPARE_WITH_TIMEOUT(server.state()[QStringLiteral("patchCount")]
                                  .toObject()[QString::fromLatin1(OfferId)]
                                  .toInt(),
                              1, Patient);

    // Allegro has not answered, and the window's thread is free: a timer fires and the form
    // takes a command.
    bool fired = false;
    // A timer of 0 ms fires only when the event loop gets to run. If the window's thread were
    // waiting for Allegro, it would stay silent.
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(dialog->sending());
    QLineEdit* header = fixture.edit(QStringLiteral("mainHeaderEdit"));
    QTest::keyClicks(header, QStringLiteral(" XL"));
    fixture.click(QStringLiteral("saveSnapshotButton"));
    QVERIFY2(fixture.form->statusText().startsWith(QStringLiteral("Zapisano")),
             qPrintable(fixture.form->statusText()));
    // Checked again after the typing and the snapshot: they were accepted during the send, not
    // after it, and did not end it.
    QVERIFY(dialog->sending());

    // Fetched only here, as the rows share everything up to this point.
    QFETCH(bool, closing);
    if (closing)
        dialog->close(); // the window goes once the send has ended
    else
        click(dialog, "cancelSendButton");
    // The dialog is still read after close(), so closing must hide the window and not delete it.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QCOMPARE(dialog->resultText(), QStringLiteral("Przerwano."));
    QVERIFY(dialog->offerPage().isEmpty());
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("sendButton"))->isEnabled());
    QCOMPARE(dialog->isVisible(), !closing);
}

void AllegroDialogsTest::chooserShowsRecentAndFoundOffers() {
    ScriptedAllegro allegro;
    const std::string picture = pngPicture();
    // Plays a shop of three offers in two pages: offset=0 gives two of them, another offset gives
    // the third, and both report a total of 3. The first and third offers share one picture
    // address, the second has none, and other addresses get a 404.
    allegro.answer = [&picture](const allegroapi::HttpRequest& request) {
        allegroapi::HttpResponse response{200, {}, {}};
        if (request.url.find("/sale/offers?") != std::string::npos) {
            response.body = request.url.find("offset=0") != std::string::npos
                                ? R"({"offers":[{"id":"100200300","name":"Kubek czerwony",
                                      "primaryImage":{"url":"https://a.allegroimg.com/s128/k1"}},
                                     {"id":"100200301","name":"Kubek biały"}],
                                     "totalCount":3})"
                                : R"({"offers":[{"id":"100200302","name":"Kubek zielony",
                                      "primaryImage":{"url":"https://a.allegroimg.com/s128/k1"}}],
                                     "totalCount":3})";
        } else if (request.url == "https://a.allegroimg.com/s128/k1") {
            response.body = picture;
        } else {
            response.status = 404;
        }
        return response;
    };
    QTemporaryDir directory;
    const std::filesystem::path path(directory.path().toStdU16String());
    signInBeforehand(path);
    RunState run;
    (void)run.start(path);
    // Written to the run before the chooser is made, so that its list can open with this offer
    // before a search.
    QVERIFY(allegroapi::rememberRecentOffer(run, {"555", "Ostatnio wysłana", ""}).ok());
    AllegroConnection connection(run);
    OfferChooser chooser(connection);
    chooser.prepare(QStringLiteral("555")); // a number Enter could take
    chooser.show();
    auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("offersTree"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("Ostatnio wysłana"));

    // Enter in the search box searches, and the window stays.
    auto* search = chooser.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    search->setText(QStringLiteral("kubek"));
    QTest::keyClick(search, Qt::Key_Return);
    // If Enter had been taken as accepting the dialog, the number 555 prepared above would have
    // been chosen and the window would be gone.
    QVERIFY(chooser.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    // Two rows and not three: the found offers replace the recent one.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("Kubek czerwony"));
    QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("100200300"));
    // The first number is the rows shown, the second the server's totalCount.
    QCOMPARE(chooser.statusText(), QStringLiteral("Pokazano 2 z 3."));
    QVERIFY(allegro.urls.front().find("name=kubek") != std::string::npos);
    // The first picture comes after the list, off the window's thread.
    QTRY_VERIFY_WITH_TIMEOUT(!tree->topLevelItem(0)->icon(0).isNull(), Patient);
    // This offer came without a primaryImage, so its row stays without an icon even after the
    // first row has got one.
    QVERIFY(tree->topLevelItem(1)->icon(0).isNull());

    click(&chooser, "moreButton");
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    // The second page is added below the first. The rows already shown keep their places, so the
    // new offer is at index 2.
    QCOMPARE(tree->topLevelItemCount(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!tree->topLevelItem(2)->icon(0).isNull(), Patient);
    // All 3 of 3 are shown, so there is nothing more to fetch.
    QVERIFY(!chooser.findChild<QPushButton*>(QStringLiteral("moreButton"))->isEnabled());

    // Making a row current is enough to copy its number into the box that accept() reads.
    tree->setCurrentItem(tree->topLevelItem(1));
    QCOMPARE(chooser.findChild<QLineEdit*>(QStringLiteral("offerEdit"))->text(),
             QStringLiteral("100200301"));
    chooser.accept();
    QVERIFY(chooser.chosen());
    // The box holds only a number; the name has to be found again among the listed offers.
    QCOMPARE(chooser.chosen()->name, std::string("Kubek biały"));

    // A number that is not one keeps the window open.
    chooser.prepare(QStringLiteral("12a"));
    chooser.show();
    chooser.accept();
    QVERIFY(chooser.isVisible());
    QVERIFY(!chooser.chosen());
}

// The form's local pictures are listed with a tick each; a ticked one goes up marked as made by
// AI, every one as the picture step made it, and the tick is remembered for the file.
void AllegroDialogsTest::localPicturesAreListedTickedAsAiAndPrepared() {
    AllegroServer server(signedInConfig({"ok"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    const QString photo = QString::fromStdU16String((fixture.path() / "kubek.jpg").u16string());
    const QString drawing = QString::fromStdU16String((fixture.path() / "rysunek.png").u16string());
    // The two pictures differ on purpose: an opaque photo saved as JPEG and a drawing with an
    // alpha of 120 saved as PNG. Each is expected to arrive at the server in its own format.
    QImage taken(900, 600, QImage::Format_RGB32);
    taken.fill(Qt::darkBlue);
    QVERIFY(taken.save(photo, "JPEG"));
    QImage drawn(700, 500, QImage::Format_ARGB32);
    drawn.fill(QColor(200, 20, 20, 120));
    QVERIFY(drawn.save(drawing, "PNG"));
    QPlainTextEdit* description = fixture.multiLine(QStringLiteral("descriptionEdit"));
    // The photo comes first and the drawing second. The list's rows and the recorded uploads below
    // are indexed in the same order.
    description->setPlainText(description->toPlainText() + QStringLiteral("<img src=\"%1\">"
                                                                          "<p>Rysunek</p>"
                                                                          "<img src=\"%2\">")
                                                               .arg(photo, drawing));

    AllegroSendDialog* dialog = fixture.openSendWindow();
    // The test uses real mouse and key events and the position of a row, for which the window has
    // to be on the screen first.
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("picturesList"));
    QVERIFY(list->isVisible());
    const QString tick = QStringLiteral(": zdjęcie wygenerowane lub przerobione przez AI");
    // The fixture's two pictures already on Allegro are missing from the list: only files from
    // this computer are offered for a tick.
    QCOMPARE(dialog->pictures(), (QStringList{QStringLiteral("kubek.jpg") + tick,
                                              QStringLiteral("rysunek.png") + tick}));
    // The drawing ticked as a person does: a click on its line, then Space.
    QListWidgetItem* drawingItem = list->item(1);
    // Item views take mouse events on their viewport, and visualItemRect() gives its coordinates
    // there. The click makes the row current and brings the focus, and Space then acts on that
    // row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(drawingItem).center());
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Space);
    QTRY_COMPARE(drawingItem->checkState(), Qt::Checked);
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);

    messages_.confirmAnswers.push_back(true); // "Opublikować zdjęcia z komputera?"
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("sendButton")),
                      Qt::LeftButton);
    // The start is awaited before the end. Asking only for !sending() could pass right after the
    // click, before the send has begun.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->sending(), Patient);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().startsWith(QStringLiteral("Wysłano")),
             qPrintable(dialog->resultText() + u'\n' + dialog->lines().join(u'\n')));
    const QStringList lines = dialog->lines();
    // The sizes in kB depend on the encoder and are matched as any digits, but both dimensions are
    // fixed: at 900×600 the photo is not scaled. The anchors make the pattern cover the whole
    // line.
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral(
                              "^kubek\\.jpg 900×600, \\d+ kB → 900×600, \\d+ kB, bez "
                              "lokalizacji$")))
                     .size() == 1,
             qPrintable(lines.join(u'\n')));
    const QJsonObject state = server.state();
    QCOMPARE(state[QStringLiteral("violations")].toArray(), QJsonArray());
    const QJsonArray uploads = state[QStringLiteral("uploads")].toArray();
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads[0][QStringLiteral("type")].toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(uploads[0][QStringLiteral("ai")].toBool(), false);
    // No metadata may be left in the photo that reached the server, which is what the "bez
    // lokalizacji" in its line tells the user.
    QCOMPARE(uploads[0][QStringLiteral("metadata")].toArray(), QJsonArray());
    QCOMPARE(uploads[1][QStringLiteral("type")].toString(), QStringLiteral("image/png"));
    // Only the ticked drawing carries the mark, although both went up in the same send.
    QCOMPARE(uploads[1][QStringLiteral("ai")].toBool(), true);

    // Closed and opened again, the window still has the drawing ticked.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")),
                      Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    // The form may give another dialog this time, so the dialog and its list are both looked up
    // again and not taken from the earlier pointers.
    dialog = fixture.openSendWindow();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    list = dialog->findChild<QListWidget*>(QStringLiteral("picturesList"));
    // The tick belongs to the file and not to the window that was closed.
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
}

void AllegroDialogsTest::chooserHintsAtSearchWhenNothingWasSentYet() {
    ScriptedAllegro allegro;
    allegro.answer = [](const allegroapi::HttpRequest&) {
        return allegroapi::HttpResponse{
            200, {}, R"({"offers":[{"id":"100200300","name":"Kubek"}],"totalCount":1})"};
    };
    QTemporaryDir directory;
    const std::filesystem::path path(directory.path().toStdU16String());
    signInBeforehand(path);
    RunState run;
    (void)run.start(path);
    AllegroConnection connection(run);
    OfferChooser chooser(connection);
    // No number to start with, and no recent offer in the run, so the list has nothing to show.
    chooser.prepare({});
    chooser.show();
    auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("offersTree"));
    QCOMPARE(tree->topLevelItemCount(), 0);
    auto* hint = chooser.findChild<QLabel*>(QStringLiteral("emptyHint"));
    QTRY_VERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("„Szukaj”")));
    // The hint is a child of the list's viewport, so it lies over the empty area and takes no room
    // in the layout.
    QCOMPARE(hint->parentWidget(), tree->viewport());
    // Enter in the empty search box lists all the seller's offers.
    auto* search = chooser.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    QTRY_VERIFY(search->hasFocus());
    // The key goes to whichever widget has the focus, so the test also proves that a person can
    // press Enter straight after opening the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    QCOMPARE(chooser.statusText(), QStringLiteral("Pokazano 1 z 1."));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(!hint->isVisible());
}

// Anything thrown on a window's worker (here by the transport itself) ends that one piece of work
// with its reason shown in the window; the program and the typing stay.
void AllegroDialogsTest::aWorkerThatThrowsEndsInTheWindowWithItsReason() {
    ScriptedAllegro allegro;
    // The return type is written out because the body only throws. The lambda would otherwise
    // return void and could not be stored in `answer`.
    allegro.answer = [](const allegroapi::HttpRequest&) -> allegroapi::HttpResponse {
        throw std::runtime_error("zepsuty transport");
    };
    // The text in brackets is the exception's own what(), so this also checks that the reason is
    // carried from the worker to the window.
    const QString reason = QStringLiteral("Nieoczekiwany błąd programu (zepsuty transport)");
    SendFixture fixture;
    signInBeforehand(fixture.path());
    fixture.form->show();
    QLineEdit* header = fixture.edit(QStringLiteral("mainHeaderEdit"));
    header->setFocus();
    QTRY_VERIFY(header->hasFocus());
    // End puts the cursor behind the existing text, so the letters are appended and the header
    // becomes "Kubek z napisem XL".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" XL"));

    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog);
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->lines().join(u'\n').contains(reason), qPrintable(dialog->lines().join(u'\n')));
    QVERIFY2(dialog->resultText().contains(QStringLiteral("błąd programu")),
             qPrintable(dialog->resultText()));
    // After the failure the buttons are back in their idle state: a new send is possible, and
    // there is nothing left to stop.
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("sendButton"))->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("cancelSendButton"))->isEnabled());
    QCOMPARE(header->text(), QStringLiteral("Kubek z napisem XL"));

    // A second run on the form's directory, so the chooser and the account window find the sign-in
    // saved there. They use a connection of their own, and the scripted factory serves that one
    // too.
    RunState run;
    (void)run.start(fixture.path());
    AllegroConnection connection(run);
    OfferChooser chooser(connection);
    chooser.prepare({});
    chooser.show();
    click(&chooser, "searchButton");
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    QVERIFY2(chooser.statusText().contains(reason), qPrintable(chooser.statusText()));
    QVERIFY(chooser.findChild<QPushButton*>(QStringLiteral("searchButton"))->isEnabled());

    AllegroAccountDialog account(connection);
    account.show();
    // Signing in is possible only while signed out, so this click has to come first. It keeps the
    // application's data, and the sign-in can start without typing them again.
    click(&account, "signOutButton");
    click(&account, "signInButton");
    QTRY_VERIFY_WITH_TIMEOUT(!account.signingIn(), Patient);
    QVERIFY2(account.statusText().contains(reason), qPrintable(account.statusText()));
    QVERIFY(fixture.form->isVisible());
    // Three workers failed, for the send, the search and the sign-in, and none of them opened a
    // message box.
    QVERIFY(messages_.messages.empty());
}

void AllegroDialogsTest::after202TheWindowWaitsThenShowsAllegrosChecks_data() {
    // An empty array stands for an offer that passes the checks. `result` is compared only with
    // the beginning of the result text.
    QTest::addColumn<QJsonArray>("validation");
    QTest::addColumn<QString>("result");
    QTest::newRow("checks passed") << QJsonArray() << QStringLiteral("Wysłano.");
    QTest::newRow("checks failed")
        << QJsonArray{QJsonObject{{"code", "VALIDATION_ERROR"},
                                  {"path", "description.sections[1].items[0].content"},
                                  {"userMessage", "Tekst jest za długi."}}}
        << QStringLiteral("Allegro odrzuciło zmianę oferty:");
}

// A 202 is followed to its end, minute after minute on one line of "Przebieg"; then the offer's
// own checks decide: only an offer without errors is "Wysłano".
void AllegroDialogsTest::after202TheWindowWaitsThenShowsAllegrosChecks() {
    QFETCH(QJsonArray, validation);
    QFETCH(QString, result);
    QJsonObject config = signedInConfig({"202"});
    // QJsonObject is copied by value. `offers` and `offer` are separate copies, so after the
    // change they are put back from the inside out, first the offer and then the list.
    QJsonObject offers = config[QStringLiteral("offers")].toObject();
    QJsonObject offer = offers[QString::fromLatin1(OfferId)].toObject();
    if (!validation.isEmpty())
        offer.insert(QStringLiteral("validationAfter202"), validation);
    offers.insert(QString::fromLatin1(OfferId), offer);
    config.insert(QStringLiteral("offers"), offers);
    // The change stays in progress for several polls, so that the step's line has a reason to be
    // rewritten.
    config.insert(QStringLiteral("operationPolls"), 3);
    AllegroServer server(config);
    QVERIFY(server.running());
    SendFixture fixture;
    AllegroSendDialog* dialog = startSend(fixture);
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().startsWith(result), qPrintable(dialog->resultText()));
    const QStringList steps = dialog->steps();
    // One line in spite of the repeated polls, because each wait rewrites the same one. The count
    // stays at 0 min, as the whole wait is shorter than a minute.
    QCOMPARE(steps.filter(QStringLiteral("Allegro jeszcze przetwarza")),
             QStringList{QStringLiteral("Allegro jeszcze przetwarza zmianę (0 min)")});
    if (validation.isEmpty()) {
        QVERIFY(!dialog->offerPage().isEmpty());
    } else {
        // The 202 alone was no success: when the checks find an error, the window must not offer
        // the page as sent.
        QVERIFY(dialog->offerPage().isEmpty());
        const QStringList lines = dialog->lines();
        // sections[1].items[0] is shown as "sekcja 2, element 1", by the same step from zero to
        // one as in an immediate refusal. Only the heading differs: "nie przyjęło" here,
        // "odrzuciło" there.
        QVERIFY2(lines.size() >= 2 &&
                     lines[0] == QStringLiteral("Allegro nie przyjęło zmiany oferty 7712345678:") &&
                     lines[1] == QStringLiteral("sekcja 2, element 1 (Opis sprzedawanego "
                                                "przedmiotu): Tekst jest za długi."),
                 qPrintable(lines.join(u'\n')));
    }
    QCOMPARE(server.state()[QStringLiteral("violations")].toArray(), QJsonArray());
}

// Allegro may work on a change for up to two hours: "Przerwij" ends the wait at any time.
void AllegroDialogsTest::aLongProcessingCanBeStopped() {
    QJsonObject config = signedInConfig({"202"});
    // Far more polls than the test can live through, so the processing does not finish by itself.
    config.insert(QStringLiteral("operationPolls"), 100000);
    // A pause of 30 s is longer than Patient's 15 s. The test can therefore pass only if
    // "Przerwij" breaks the pause and does not wait for the next poll.
    config.insert(QStringLiteral("operationRetryAfter"), 30);
    AllegroServer server(config);
    QVERIFY(server.running());
    SendFixture fixture;
    AllegroSendDialog* dialog = startSend(fixture);
    QVERIFY(dialog);
    // Shows that the 202 has been received and the window is waiting for the processing, which is
    // the state this test wants to stop.
    QTRY_VERIFY_WITH_TIMEOUT(
        dialog->steps().contains(QStringLiteral("Allegro jeszcze przetwarza zmianę (0 min)")),
        Patient);
    auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("cancelSendButton"));
    QVERIFY(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QCOMPARE(dialog->resultText(), QStringLiteral("Przerwano."));
    QVERIFY(dialog->offerPage().isEmpty());
}

// A picture from this computer becomes public on Allegro: the window names every such file and
// asks once, before anything is uploaded.
void AllegroDialogsTest::localFilesAreListedAndAskedForOnceBeforeAnyUpload() {
    AllegroServer server(signedInConfig({"ok"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The name has spaces in it, and it has to come through the description, the question and the
    // list of steps unchanged.
    const QString file = fixture.directory.filePath(QStringLiteral("kubek z boku.png"));
    QVERIFY(image.save(file, "PNG"));
    QPlainTextEdit* description = fixture.multiLine(QStringLiteral("descriptionEdit"));
    // Twice in the description, once in the question.
    description->setPlainText(description->toPlainText() + QStringLiteral("<img src=\"%1\">"
                                                                          "<p>Z boku.</p>"
                                                                          "<img src=\"%1\">")
                                                               .arg(file));
    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog);

    // "Przerwij" before the files were found: nothing asked, nothing sent. (The files' result
    // comes through the event loop, so it cannot come between the two clicks.)
    click(dialog, "sendButton");
    click(dialog, "cancelSendButton");
    // The result text is part of the condition, so the wait cannot end at a moment when nothing is
    // being sent and no outcome is shown yet.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending() && !dialog->resultText().isEmpty(), Patient);
    QCOMPARE(dialog->resultText(), QStringLiteral("Przerwano."));
    QVERIFY(messages_.messages.empty());

    // "Anuluj": nothing goes to Allegro.
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending() && !dialog->resultText().isEmpty(), Patient);
    QCOMPARE(messages_.messages.size(), 1u); // one question, and no other box
    QCOMPARE(messages_.messages.back().title, QStringLiteral("Opublikować zdjęcia z komputera?"));
    // The question names the file with its full path, so the user can tell which picture is meant.
    QVERIFY(messages_.messages.back().text.contains(file));
    QVERIFY(dialog->steps().contains(QStringLiteral("    ") + file));
    QCOMPARE(dialog->resultText(), QStringLiteral("Przerwano."));
    // The uploads and the changes are checked apart: neither the picture nor the description may
    // have left before the answer.
    QVERIFY(server.state()[QStringLiteral("uploads")].toArray().isEmpty());
    QVERIFY(server.state()[QStringLiteral("patchCount")].toObject().isEmpty());

    // "Wyślij": the file goes up once and the offer changes, with no second question.
    messages_.clear();
    messages_.confirmAnswers.push_back(true);
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending() && !dialog->resultText().isEmpty(), Patient);
    QVERIFY2(dialog->resultText().startsWith(QStringLiteral("Wysłano.")),
             qPrintable(dialog->resultText()));
    QCOMPARE(messages_.messages.size(), 1u);
    const QJsonArray uploads = server.state()[QStringLiteral("uploads")].toArray();
    // The same file is used twice in the description but goes up once.
    QCOMPARE(uploads.size(), 1);
    // A file from this computer is sent as its bytes, unlike the web pictures of the other test,
    // whose uploads carry an address.
    QCOMPARE(uploads[0].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("bytes"));
    QCOMPARE(server.state()[QStringLiteral("violations")].toArray(), QJsonArray());
}

// The expected places follow from a gap of 8 between the windows. Room on the right: 100 + 900 + 8
// = 1008. Wide form: 212 remain on the right and 192 on the left, both under the least width of
// 300, so the window gets 300 and starts at 1920 - 300 = 1620. Low form: the top moves from 800 up
// to 1040 - 600 = 440.
void AllegroDialogsTest::sendWindowGoesBesideTheForm_data() {
    QTest::addColumn<QRect>("form");
    QTest::addColumn<QRect>("placed");
    // A window of 500 x 600 (at least 300 wide) on a screen of 1920 x 1040.
    QTest::newRow("room on the right") << QRect(100, 50, 900, 700) << QRect(1008, 50, 500, 600);
    // The form ends at 1900, which leaves 20 on the right. On the left the window starts at 1000 -
    // 8 - 500 = 492.
    QTest::newRow("room only on the left") << QRect(1000, 80, 900, 700) << QRect(492, 80, 500, 600);
    // Not enough room on either side: narrower on the side with more room.
    QTest::newRow("narrower on the right") << QRect(400, 0, 1100, 900) << QRect(1508, 0, 412, 600);
    // The form takes 420 to 1520. The right side has 1920 - 1528 = 392 and the left 420 - 8 = 412,
    // so the left wins with 412. The row before is its mirror image, with 412 on the right.
    QTest::newRow("narrower on the left") << QRect(420, 0, 1100, 900) << QRect(0, 0, 412, 600);
    // Not even that: against the screen's edge, over the form's side.
    QTest::newRow("wide form") << QRect(200, 0, 1500, 900) << QRect(1620, 0, 300, 600);
    // Low on the screen: moved up so its whole height shows.
    QTest::newRow("form low on the screen") << QRect(0, 800, 900, 200) << QRect(908, 440, 500, 600);
}

void AllegroDialogsTest::sendWindowGoesBesideTheForm() {
    QFETCH(QRect, form);
    QFETCH(QRect, placed);
    const QRect screen(0, 0, 1920, 1040);
    // Takes only rectangles and sizes, first the wanted size and then the least, so the cases do
    // not depend on the screen of the machine running the test.
    const QRect at = besideWindow(form, QSize(500, 600), QSize(300, 200), screen);
    QCOMPARE(at, placed);
    // Holds for every row, also for the wide form, where the window may cover the form but not
    // leave the screen.
    QVERIFY(screen.contains(at));
}

// An offer file with translations: the send window lists the description and each translation,
// sends the description first and then each one ticked, reads their state on the offer and gives
// one back to Allegro's machine translation.
void AllegroDialogsTest::translationsAreListedSentAfterTheDescriptionAndGivenBack() {
    QJsonObject config = signedInConfig({"ok"});
    QJsonObject offers = config[QStringLiteral("offers")].toObject();
    QJsonObject offer = offers[QString::fromLatin1(OfferId)].toObject();
    // The offer starts with a Czech machine translation and no Hungarian one, which gives the
    // later check two different states to find.
    offer.insert(
        QStringLiteral("translations"),
        QJsonObject{
            {"cs-CZ",
             QJsonObject{{"type", "AUTO"},
                         {"description",
                          QJsonObject{{"sections",
                                       QJsonArray{QJsonObject{
                                           {"items", QJsonArray{QJsonObject{
                                                         {"type", "TEXT"},
                                                         {"content", "<p>Hrnek</p>"}}}}}}}}}}}});
    offers.insert(QString::fromLatin1(OfferId), offer);
    config.insert(QStringLiteral("offers"), offers);
    AllegroServer server(config);
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowActive(fixture.form.get()));
    // The offer's file and two translations beside it, the Hungarian one left open.
    const std::filesystem::path main = fixture.path() / "kubek.dk";
    // Queued before the action, whose file dialog takes it as the user's answer.
    messages_.saveAnswers.push_back(QString::fromStdU16String(main.u16string()));
    fixture.form->findChild<QAction*>(QStringLiteral("saveFormAsAction"))->trigger();
    // The index of the language in the list the action offers: 0 is Czech here and 2, further
    // down, Hungarian.
    messages_.choices = {0};
    fixture.form->findChild<QAction*>(QStringLiteral("newTranslationAction"))->trigger();
    fixture.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Hrnek s nápisem"));
    // Saved before the next translation is made, so the Czech text is on disk when the form moves
    // on to Hungarian. The send has to read it from there.
    QVERIFY(fixture.form->saveForm());
    messages_.choices = {2};
    fixture.form->findChild<QAction*>(QStringLiteral("newTranslationAction"))->trigger();
    fixture.edit(QStringLiteral("mainHeaderEdit"))->setText(QStringLiteral("Bögre felirattal"));
    QCOMPARE(translationsOf(main).size(), std::size_t{2});
    // Forgets the boxes of the preparation, so that the count at the end covers the send window
    // only.
    messages_.clear();

    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    // Each row is the tick, then the name, the file and the state, separated by tabs. All rows
    // start ticked, and their state is unknown until it is asked for.
    QCOMPARE(
        dialog->translationRows(),
        (QStringList{QStringLiteral("[x] opis polski\tkubek.dk\tnie sprawdzono"),
                     QStringLiteral("[x] czeski (allegro.cz)\tkubek (cs-CZ).dk\tnie sprawdzono"),
                     QStringLiteral("[x] węgierski (allegro.hu)\tkubek (hu-HU).dk\t"
                                    "nie sprawdzono")}));
    // The Hungarian one stays out this time: Space on its row takes the tick away.
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("translationsList"));
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    list->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // End makes the last row current, the Hungarian one at index 2, and Space then changes its
    // tick.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(dialog->translationRows()[2].startsWith(QStringLiteral("[ ] ")));

    // Presses with real mouse events, unlike click() at the top of the file, so the focus can move
    // to the button. That is why the list gets the focus back further down.
    const auto press = [dialog](const char* name) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    press("sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending() && !dialog->resultText().isEmpty(), Patient);
    QVERIFY2(dialog->resultText().startsWith(QStringLiteral("Wysłano.")),
             qPrintable(dialog->resultText() + u'\n' + dialog->lines().join(u'\n')));
    QJsonObject state = server.state();
    // The description counts as the offer's one change. Translations are recorded separately,
    // under the offer's number and the language.
    QCOMPARE(state[QStringLiteral("patchCount")].toObject()[QString::fromLatin1(OfferId)].toInt(),
             1);
    const QJsonObject translated = state[QStringLiteral("translationPatches")].toObject();
    // Comparing all keys also shows that the unticked Hungarian translation was not sent.
    QCOMPARE(translated.keys(), QStringList{QStringLiteral("7712345678/cs-CZ")});
    // The Czech file's text, not the form's Hungarian one.
    QVERIFY(QString::fromUtf8(QJsonDocument(translated.begin()->toArray()).toJson())
                .contains(QStringLiteral("Hrnek s nápisem")));

    press("checkTranslationsButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    // The Czech translation, AUTO at the start, now counts as the seller's own, while the offer
    // still has no Hungarian one. The ticks are unchanged by the check.
    QCOMPARE(dialog->translationRows()[1],
             QStringLiteral("[x] czeski (allegro.cz)\tkubek (cs-CZ).dk\twłasne"));
    QCOMPARE(dialog->translationRows()[2],
             QStringLiteral("[ ] węgierski (allegro.hu)\tkubek (hu-HU).dk\tbrak"));

    // Back to Allegro's machine translation, after a question.
    list->setFocus();
    // The last row is still the current one from before, so one step up reaches the Czech row,
    // which the button then acts on.
    QTest::keyClick(list, Qt::Key_Up);
    messages_.confirmAnswers.push_back(true);
    press("machineTranslationButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending() && !dialog->resultText().isEmpty(), Patient);
    // The only question since the window was opened: neither the send nor the check of the states
    // asked anything.
    QCOMPARE(messages_.messages.size(), 1u);
    state = server.state();
    QCOMPARE(state[QStringLiteral("translationDeletes")].toArray(),
             QJsonArray{QStringLiteral("7712345678/cs-CZ")});
    QCOMPARE(state[QStringLiteral("violations")].toArray(), QJsonArray());
}

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file, so its generated code has to be included here, after the class.
QTEST_MAIN(AllegroDialogsTest)
#include "tst_allegrodialogs.moc"
