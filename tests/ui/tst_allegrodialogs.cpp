// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/SecretStore.h"
#include "allegroapi/SignIn.h"
#include "storage/RunState.h"
#include "support/AllegroServer.h"
#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "tst_designerdialog_fixture.h"
#include "ui/AllegroAccountDialog.h"
#include "ui/AllegroConnection.h"
#include "ui/AllegroDescriptionDialog.h"
#include "ui/AllegroSendDialog.h"
#include "ui/OfferChooser.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QImage>
#include <QJsonArray>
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
#include <string>
#include <vector>

using namespace targomat;
using targomat::testing::AllegroServer;
using targomat::testing::DialogDriver;
using targomat::testing::FormFixture;
using targomat::testing::ScriptedScope;

namespace {

constexpr int Patient = 15000; // a whole send against the loopback server, on a busy machine

const char* const OfferId = "7712345678";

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
    return {{"tokens", QJsonObject{{"access", "access-0"}, {"refresh", "refresh-0"}}},
            {"offers", offerConfig(patches)}};
}

// What a sign-in left in the run's secret file, written as the window would find it.
void signInBeforehand(const std::filesystem::path& directory) {
    RunState run;
    (void)run.start(directory);
    const std::unique_ptr<allegroapi::SecretStore> store = allegroapi::openFileSecretStore(run);
    allegroapi::Account account(*store, allegroapi::Environment::Production);
    std::string error;
    QVERIFY(account.saveApplication(
        {AllegroServer::clientId().toStdString(), AllegroServer::clientSecret().toStdString()},
        error));
    QVERIFY(account.saveTokens({"access-0", "refresh-0", std::time(nullptr) + 36000, ""}, error));
    QVERIFY(account.saveLogin("jan_testowy", error));
}

// The main form with a description of three sections: the headers with the first paragraph, then
// twice a picture (already on Allegro) beside a paragraph.
struct SendFixture : FormFixture {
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
    AllegroSendDialog* openSendWindow() {
        form->findChild<QAction*>(QStringLiteral("sendToAllegroAction"))->trigger();
        AllegroSendDialog* dialog = form->allegroSendDialog();
        if (dialog)
            dialog->findChild<QLineEdit*>(QStringLiteral("offerEdit"))
                ->setText(QString::fromLatin1(OfferId));
        return dialog;
    }
};

void click(QWidget* dialog, const char* name) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

QString labelText(QWidget* dialog, const char* name) {
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Allegro's answers without a server, for the calls the loopback server does not know: every
// request is recorded and answered by `answer`.
struct ScriptedAllegro {
    std::function<allegroapi::HttpResponse(const allegroapi::HttpRequest&)> answer;
    std::mutex mutex;
    std::vector<std::string> urls;

    class Transport : public allegroapi::Transport {
    public:
        explicit Transport(ScriptedAllegro& script) : script_(script) {}
        allegroapi::HttpResult send(const allegroapi::HttpRequest& request,
                                    const allegroapi::CancelFlag*) override {
            {
                const std::lock_guard lock(script_.mutex);
                script_.urls.push_back(request.url);
            }
            return {allegroapi::TransportFailure::None, {}, script_.answer(request)};
        }

    private:
        ScriptedAllegro& script_;
    };

    ScriptedAllegro() {
        AllegroConnection::setTransportFactory(
            [this] { return std::make_unique<Transport>(*this); });
    }
    ~ScriptedAllegro() { AllegroConnection::setTransportFactory(nullptr); }
    ScriptedAllegro(const ScriptedAllegro&) = delete;
    ScriptedAllegro& operator=(const ScriptedAllegro&) = delete;
};

std::string pngPicture() {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

} // namespace

class AllegroDialogsTest : public QObject {
    Q_OBJECT

public slots:
    // The browser, as the desktop would be asked to open it.
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    void initTestCase() {
        // No test touches the desktop's secret store, or a browser.
        qputenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    void init() { opened_.clear(); }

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
    void sendWindowGoesBesideTheForm_data();
    void sendWindowGoesBesideTheForm();

private:
    QList<QUrl> opened_;
    ScriptedScope messages_;
};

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
    QTest::newRow("expired") << QStringList{"expired_token"} << QStringLiteral("Nie zalogowano.")
                             << QStringLiteral("wygasł");
}

void AllegroDialogsTest::signInFollowsAllegrosAnswers() {
    QFETCH(QStringList, answers);
    QFETCH(QString, account);
    QFETCH(QString, status);
    AllegroServer server(
        {{"device", QJsonObject{{"interval", 0}, {"answers", QJsonArray::fromStringList(answers)}}},
         {"login", "jan_testowy"}});
    QVERIFY(server.running());
    QTemporaryDir directory;
    RunState run;
    (void)run.start(std::filesystem::path(directory.path().toStdU16String()));
    AllegroConnection connection(run);
    AllegroAccountDialog dialog(connection);
    dialog.show();
    QVERIFY(labelText(&dialog, "storeLabel").contains(QStringLiteral("dostępnym tylko")));

    dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))
        ->setText(AllegroServer::clientId());
    auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("clientSecretEdit"));
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    secret->setText(AllegroServer::clientSecret());
    click(&dialog, "signInButton");
    QVERIFY(dialog.signingIn());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.signingIn(), Patient);

    QCOMPARE(labelText(&dialog, "accountLabel"), account);
    QVERIFY2(dialog.statusText().contains(status), qPrintable(dialog.statusText()));
    // The confirmation page went to the browser, with the code in it.
    QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral(
                          "https://allegro.invalid/skojarz-aplikacje?code=ABCDEFGHI"))});
    const QJsonObject seen = server.state();
    QCOMPARE(seen[QStringLiteral("violations")].toArray(), QJsonArray());
    QCOMPARE(seen[QStringLiteral("devicePolls")].toInt(), answers.size());
    // The secret is kept, never shown back.
    QVERIFY(secret->text().isEmpty());

    // "Zaloguj" only while not signed in.
    auto* signInButton = dialog.findChild<QPushButton*>(QStringLiteral("signInButton"));
    QCOMPARE(signInButton->isEnabled(), answers.last() != QStringLiteral("approve"));
    if (answers.last() == QStringLiteral("approve")) {
        click(&dialog, "signOutButton");
        QCOMPARE(labelText(&dialog, "accountLabel"), QStringLiteral("Nie zalogowano."));
        QVERIFY(signInButton->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))->text(),
                 AllegroServer::clientId());
        click(&dialog, "forgetApplicationButton");
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("clientIdEdit"))->text().isEmpty());
        std::string error;
        QVERIFY(!connection.account().application(error));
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
        QCOMPARE(environment->currentIndex(), 0);
        QCOMPARE(labelText(&dialog, "accountLabel"),
                 QStringLiteral("Zalogowano jako: jan_testowy (Allegro)"));
        environment->setCurrentIndex(1);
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
    QVERIFY(again.signedInCaption().empty());
}

void AllegroDialogsTest::refusedSendNamesSectionAndBox() {
    QJsonObject config = signedInConfig({"422"});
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
    QVERIFY2(dialog->lines().contains(QStringLiteral("sekcja 3, element 2 (Opis sprzedawanego "
                                                     "przedmiotu): Tekst zawiera niedozwolony "
                                                     "znacznik.")),
             qPrintable(dialog->lines().join(u'\n')));
    QVERIFY(dialog->offerPage().isEmpty());
    QCOMPARE(server.state()[QStringLiteral("violations")].toArray(), QJsonArray());
}

void AllegroDialogsTest::sendFromDescriptionWindowThenRestore() {
    AllegroServer server(signedInConfig({"ok", "ok"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    // A picture from elsewhere goes up by Allegro's link upload first.
    QPlainTextEdit* description = fixture.multiLine(QStringLiteral("descriptionEdit"));
    description->setPlainText(description->toPlainText() +
                              QStringLiteral("<img src=\"https://sklep.example/kubek.jpg\">"
                                             "<img src=\"https://sklep.example/spod.jpg\">"));
    // "Wyślij do Allegro..." of the sections window closes it and opens the send window.
    DialogDriver driver;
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
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());

    // Every text the steps' list showed, also those replaced by the next.
    QStringList shown;
    QObject recording; // ends the recording before `shown` goes
    QAbstractItemModel* stepsModel =
        dialog->findChild<QListWidget*>(QStringLiteral("stepsList"))->model();
    const auto record = [&](const QModelIndex& from, const QModelIndex&) {
        shown << from.data().toString();
    };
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
    QCOMPARE(steps.filter(QStringLiteral("Zdjęcia")),
             QStringList{QStringLiteral("Zdjęcia 2 z 2 gotowe")});
    QVERIFY(!dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->isVisible());
    const QJsonArray uploads = server.state()[QStringLiteral("uploads")].toArray();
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
    QVERIFY(!dialog->sending());
    QCOMPARE(messages_.messages.back().title, QStringLiteral("Przywróć poprzedni opis"));
    messages_.confirmAnswers.push_back(true);
    restore->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().contains(QStringLiteral("Przywrócono poprzedni opis")),
             qPrintable(dialog->resultText()));
    const QJsonArray patches = server.state()[QStringLiteral("patches")]
                                   .toObject()[QString::fromLatin1(OfferId)]
                                   .toArray();
    QCOMPARE(patches.size(), 2);
    QCOMPARE(
        patches[1].toObject()[QStringLiteral("description")],
        offerConfig({})[QString::fromLatin1(OfferId)].toObject()[QStringLiteral("description")]);
}

void AllegroDialogsTest::slowAnswerLeavesFormUsableAndCancelEndsSend_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("Przerwij") << false;
    QTest::newRow("window closed") << true;
}

void AllegroDialogsTest::slowAnswerLeavesFormUsableAndCancelEndsSend() {
    AllegroServer server(signedInConfig({"hang"}));
    QVERIFY(server.running());
    SendFixture fixture;
    signInBeforehand(fixture.path());
    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog);
    click(dialog, "sendButton");
    QTRY_VERIFY_WITH_TIMEOUT(dialog->steps().contains(QStringLiteral("Wysyłanie opisu")), Patient);
    QTRY_COMPARE_WITH_TIMEOUT(server.state()[QStringLiteral("patchCount")]
                                  .toObject()[QString::fromLatin1(OfferId)]
                                  .toInt(),
                              1, Patient);

    // Allegro has not answered, and the window's thread is free: a timer fires and the form
    // takes a command.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(dialog->sending());
    QLineEdit* header = fixture.edit(QStringLiteral("mainHeaderEdit"));
    QTest::keyClicks(header, QStringLiteral(" XL"));
    fixture.click(QStringLiteral("saveSnapshotButton"));
    QVERIFY2(fixture.form->statusText().startsWith(QStringLiteral("Zapisano")),
             qPrintable(fixture.form->statusText()));
    QVERIFY(dialog->sending());

    QFETCH(bool, closing);
    if (closing)
        dialog->close(); // the window goes once the send has ended
    else
        click(dialog, "cancelSendButton");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QCOMPARE(dialog->resultText(), QStringLiteral("Przerwano."));
    QVERIFY(dialog->offerPage().isEmpty());
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("sendButton"))->isEnabled());
    QCOMPARE(dialog->isVisible(), !closing);
}

void AllegroDialogsTest::chooserShowsRecentAndFoundOffers() {
    ScriptedAllegro allegro;
    const std::string picture = pngPicture();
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
    QVERIFY(chooser.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("Kubek czerwony"));
    QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("100200300"));
    QCOMPARE(chooser.statusText(), QStringLiteral("Pokazano 2 z 3."));
    QVERIFY(allegro.urls.front().find("name=kubek") != std::string::npos);
    // The first picture comes after the list, off the window's thread.
    QTRY_VERIFY_WITH_TIMEOUT(!tree->topLevelItem(0)->icon(0).isNull(), Patient);
    QVERIFY(tree->topLevelItem(1)->icon(0).isNull());

    click(&chooser, "moreButton");
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    QCOMPARE(tree->topLevelItemCount(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!tree->topLevelItem(2)->icon(0).isNull(), Patient);
    QVERIFY(!chooser.findChild<QPushButton*>(QStringLiteral("moreButton"))->isEnabled());

    tree->setCurrentItem(tree->topLevelItem(1));
    QCOMPARE(chooser.findChild<QLineEdit*>(QStringLiteral("offerEdit"))->text(),
             QStringLiteral("100200301"));
    chooser.accept();
    QVERIFY(chooser.chosen());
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
    QImage taken(900, 600, QImage::Format_RGB32);
    taken.fill(Qt::darkBlue);
    QVERIFY(taken.save(photo, "JPEG"));
    QImage drawn(700, 500, QImage::Format_ARGB32);
    drawn.fill(QColor(200, 20, 20, 120));
    QVERIFY(drawn.save(drawing, "PNG"));
    QPlainTextEdit* description = fixture.multiLine(QStringLiteral("descriptionEdit"));
    description->setPlainText(description->toPlainText() + QStringLiteral("<img src=\"%1\">"
                                                                          "<p>Rysunek</p>"
                                                                          "<img src=\"%2\">")
                                                               .arg(photo, drawing));

    AllegroSendDialog* dialog = fixture.openSendWindow();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("picturesList"));
    QVERIFY(list->isVisible());
    const QString tick = QStringLiteral(": zdjęcie wygenerowane lub przerobione przez AI");
    QCOMPARE(dialog->pictures(), (QStringList{QStringLiteral("kubek.jpg") + tick,
                                              QStringLiteral("rysunek.png") + tick}));
    // The drawing ticked as a person does: a click on its line, then Space.
    QListWidgetItem* drawingItem = list->item(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(drawingItem).center());
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Space);
    QTRY_COMPARE(drawingItem->checkState(), Qt::Checked);
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("sendButton")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->sending(), Patient);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->sending(), Patient);
    QVERIFY2(dialog->resultText().startsWith(QStringLiteral("Wysłano")),
             qPrintable(dialog->resultText() + u'\n' + dialog->lines().join(u'\n')));
    const QStringList lines = dialog->lines();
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
    QCOMPARE(uploads[0][QStringLiteral("metadata")].toArray(), QJsonArray());
    QCOMPARE(uploads[1][QStringLiteral("type")].toString(), QStringLiteral("image/png"));
    QCOMPARE(uploads[1][QStringLiteral("ai")].toBool(), true);

    // Closed and opened again, the window still has the drawing ticked.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")),
                      Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    dialog = fixture.openSendWindow();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    list = dialog->findChild<QListWidget*>(QStringLiteral("picturesList"));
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
    chooser.prepare({});
    chooser.show();
    QCOMPARE(chooser.findChild<QTreeWidget*>(QStringLiteral("offersTree"))->topLevelItemCount(), 0);
    QVERIFY2(chooser.statusText().contains(QStringLiteral("„Szukaj”")),
             qPrintable(chooser.statusText()));
    QTest::keyClick(chooser.findChild<QLineEdit*>(QStringLiteral("searchEdit")), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!chooser.searching(), Patient);
    QCOMPARE(chooser.statusText(), QStringLiteral("Pokazano 1 z 1."));
}

void AllegroDialogsTest::sendWindowGoesBesideTheForm_data() {
    QTest::addColumn<QRect>("form");
    QTest::addColumn<QPoint>("placed");
    // A window of 500 x 600 on a screen of 1920 x 1040.
    QTest::newRow("room on the right") << QRect(100, 50, 900, 700) << QPoint(1008, 50);
    QTest::newRow("room only on the left") << QRect(1000, 80, 900, 700) << QPoint(492, 80);
    // No room on either side: against the screen's edge on the side with more room.
    QTest::newRow("wide form, more room right") << QRect(200, 0, 1500, 900) << QPoint(1420, 0);
    QTest::newRow("wide form, more room left") << QRect(400, 0, 1500, 900) << QPoint(0, 0);
    // Low on the screen: moved up so its whole height shows.
    QTest::newRow("form low on the screen") << QRect(0, 800, 900, 200) << QPoint(908, 440);
}

void AllegroDialogsTest::sendWindowGoesBesideTheForm() {
    QFETCH(QRect, form);
    QFETCH(QPoint, placed);
    const QRect screen(0, 0, 1920, 1040);
    const QSize window(500, 600);
    const QPoint at = besideWindow(form, window, screen);
    QCOMPARE(at, placed);
    QVERIFY(screen.contains(QRect(at, window)));
}

QTEST_MAIN(AllegroDialogsTest)
#include "tst_allegrodialogs.moc"
