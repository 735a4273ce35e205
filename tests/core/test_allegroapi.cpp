// SPDX-License-Identifier: GPL-3.0-or-later
// The Allegro API client against the loopback stand-in for Allegro: sign-in, token refresh,
// picture uploads and the send with its errors.

// The loopback server is started through POSIX calls (popen, fork); the Windows build runs
// without these tests.
#ifndef _WIN32

#include "allegroapi/ApiClient.h"
#include "allegroapi/ContentDigest.h"
#include "allegroapi/Environment.h"
#include "allegroapi/SecretStore.h"
#include "allegroapi/Send.h"
#include "allegroapi/SignIn.h"
#include "marketplace/AllegroDescription.h"
#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "storage/RunState.h"

#include "test_allegro_server.h"
#include "test_allegro_wired.h"
#include "test_storage_support.h"
#ifdef TARGOMAT_TEST_PICTURES
#include "core/test_pictures_support.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace targomat;
using namespace targomat::allegroapi;
using namespace targomat::testing;
using json = nlohmann::json;

namespace {

TEST(AllegroEnvironment, OverridesAcceptHttpsAndLoopbackHttpOnly) {
    // The defaults are read here, so the test run's own closed loopback hosts step aside.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {AuthUrlVariable, ApiUrlVariable, UploadUrlVariable})
        if (const char* value = std::getenv(name)) {
            saved.emplace_back(name, value);
            ::unsetenv(name);
        }
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://api.example.invalid", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:1234", true},
        {"http://[::1]:99", true},
        {"http://example.invalid", false},
        {"http://127.0.0.1.example.invalid", false},
        {"http://localhost@example.invalid", false},
        {"ftp://127.0.0.1", false},
        // Parsed, not compared as text: a user part hides the real host, and the case or a
        // final dot of a host change nothing.
        {"http://localhost:1@127.0.0.2:8099", false},
        {"http://127.0.0.1:8080@example.invalid", false},
        {"https://user:secret@api.example.invalid", false},
        {"HTTP://LOCALHOST.:8080", true},
        {"http://localhost.example.invalid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAcceptableBase(c.url), c.accepted);
        ::setenv(ApiUrlVariable, c.url, 1);
        std::string error;
        const std::optional<Hosts> hosts = hostsOf(Environment::Sandbox, error);
        EXPECT_EQ(hosts.has_value(), c.accepted);
        if (hosts) {
            EXPECT_EQ(hosts->api, c.url);
            EXPECT_EQ(hosts->upload, "https://upload.allegro.pl.allegrosandbox.pl");
        } else {
            EXPECT_NE(error.find(ApiUrlVariable), std::string::npos);
        }
    }
    ::unsetenv(ApiUrlVariable);
    std::string error;
    EXPECT_EQ(hostsOf(Environment::Production, error)->auth, "https://allegro.pl");
    for (const auto& [name, value] : saved)
        ::setenv(name, value.c_str(), 1);
}

TEST(AllegroSignIn, DeviceFlowAnswersEachStateInPolish) {
    const struct {
        std::vector<std::string> answers;
        std::vector<SignInStatus> states;
        std::string lastWords;
    } cases[] = {
        {{"authorization_pending", "authorization_pending", "approve"},
         {SignInStatus::Pending, SignInStatus::Pending, SignInStatus::Ok},
         "Zalogowano"},
        {{"slow_down", "approve"}, {SignInStatus::SlowDown, SignInStatus::Ok}, "Zalogowano"},
        {{"authorization_pending", "access_denied"},
         {SignInStatus::Pending, SignInStatus::Denied},
         "Odmówiono dostępu"},
        {{"expired_token"}, {SignInStatus::Expired}, "wygasł"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.back());
        Wired wired(json{{"device", {{"answers", c.answers}, {"interval", 5}}}});
        DeviceSignIn signIn(*wired.transport, wired.hosts, {"test-client", "test-secret-value"});
        const SignInResultOf<DeviceCode> started = signIn.start();
        ASSERT_TRUE(started.ok()) << started.message;
        EXPECT_EQ(started.value.userCode, "ABC-DEF-GHI");
        EXPECT_EQ(started.value.verificationUriComplete,
                  "https://allegro.invalid/skojarz-aplikacje?code=ABCDEFGHI");
        EXPECT_EQ(started.value.interval, std::chrono::seconds(5));
        SignInResultOf<Tokens> poll;
        for (const SignInStatus expected : c.states) {
            poll = signIn.poll();
            EXPECT_EQ(poll.status, expected) << poll.message;
            EXPECT_FALSE(poll.message.empty());
        }
        EXPECT_NE(poll.message.find(c.lastWords), std::string::npos) << poll.message;
        if (c.answers.front() == "slow_down") {
            EXPECT_EQ(signIn.interval(), std::chrono::seconds(10));
        }
        if (poll.ok()) {
            EXPECT_EQ(poll.value.access, "access-1");
            EXPECT_EQ(poll.value.refresh, "refresh-1");
            EXPECT_GT(poll.value.expiresAt, std::time(nullptr) + 40000);
        }
        EXPECT_EQ(wired.state()["violations"], json::array());
    }
}

TEST(AllegroSignIn, AWrongSecretIsToldAndNoPollStarts) {
    Wired wired(json::object());
    DeviceSignIn signIn(*wired.transport, wired.hosts, {"test-client", "wrong"});
    const SignInResultOf<DeviceCode> started = signIn.start();
    EXPECT_FALSE(started.ok());
    EXPECT_NE(started.message.find("Client Secret"), std::string::npos) << started.message;
    EXPECT_NE(started.message.find("Trace-Id"), std::string::npos);
    EXPECT_EQ(signIn.poll().status, SignInStatus::Failed);
}

TEST(AllegroSession, A401RefreshesOnceStoresTheNewPairFirstAndTheOldOneIsDead) {
    json config = signedInConfig(json::object());
    config["expireAccessOnce"] = true;
    Wired wired(config);
    wired.signIn();
    const ApiResultOf<std::string> me = wired.client->login();
    ASSERT_TRUE(me.ok()) << me.message;
    EXPECT_EQ(me.value, "sprzedawca");
    EXPECT_EQ(wired.state()["refreshes"], json::array({"R0"}));

    // The new pair is in the store: a fresh session (another run) uses it without a refresh.
    EXPECT_EQ(wired.account->tokens().value.refresh, "refresh-1");
    Session later(*wired.transport, wired.hosts, *wired.account);
    ApiClient laterClient(*wired.transport, later, wired.waiter);
    EXPECT_TRUE(laterClient.login().ok());
    EXPECT_EQ(wired.state()["refreshes"].size(), 1U);

    // A session that still holds the old refresh token is told to sign in again.
    ASSERT_TRUE(wired.account->saveTokens({"", "R0", 0, ""}).ok());
    Session stale(*wired.transport, wired.hosts, *wired.account);
    const SignInResultOf<std::string> token = stale.accessToken();
    EXPECT_EQ(token.status, SignInStatus::NotSignedIn);
    EXPECT_NE(token.message.find("zaloguj się ponownie"), std::string::npos) << token.message;
    EXPECT_EQ(wired.state()["violations"], json::array());
}

TEST(AllegroSession, ATokenIsRefreshedAMinuteBeforeItRunsOut) {
    Wired wired(signedInConfig(json::object()));
    wired.signIn(); // runs out in an hour
    wired.session->setClock([] { return std::int64_t{std::time(nullptr)} + 3600 - 120; });
    ASSERT_TRUE(wired.client->login().ok());
    EXPECT_EQ(wired.state()["refreshes"], json::array());
    wired.session->setClock([] { return std::int64_t{std::time(nullptr)} + 3600 - 30; });
    ASSERT_TRUE(wired.client->login().ok());
    EXPECT_EQ(wired.state()["refreshes"], json::array({"R0"}));
}

TEST(AllegroHttp, TheTransportChecksEveryAddressItselfAndFollowsNoRedirect) {
    AllegroTestServer server(signedInConfig({{"3", {{"get", {"redirect"}}}}}));
    ASSERT_TRUE(server.running());
    const std::string port = server.base().substr(server.base().rfind(':') + 1);
    std::unique_ptr<Transport> transport = makeCurlTransport();
    for (const std::string& url :
         {"http://localhost:1@127.0.0.1:" + port + "/me", "http://127.0.0.2:" + port + "/me"}) {
        const HttpResult refused = transport->send({"GET", url, {}, {}}, nullptr);
        EXPECT_EQ(refused.failure, TransportFailure::Refused) << url;
    }
    const HttpResult redirect = transport->send({"GET",
                                                 server.base() + "/sale/product-offers/3",
                                                 {{"Authorization", "Bearer A0"},
                                                  {"Accept", std::string(ApiMediaType)},
                                                  {"Accept-Language", "pl-PL"}},
                                                 {}},
                                                nullptr);
    ASSERT_TRUE(redirect.ok()) << redirect.detail;
    EXPECT_EQ(redirect.response.status, 302);
    const json state = server.state();
    EXPECT_EQ(state["requests"].size(), 2U); // the redirect and this look; nothing else
    EXPECT_EQ(state["violations"], json::array());
}

TEST(AllegroSession, AnExpiredTokenIsRefreshedBeforeTheCallAndNoTokensMeansSignIn) {
    Wired wired(signedInConfig(json::object()));
    const ApiResult none = wired.client->login();
    EXPECT_EQ(none.kind, ApiResult::Kind::NotSignedIn);

    wired.signIn();
    wired.session->setClock([] { return std::int64_t{std::time(nullptr)} + 7200; });
    ASSERT_TRUE(wired.client->login().ok());
    EXPECT_EQ(wired.state()["refreshes"], json::array({"R0"}));
    EXPECT_EQ(wired.state()["violations"], json::array());
}

// A store that holds nothing, or one that refuses every call (a locked keyring).
class FakeStore final : public SecretStore {
public:
    explicit FakeStore(bool refusing) : refusing_(refusing) {}
    SecretStoreKind kind() const override { return SecretStoreKind::SecretService; }
    std::optional<std::string> read(const std::string&, std::string& error) override {
        if (refusing_)
            error = Refusal;
        return std::nullopt;
    }
    bool write(const std::string&, const std::string&, std::string& error) override {
        return remove({}, error);
    }
    bool remove(const std::string&, std::string& error) override {
        if (refusing_)
            error = Refusal;
        return !refusing_;
    }
    static constexpr const char* Refusal = "Schowek systemu jest zablokowany.";

private:
    bool refusing_;
};

// No call may reach the network.
class NoTransport final : public Transport {
public:
    HttpResult send(const HttpRequest& request, const CancelFlag*) override {
        ADD_FAILURE() << "a request was sent: " << request.url;
        return {TransportFailure::Connect, "no network", {}};
    }
};

TEST(AllegroAccount, NothingStoredAsksForASignInAndARefusingStoreIsAFailureWithItsWords) {
    FakeStore empty(false);
    Account nobody(empty, Environment::Production);
    EXPECT_EQ(nobody.application().status, SignInStatus::NotSignedIn);
    EXPECT_EQ(nobody.tokens().status, SignInStatus::NotSignedIn);
    EXPECT_TRUE(nobody.login().ok());
    EXPECT_TRUE(nobody.saveLogin("jan").ok()); // no tokens: nothing to keep it with
    EXPECT_TRUE(nobody.forgetApplication().ok());

    FakeStore locked(true);
    Account account(locked, Environment::Production);
    for (const SignInResult& result :
         {SignInResult(account.application()), SignInResult(account.tokens()),
          SignInResult(account.login()), account.saveLogin("jan"),
          account.saveApplication({"id", "secret"}), account.saveTokens({"A", "R", 0, ""}),
          account.forgetTokens(), account.forgetApplication()}) {
        EXPECT_EQ(result.status, SignInStatus::Failed);
        EXPECT_EQ(result.message, FakeStore::Refusal);
    }

    // A call of the API says which: sign in again, or the store's own words.
    NoTransport transport;
    const Hosts hosts{"https://auth.invalid", "https://api.invalid", "https://upload.invalid"};
    for (Account* who : {&nobody, &account}) {
        Session session(transport, hosts, *who);
        ApiClient client(transport, session);
        const ApiResult me = client.login();
        EXPECT_EQ(me.kind,
                  who == &nobody ? ApiResult::Kind::NotSignedIn : ApiResult::Kind::Network);
        EXPECT_EQ(me.message, who == &nobody ? "Nie zalogowano do Allegro: zaloguj się najpierw."
                                             : FakeStore::Refusal);
    }
}

TEST(AllegroSecretStore, TheFileIsOwnerOnlyEvenWhenItWasNot) {
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty).empty());
    const std::unique_ptr<SecretStore> store = openFileSecretStore(run);
    EXPECT_EQ(store->kind(), SecretStoreKind::OwnerOnlyFile);
    std::string error;
    ASSERT_TRUE(store->write("production/tokens", "{\"refresh\":\"x\"}", error)) << error;
    ASSERT_TRUE(store->write("sandbox/tokens", "second", error)) << error;
    // Read after the second write on purpose: both entries share one file, so writing
    // "sandbox/tokens" must keep "production/tokens".
    EXPECT_EQ(store->read("production/tokens", error), "{\"refresh\":\"x\"}");
    EXPECT_TRUE(store->remove("sandbox/tokens", error));
    // A missing entry gives no value and leaves error empty, so callers can tell "nothing stored"
    // from a failed read.
    EXPECT_FALSE(store->read("sandbox/tokens", error).has_value());
    EXPECT_TRUE(error.empty());
#ifndef _WIN32
    const std::filesystem::path file = store->file();
    EXPECT_EQ(file, dir / "allegro" / "konto.json");
    // Loosens the file from 0600 to 0604, so the next write replaces a file with a wider mode.
    // That mode must not be carried over to the new file.
    std::filesystem::permissions(file, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(store->write("production/tokens", "again", error));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the nine permission bits to compare.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
#endif
    EXPECT_NE(describeStore(store->kind(), store->file()).find("tylko dla jego właściciela"),
              std::string::npos);
}

// The whole send: a picture already on Allegro, two addresses elsewhere and two local files, an
// offer with a gallery, an answer of 202 polled twice.
TEST(AllegroSend, UploadsEachPictureOncePatchesTheExportWithAllegroAddressesAndKeepsTheGallery) {
    json config = signedInConfig(
        {{"101",
          {{"name", "Rower"},
           {"images", {GalleryPicture}},
           {"description",
            {{"sections", {{{"items", {{{"type", "TEXT"}, {"content", "<p>Stary opis</p>"}}}}}}}}},
           {"patch", {"202"}}}},
         {"102", {{"name", "Drugi rower"}}}});
    config["operationPolls"] = 2;
    Wired wired(config);
    wired.signIn();
    const std::filesystem::path png = wired.dir / "zdjęcie 1.png";
    const std::filesystem::path jpeg = wired.dir / "foto.jpg";
    writeBytes(png, pngBytes());
    writeBytes(jpeg, jpegBytes());
    const std::string linked = "https://sklep.example.invalid/rower.jpg";
    const std::string plain = "http://sklep.example.invalid/rama.jpg";
    const std::string pngAddress = utf8FromPath(png);
    const std::string jpegAddress = "file://" + utf8FromPath(jpeg);
    const AuctionProject project =
        projectWith("Stan <b>bardzo dobry</b>." + img(AllegroPicture) + "Rama" + img(linked) +
                    img(plain) + "Koła" + img(pngAddress) + img(jpegAddress) + img(linked));

    std::vector<std::string> steps;
    const SendReport sent =
        wired.sender->send(project, GeneratorSettings(), "101", false,
                           [&steps](const Progress& progress) { steps.push_back(progress.text); });
    ASSERT_EQ(sent.outcome, SendOutcome::Sent) << ::testing::PrintToString(sent.lines);
    EXPECT_EQ(sent.offerPage, "https://allegro.pl/oferta/101");
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Zdjęcia 4 z 4"), steps.end());

    const json state = wired.state();
    EXPECT_EQ(state["violations"], json::array());
    const json& uploads = state["uploads"];
    ASSERT_EQ(uploads.size(), 4U);
    EXPECT_EQ(uploads[0]["url"], linked);
    EXPECT_EQ(uploads[1]["url"], plain);
    EXPECT_EQ(uploads[2]["type"], "image/png");
    EXPECT_EQ(uploads[3]["type"], "image/jpeg");
#ifdef TARGOMAT_TEST_PICTURES
    // What was uploaded is the picture made ready, never the file as it is.
    EXPECT_EQ(uploads[3]["width"], 600);
    EXPECT_EQ(uploads[3]["height"], 800);
    EXPECT_EQ(uploads[3]["metadata"], json::array());
    EXPECT_EQ(sent.pictures,
              (std::vector<std::string>{
                  "zdjęcie 1.png 600×400, " + pictures::sizeText(pngBytes().size()) +
                      " → 600×400, " + pictures::sizeText(uploads[2]["size"]) + ", bez lokalizacji",
                  "foto.jpg 600×800, " + pictures::sizeText(jpegBytes().size()) + " → 600×800, " +
                      pictures::sizeText(uploads[3]["size"]) + ", lokalizacja usunięta"}));
#else
    EXPECT_EQ(uploads[2]["size"], pngBytes().size());
#endif

    // What targomat-cli allegro makes once the seller has put Allegro's addresses in the form.
    const AuctionProject withAllegroAddresses = projectWith(
        "Stan <b>bardzo dobry</b>." + img(AllegroPicture) + "Rama" + img(uploads[0]["location"]) +
        img(uploads[1]["location"]) + "Koła" + img(uploads[2]["location"]) +
        img(uploads[3]["location"]) + img(uploads[0]["location"]));
    const allegro::Conversion exported =
        allegro::convertProject(withAllegroAddresses, GeneratorSettings());
    json expected = json::parse(allegro::toJson(exported.description));
    json images = json::array({GalleryPicture});
    for (const json& address : expected["images"])
        images.push_back(address);
    expected["images"] = images;
    ASSERT_EQ(state["patches"]["101"].size(), 1U);
    EXPECT_EQ(state["patches"]["101"][0], expected);
    // The 202 was followed until the operation was done.
    std::size_t polls = 0;
    for (const json& request : state["requests"])
        polls += request["path"] == "/sale/product-offers/101/operations/op-1" ? 1U : 0U;
    EXPECT_EQ(polls, 3U);

    // The old description was saved before the change; a second offer reuses every upload.
    EXPECT_TRUE(wired.sender->hasPrevious("101"));
    const SendReport second = wired.sender->send(project, GeneratorSettings(), "102", false);
    ASSERT_EQ(second.outcome, SendOutcome::Sent) << ::testing::PrintToString(second.lines);
    EXPECT_EQ(wired.state()["uploads"].size(), 4U);
    Sender anotherRun(wired.run, wired.client.get(), Environment::Production);
    ASSERT_EQ(anotherRun.send(project, GeneratorSettings(), "102", false).outcome,
              SendOutcome::Sent);
    EXPECT_EQ(wired.state()["uploads"].size(), 4U);
    EXPECT_EQ(recentOffers(wired.run).front().id, "102");
    EXPECT_EQ(recentOffers(wired.run).at(1).name, "Rower");

    // "Przywróć poprzedni opis" puts the old text back and keeps the gallery as it is now.
    const SendReport restored = wired.sender->restorePrevious("101");
    ASSERT_EQ(restored.outcome, SendOutcome::Sent) << ::testing::PrintToString(restored.lines);
    const json last = wired.state()["patches"]["101"].back();
    EXPECT_EQ(last["description"]["sections"][0]["items"][0]["content"], "<p>Stary opis</p>");
    EXPECT_EQ(last["images"], images);
}

TEST(AllegroSend, DryRunNeedsNoNetworkAndNamesThePicturesToUpload) {
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty).empty());
    // The client is null, so any attempt to use the network in a dry run would have nothing to
    // call.
    Sender sender(run, nullptr, Environment::Production);
    const std::string linked = "http://sklep.example.invalid/rama.jpg";
    const SendReport report = sender.send(projectWith("Opis" + img(linked) + img(AllegroPicture)),
                                          GeneratorSettings(), "5", true);
    ASSERT_EQ(report.outcome, SendOutcome::DryRun);
    // Just the linked picture is listed, as the other one is on Allegro already. The body below
    // still shows the link's present address, because nothing has been uploaded that could replace
    // it.
    EXPECT_EQ(report.uploads, std::vector<std::string>{linked});
    const json body = json::parse(report.body);
    EXPECT_EQ(body["images"], json::array({linked, AllegroPicture}));
    // A dry run leaves no trace: without the folder there can be no saved description, no upload
    // record and no list of recent offers.
    EXPECT_FALSE(std::filesystem::exists(dir / "allegro"));
}

// Each refusal that must stop the send before anything changes on the offer.
TEST(AllegroSend, WhatAllegroWouldRefuseStopsBeforeAnyUploadOrChange) {
    std::vector<std::string> fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen.push_back("https://a.allegroimg.com/original/00/g" + std::to_string(i) + ".jpg");
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += img("https://sklep.example.invalid/" + std::to_string(i) + ".jpg");
    const struct {
        const char* name;
        std::string description;
        SendOutcome outcome;
        std::string line;
        std::size_t uploads;
        std::string file = {}; // the bytes of the local picture "{file}"
    } cases[] = {
        {"gallery and description over 16",
         img("https://sklep.example.invalid/a.jpg") + img("https://sklep.example.invalid/b.jpg") +
             img("https://sklep.example.invalid/c.jpg"),
         SendOutcome::OverLimits, "najwyżej 16", 0},
        {"description alone over 16", seventeen, SendOutcome::OverLimits, "zdjęcia: 17", 0},
        {"relative picture", img("zdjecia/rower.jpg"), SendOutcome::Invalid, "zdjecia/rower.jpg",
         0},
        {"picture refused by Allegro",
         img("https://sklep.example.invalid/ok.jpg") +
             img("https://sklep.example.invalid/odrzuc.jpg"),
         SendOutcome::PictureRefused, "Zdjęcie jest za małe", 1},
        // Local pictures are read before anything is uploaded, the link before them included.
        {"a local file that is no picture", img("{file}"), SendOutcome::BadPicture,
         "JPEG, PNG i WebP", 0, "to nie jest zdjęcie"},
        {"JPEG's first bytes and text", img("https://sklep.example.invalid/ok.jpg") + img("{file}"),
         SendOutcome::BadPicture, "ucięty", 0, "\xFF\xD8\xFF\nlinia 1\nlinia 2\n"},
        {"a PNG cut short", img("{file}"), SendOutcome::BadPicture, "ucięty", 0,
         pngBytes().substr(0, 45)},
        {"a WebP shorter than its RIFF length", img("{file}"), SendOutcome::BadPicture, "ucięty", 0,
         std::string("RIFF\x40\0\0\0WEBPVP8L", 16) + std::string(20, '\0')},
        {"a picture too small for Allegro", img("{file}"), SendOutcome::BadPicture,
         "400 × 300 px, a Allegro chce co najmniej 500 px", 0, pngBytes(400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wired wired(signedInConfig({{"7", {{"images", fourteen}}}}));
        wired.signIn();
        std::string description = c.description;
        if (const auto at = description.find("{file}"); at != std::string::npos) {
            writeBytes(wired.dir / "zdjęcie.jpg", c.file);
            description.replace(at, 6, utf8FromPath(wired.dir / "zdjęcie.jpg"));
        }
        const SendReport report =
            wired.sender->send(projectWith("Opis" + description), GeneratorSettings(), "7", false);
        EXPECT_EQ(report.outcome, c.outcome);
        std::string lines;
        for (const std::string& line : report.lines)
            lines += line + "\n";
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        const json state = wired.state();
        EXPECT_EQ(state["uploads"].size(), c.uploads);
        EXPECT_FALSE(state["patches"].contains("7"));
        EXPECT_EQ(state["violations"], json::array());
        EXPECT_FALSE(wired.sender->hasPrevious("7"));
    }
}

#ifdef TARGOMAT_TEST_PICTURES
// A seller's phone photo reaches Allegro as the picture step made it: the loopback server reads
// the bytes it got (upright size, no metadata) and they are exactly the prepared ones.
TEST(AllegroSendPictures, PhonePhotosGoUprightSmallAndWithoutTheirLocation) {
    Wired wired(signedInConfig({{"8", json::object()}, {"9", json::object()}}));
    wired.signIn();
    const std::string photo = testpictures::phonePhoto(3000, 2000, 6, 0xE01010, 0x1010E0);
    const std::string drawing = pngBytes();
    writeBytes(wired.dir / "IMG_2041.jpg", photo);
    writeBytes(wired.dir / "rysunek.png", drawing);
    const std::string photoPath = utf8FromPath(wired.dir / "IMG_2041.jpg");
    const std::string drawingPath = utf8FromPath(wired.dir / "rysunek.png");
    const std::string linked = "https://sklep.example.invalid/ai.jpg";
    wired.sender->pictures().setAiPictures({drawingPath, linked});
    const AuctionProject project = projectWith("Opis" + img(photoPath) + "Rysunek" +
                                               img("file://" + drawingPath) + img(linked));

    const SendReport sent = wired.sender->send(project, GeneratorSettings(), "8", false);
    ASSERT_EQ(sent.outcome, SendOutcome::Sent) << ::testing::PrintToString(sent.lines);
    json state = wired.state();
    EXPECT_EQ(state["violations"], json::array());
    const json& uploads = state["uploads"];
    ASSERT_EQ(uploads.size(), 3U);
    EXPECT_EQ(uploads[0]["type"], "image/jpeg");
    EXPECT_EQ(uploads[0]["width"], 1707);
    EXPECT_EQ(uploads[0]["height"], 2560);
    EXPECT_EQ(uploads[0]["metadata"], json::array());
    EXPECT_EQ(uploads[0]["ai"], false);
    const pictures::Prepared expected = pictures::preparePicture(photo, allegroPictureLimits());
    EXPECT_EQ(uploads[0]["sha256"], sha256Hex(expected.bytes));
    EXPECT_EQ(uploads[1]["type"], "image/png");
    EXPECT_EQ(uploads[1]["ai"], true);
    EXPECT_EQ(uploads[2]["url"], linked);
    EXPECT_EQ(uploads[2]["ai"], true);
    EXPECT_EQ(sent.pictures.at(0),
              "IMG_2041.jpg 2000×3000, " + pictures::sizeText(photo.size()) + " → 1707×2560, " +
                  pictures::sizeText(expected.bytes.size()) + ", lokalizacja usunięta");
    // The form and the seller's file stay as they were.
    std::string onDisk;
    ASSERT_TRUE(readWholeFile(wired.dir / "IMG_2041.jpg", onDisk));
    EXPECT_EQ(onDisk, photo);

    // Known by content: the same photo under another name is not uploaded again; a changed one
    // is, and so is one ticked as made by AI after it was uploaded without the mark.
    std::filesystem::rename(wired.dir / "IMG_2041.jpg", wired.dir / "kopia.jpg");
    writeBytes(wired.dir / "rysunek.png", testpictures::encode(600, 400, "png", 1, 2, 100));
    const AuctionProject again = projectWith("Opis" + img(utf8FromPath(wired.dir / "kopia.jpg")) +
                                             "Rysunek" + img(drawingPath) + img(linked));
    Sender nextRun(wired.run, wired.client.get(), Environment::Production);
    nextRun.pictures().setAiPictures({drawingPath, linked});
    ASSERT_EQ(nextRun.send(again, GeneratorSettings(), "9", false).outcome, SendOutcome::Sent);
    state = wired.state();
    ASSERT_EQ(state["uploads"].size(), 4U); // only the changed drawing
    EXPECT_EQ(state["uploads"][3]["type"], "image/png");
    Sender thirdRun(wired.run, wired.client.get(), Environment::Production);
    thirdRun.pictures().setAiPictures({drawingPath, linked, utf8FromPath(wired.dir / "kopia.jpg")});
    ASSERT_EQ(thirdRun.send(again, GeneratorSettings(), "9", false).outcome, SendOutcome::Sent);
    state = wired.state();
    ASSERT_EQ(state["uploads"].size(), 5U); // the photo, now with the mark
    EXPECT_EQ(state["uploads"][4]["ai"], true);
    EXPECT_EQ(state["uploads"][4]["sha256"], sha256Hex(expected.bytes));
}

// Every picture the step refuses is named, with its figures, before anything is uploaded.
TEST(AllegroSendPictures, TooSmallOrBrokenPicturesStopTheSendBeforeAnyUpload) {
    Wired wired(signedInConfig({{"8", json::object()}}));
    wired.signIn();
    const std::string whole = testpictures::encode(800, 600, "jpeg", 0xE01010, 0x1010E0);
    writeBytes(wired.dir / "maly.jpg", testpictures::encode(300, 200, "jpeg", 1, 2));
    writeBytes(wired.dir / "uciety.jpg", whole.substr(0, whole.size() / 2));
    // Whole to the header check (its size and end marker are there), broken inside: only the
    // decode finds it.
    writeBytes(wired.dir / "popsuty.jpg", whole.substr(0, whole.size() / 2) + "\xFF\xD9");
    writeBytes(wired.dir / "dobry.jpg", whole);
    const AuctionProject project = projectWith(
        "Opis" + img("https://sklep.example.invalid/a.jpg") +
        img(utf8FromPath(wired.dir / "dobry.jpg")) + "Dalej" +
        img(utf8FromPath(wired.dir / "maly.jpg")) + img(utf8FromPath(wired.dir / "uciety.jpg")) +
        "Jeszcze" + img(utf8FromPath(wired.dir / "popsuty.jpg")));
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "send");
        const SendReport report = wired.sender->send(project, GeneratorSettings(), "8", dryRun);
        EXPECT_EQ(report.outcome, SendOutcome::BadPicture);
        EXPECT_EQ(exitStatusOf(report.outcome), 3);
        std::string lines;
        for (const std::string& line : report.lines)
            lines += line + "\n";
        EXPECT_NE(lines.find("maly.jpg\": zdjęcie ma 300 × 200 px, a Allegro chce co najmniej "
                             "500 px na dłuższym boku.\n"),
                  std::string::npos)
            << lines;
        EXPECT_NE(lines.find("uciety.jpg\": plik jest ucięty"), std::string::npos) << lines;
        EXPECT_NE(lines.find("popsuty.jpg\": zdjęcie jest ucięte albo uszkodzone"),
                  std::string::npos)
            << lines;
        EXPECT_NE(lines.find("Nic nie wysłano."), std::string::npos);
    }
    const json state = wired.state();
    EXPECT_EQ(state["uploads"].size(), 0U);
    EXPECT_FALSE(state["patches"].contains("8"));
    EXPECT_FALSE(wired.sender->hasPrevious("8"));
}
#endif

TEST(AllegroSend, A422IsExplainedErrorByErrorWithSectionAndBox) {
    json config = signedInConfig({{"9", {{"patch", {"422"}}}}});
    config["errors422"] = {
        {{"code", "VALIDATION_ERROR"},
         {"path", "description.sections[1].items[0].content"},
         {"message", "Text too long"},
         {"userMessage", "Tekst jest za długi."}},
        {{"code", "VALIDATION_ERROR"},
         {"path", "description.sections[0].items[0].content"},
         {"userMessage", "Niedozwolony znacznik."}},
        {{"code", "VALIDATION_ERROR"}, {"path", "images[0]"}, {"message", "Bad image"}},
    };
    Wired wired(config);
    wired.signIn();
    AuctionProject project = projectWith("Pierwszy akapit" + img(AllegroPicture) + "Drugi");
    project.descriptionHeader = utf8ToCp1250("Opis");
    const SendReport report = wired.sender->send(project, GeneratorSettings(), "9", false);
    EXPECT_EQ(report.outcome, SendOutcome::Refused);
    EXPECT_EQ(exitStatusOf(report.outcome), 5);
    ASSERT_GE(report.lines.size(), 4U);
    const std::vector<std::string> tail(report.lines.end() - 3, report.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "sekcja 2, element 1 (Opis sprzedawanego przedmiotu): Tekst jest za długi.",
                        "sekcja 1, element 1 (Nagłówek główny, Nagłówek tabeli z  opisiem, Opis "
                        "sprzedawanego przedmiotu): Niedozwolony znacznik.",
                        "images[0]: Bad image"}));
    EXPECT_NE(report.lines[report.lines.size() - 4].find("Trace-Id: trace-"), std::string::npos);
    // The conversion's notes come before the refusal, which the window shows first.
    EXPECT_GT(report.notes, 0U);
    EXPECT_EQ(report.lines.size() - report.notes, 4U);
    // The description was saved before the refused change all the same.
    EXPECT_TRUE(wired.sender->hasPrevious("9"));
}

TEST(AllegroSend, A429WaitsItsRetryAfterOrAMinuteAndGivesUpAfterTheRetries) {
    // One 429 is followed by success. With the server's hint the client waits those 7 seconds,
    // without it a full minute, and the recorded waits must hold that single entry.
    for (const bool withRetryAfter : {true, false}) {
        SCOPED_TRACE(withRetryAfter);
        json config = signedInConfig({{"3", {{"patch", {"429"}}}}});
        if (withRetryAfter)
            config["retryAfter"] = 7;
        Wired wired(config);
        wired.signIn();
        const SendReport report =
            wired.sender->send(projectWith("Opis"), GeneratorSettings(), "3", false);
        EXPECT_EQ(report.outcome, SendOutcome::Sent) << ::testing::PrintToString(report.lines);
        EXPECT_EQ(wired.waiter.waits,
                  std::vector<std::chrono::milliseconds>{
                      withRetryAfter ? std::chrono::seconds(7) : std::chrono::seconds(60)});
        // Two tries: the one answered with 429 and the one that went through.
        EXPECT_EQ(wired.state()["patchCount"]["3"], 2);
    }
    // Five refusals are scripted, one more than the client may use up, so it is the client's own
    // limit that ends the attempts and not the end of the script.
    Wired wired(signedInConfig({{"3", {{"patch", {"429", "429", "429", "429", "429"}}}}}));
    wired.signIn();
    const SendReport report =
        wired.sender->send(projectWith("Opis"), GeneratorSettings(), "3", false);
    EXPECT_EQ(report.outcome, SendOutcome::Network);
    EXPECT_EQ(wired.state()["patchCount"]["3"], 4); // the first try and three retries
}

TEST(AllegroSend, ADroppedConnectionOrASlowAnswerSaysWhatFailedAndChangesNothing) {
    const struct {
        const char* mode;
        const char* words;
    } cases[] = {{"drop", "połączenie zostało przerwane"},
                 {"slow", "nie odpowiedział w wyznaczonym czasie"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        json config = signedInConfig(
            {{"4",
              {{"patch", {c.mode}},
               {"description",
                {{"sections",
                  {{{"items", {{{"type", "TEXT"}, {"content", "<p>Stary</p>"}}}}}}}}}}}});
        // The server answers after 6 seconds while the limit below is 2, so the slow case has to
        // run into the timeout.
        config["slowSeconds"] = 6;
        Limits limits;
        limits.requestTimeout = std::chrono::milliseconds(2000);
        Wired wired(config, limits);
        wired.signIn();
        const SendReport report =
            wired.sender->send(projectWith("Nowy opis"), GeneratorSettings(), "4", false);
        EXPECT_EQ(report.outcome, SendOutcome::Network);
        EXPECT_EQ(exitStatusOf(report.outcome), 6);
        ASSERT_FALSE(report.lines.empty());
        EXPECT_NE(report.lines.back().find(c.words), std::string::npos) << report.lines.back();
        // One try only: a 429 is repeated, but a change whose answer got lost is not sent again.
        EXPECT_EQ(wired.state()["patchCount"]["4"], 1);
    }
}

TEST(AllegroSend, ACancelFromAnotherThreadEndsARequestInFlight) {
    json config = signedInConfig({{"8", {{"patch", {"slow"}}}}});
    // The answer would take 20 seconds. The bound of 15 checked at the end lies below that, so the
    // test cannot pass by simply waiting for it.
    config["slowSeconds"] = 20;
    Wired wired(config);
    wired.signIn();
    CancelFlag cancel;
    // Waits until the server has counted the change, so the cancel meets a request under way and
    // not one still being prepared. state() makes its own transport for each call, so this thread
    // does not touch the one in use by the sender.
    std::thread canceller([&] {
        // Once the change is on its way, the user presses "Anuluj".
        while (!wired.state()["patchCount"].contains("8"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancel.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    const SendReport report =
        wired.sender->send(projectWith("Opis"), GeneratorSettings(), "8", false, {}, &cancel);
    // The join has to come before cancel and wired go out of scope, since the thread uses both by
    // reference; destroying a thread that is still joinable would also end the program.
    canceller.join();
    EXPECT_EQ(report.outcome, SendOutcome::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

TEST(AllegroSend, ErrorPathsOutsideTheDescriptionAreNamedAsAllegroWroteThem) {
    const std::vector<std::vector<std::string>> boxes = {{"Nagłówek główny"}, {"Opis", "Opis"}};
    EXPECT_EQ(describeErrors({{"E", "m", "description.sections[1].items[1].url", ""},
                              {"E", "m", "description.sections[4]", "Za dużo"},
                              {"E", "", "", "Oferta zablokowana"},
                              // Numbers no description reaches, past 2^64 too: named as written.
                              {"E", "", "description.sections[99999999999999999999999]", "a"},
                              {"E", "", "description.sections[1].items[18446744073709551617]", "b"},
                              {"E", "", "description.sections[0].items[7]", "c"}},
                             boxes),
              (std::vector<std::string>{"sekcja 2, element 2 (Opis): m", "sekcja 5: Za dużo",
                                        "oferta: Oferta zablokowana",
                                        "description.sections[99999999999999999999999]: a",
                                        "description.sections[1].items[18446744073709551617]: b",
                                        "description.sections[0].items[7]: c"}));
    // A path as long as a server likes is read in one pass.
    const std::string endless = "description.sections[" + std::string(1000000, '9') + "]";
    EXPECT_EQ(describeErrors({{"E", "", endless, "d"}}, boxes),
              std::vector<std::string>{endless + ": d"});
}

// The answer to the offer's GET must be the offer: anything else stops the send before any
// upload, change or saved description, since the PATCH would replace the gallery with what it
// carries and "restore" would have nothing to put back.
TEST(AllegroSend, AnAnswerThatIsNotTheOfferStopsTheSendBeforeAnything) {
    const struct {
        const char* mode;
        std::string line;
    } cases[] = {
        {"html", "odpowiedź Allegro nie jest opisem oferty. (Trace-Id: trace-"},
        {"noImages", "brak zdjęć oferty. (Trace-Id: trace-"},
        {"noDescription", "brak opisu oferty. (Trace-Id: trace-"},
        {"huge", "odpowiedź serwera przekracza 16 MiB; przerwano ją. (Trace-Id: trace-"},
        {"bomb", "odpowiedź serwera przekracza 16 MiB; przerwano ją."},
        {"redirect", "nieoczekiwana odpowiedź (HTTP 302)."},
        {"deep", "odpowiedź Allegro nie jest opisem oferty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Wired wired(signedInConfig({{"8", {{"images", {GalleryPicture}}, {"get", {c.mode}}}}}));
        wired.signIn();
        writeBytes(wired.dir / "a.png", pngBytes());
        const SendReport report =
            wired.sender->send(projectWith("Opis" + img("https://sklep.example.invalid/a.jpg") +
                                           img(utf8FromPath(wired.dir / "a.png"))),
                               GeneratorSettings(), "8", false);
        EXPECT_EQ(report.outcome, SendOutcome::Unreadable);
        EXPECT_EQ(exitStatusOf(report.outcome), 6);
        ASSERT_FALSE(report.lines.empty());
        EXPECT_NE(report.lines.back().find("Nie można odczytać oferty 8: "), std::string::npos)
            << report.lines.back();
        EXPECT_NE(report.lines.back().find(c.line), std::string::npos) << report.lines.back();
        const json state = wired.state();
        EXPECT_EQ(state["uploads"].size(), 0U);
        EXPECT_FALSE(state["patches"].contains("8"));
        EXPECT_EQ(state["violations"], json::array());
        EXPECT_FALSE(wired.sender->hasPrevious("8"));
    }
}

// "Przywróć poprzedni opis" never blanks an offer with a saved file that holds no sections.
TEST(AllegroSend, ARestoreWithoutSectionsIsRefused) {
    Wired wired(signedInConfig({{"8", json::object()}}));
    wired.signIn();
    for (const char* saved : {R"({"description":{"sections":[]},"images":[]})",
                              R"({"description":{},"images":[]})", R"({"description":null})"}) {
        ASSERT_TRUE(wired.run.saveAllegroFile("poprzednie/production-8.json", saved).ok());
        const SendReport restored = wired.sender->restorePrevious("8");
        EXPECT_EQ(restored.outcome, SendOutcome::FileFailure) << saved;
        EXPECT_NE(::testing::PrintToString(restored.lines).find("nie ma żadnej sekcji"),
                  std::string::npos);
    }
    EXPECT_FALSE(wired.state()["patches"].contains("8"));
}

// An upload's answer pointing off the picture host is neither put on the offer nor remembered.
TEST(AllegroSend, AnUploadAnsweredOnAnotherHostIsAnErrorNamingThePicture) {
    json config = signedInConfig({{"8", json::object()}});
    config["pictureHost"] = "evil.example.com";
    Wired wired(config);
    wired.signIn();
    const std::string picture = "https://sklep.example.invalid/rower.jpg";
    const SendReport report =
        wired.sender->send(projectWith("Opis" + img(picture)), GeneratorSettings(), "8", false);
    EXPECT_EQ(report.outcome, SendOutcome::Unreadable);
    EXPECT_NE(::testing::PrintToString(report.lines)
                  .find("Zdjęcie \"" + picture +
                        "\": Allegro podało adres wgranego zdjęcia spoza serwera zdjęć "
                        "https://a.allegroimg.com/."),
              std::string::npos)
        << ::testing::PrintToString(report.lines);
    EXPECT_FALSE(wired.state()["patches"].contains("8"));
    std::string remembered;
    (void)wired.run.readAllegroFile("zdjecia.tsv", remembered);
    EXPECT_EQ(remembered.find("evil"), std::string::npos) << remembered;
}

// The sandbox's pictures live on its own host: they are kept, and a production picture is
// uploaded by link like any other; the remembered addresses are the sandbox's own.
TEST(AllegroSend, TheSandboxHasItsOwnPictureHost) {
    json config = signedInConfig({{"8", json::object()}});
    config["pictureHost"] = "a.allegroimg.allegrosandbox.pl";
    Wired wired(config, {}, Environment::Sandbox);
    wired.signIn();
    const std::string sandboxPicture = "https://a.allegroimg.allegrosandbox.pl/original/1/a.jpg";
    const SendReport report =
        wired.sender->send(projectWith("Opis" + img(sandboxPicture) + img(AllegroPicture)),
                           GeneratorSettings(), "8", false);
    ASSERT_EQ(report.outcome, SendOutcome::Sent) << ::testing::PrintToString(report.lines);
    EXPECT_EQ(report.offerPage, "https://allegro.pl.allegrosandbox.pl/oferta/8");
    const json state = wired.state();
    ASSERT_EQ(state["uploads"].size(), 1U);
    EXPECT_EQ(state["uploads"][0]["url"], AllegroPicture);
    for (const json& image : state["patches"]["8"][0]["images"])
        EXPECT_TRUE(image.get<std::string>().starts_with(
            "https://a.allegroimg.allegrosandbox.pl/original/"))
            << image;
    EXPECT_TRUE(std::filesystem::exists(wired.run.allegroFile("zdjecia-sandbox.tsv")));
    EXPECT_FALSE(std::filesystem::exists(wired.run.allegroFile("zdjecia.tsv")));
}

// After a 202 the operation is followed for up to two hours, its progress shown by the minute, and
// then the offer is read: only an offer without validation errors counts as sent.
TEST(AllegroSend, A202IsFollowedToItsEndAndTheOfferIsCheckedAfterwards) {
    const struct {
        const char* name;
        int polls;            // 202s of the operation before it ends
        const char* afterGet; // how the offer reads once the operation ended
        SendOutcome outcome;
        std::string line;
        std::string lastStep;
    } cases[] = {
        {"done after half an hour", 90, "ok", SendOutcome::Sent, "",
         "Allegro jeszcze przetwarza zmianę (30 min)"},
        {"done with validation errors", 3, "validation", SendOutcome::Refused,
         "sekcja 1, element 1 (Nagłówek główny, Nagłówek tabeli z  opisiem, Opis sprzedawanego "
         "przedmiotu): Opis zawiera dane kontaktowe.",
         "Allegro jeszcze przetwarza zmianę (1 min)"},
        {"not done in two hours", 1000, "ok", SendOutcome::Network, "w wyznaczonym czasie",
         "Allegro jeszcze przetwarza zmianę (119 min)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json config = signedInConfig({{"8", {{"patch", {"202"}}, {"get", {"ok", c.afterGet}}}}});
        config["operationPolls"] = c.polls;
        config["operationRetryAfter"] = 20; // three polls a minute, one line a minute
        config["validationErrors"] =
            json::array({{{"path", "description.sections[0].items[0].content"},
                          {"userMessage", "Opis zawiera dane kontaktowe."}}});
        Wired wired(config);
        wired.signIn();
        std::vector<std::string> steps;
        const SendReport report = wired.sender->send(
            projectWith("Opis"), GeneratorSettings(), "8", false, [&steps](const Progress& step) {
                if (step.step == Progress::Step::Processing)
                    steps.push_back(step.text);
            });
        EXPECT_EQ(report.outcome, c.outcome) << ::testing::PrintToString(report.lines);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), "Allegro jeszcze przetwarza zmianę (0 min)");
        EXPECT_EQ(steps.back(), c.lastStep);
        EXPECT_EQ(std::set<std::string>(steps.begin(), steps.end()).size(), steps.size());
        EXPECT_NE(::testing::PrintToString(report.lines).find(c.line), std::string::npos)
            << ::testing::PrintToString(report.lines);
        EXPECT_EQ(wired.state()["violations"], json::array());
    }
}

TEST(AllegroSend, ACancelWhileAllegroProcessesEndsTheWait) {
    json config = signedInConfig({{"8", {{"patch", {"202"}}}}});
    config["operationPolls"] = 1000;
    config["operationRetryAfter"] = 60;
    Wired wired(config);
    wired.signIn();
    CancelFlag cancel;
    const SendReport report = wired.sender->send(
        projectWith("Opis"), GeneratorSettings(), "8", false,
        [&cancel](const Progress& step) {
            if (step.step == Progress::Step::Processing && step.done >= 3)
                cancel.cancel();
        },
        &cancel);
    EXPECT_EQ(report.outcome, SendOutcome::Cancelled);
    EXPECT_NE(::testing::PrintToString(report.lines).find("Allegro mogło już zmienić ofertę"),
              std::string::npos);
    EXPECT_LE(wired.waiter.waits.size(), 5U);
}

// The operation of a 202 is asked after on the API host only: scheme, host and port compared, so
// neither another port nor a user part leads the token elsewhere; the spelling of the host does
// not matter.
TEST(AllegroSend, A202sOperationStaysOnTheApiHost) {
    const struct {
        const char* name;
        std::string base; // "{port}" stands for the server's port
        bool followed;
    } cases[] = {
        {"the API host", "", true},
        {"the API host in capitals", "HTTP://127.0.0.1:{port}", true},
        {"another port", "http://127.0.0.1:{other}", false},
        {"a user part", "http://127.0.0.1:{port}@127.0.0.2:{port}", false},
        {"another scheme", "https://127.0.0.1:{port}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AllegroTestServer probe(json::object()); // its port is surely not the server's
        json config = signedInConfig({{"8", {{"patch", {"202"}}}}});
        config["operationPolls"] = 0;
        Wired wired(std::move(config));
        const std::string port = wired.server.base().substr(wired.server.base().rfind(':') + 1);
        const std::string other = probe.base().substr(probe.base().rfind(':') + 1);
        std::string base = c.base;
        for (std::size_t at; (at = base.find("{port}")) != std::string::npos;)
            base.replace(at, 6, port);
        for (std::size_t at; (at = base.find("{other}")) != std::string::npos;)
            base.replace(at, 7, other);
        wired.server.configure({{"operationBase", base}});
        wired.signIn();
        const SendReport report =
            wired.sender->send(projectWith("Opis"), GeneratorSettings(), "8", false);
        EXPECT_EQ(report.outcome, c.followed ? SendOutcome::Sent : SendOutcome::Network)
            << ::testing::PrintToString(report.lines);
        const json state = wired.state();
        std::size_t polls = 0;
        for (const json& request : state["requests"])
            polls += request["path"].get<std::string>().find("/operations/") != std::string::npos;
        EXPECT_EQ(polls, c.followed ? 1U : 0U);
        EXPECT_EQ(probe.state()["requests"].size(), 1U); // its own state only
    }
}

// A seller's own picture that looks like a placeholder of a picture still to upload stays as it
// is, and the picture to upload gets its own address.
TEST(AllegroSend, APictureLikeAPlaceholderIsTheSellersOwn) {
    Wired wired(signedInConfig({{"8", json::object()}}));
    wired.signIn();
    const std::string lookalike =
        "https://a.allegroimg.com/original/000000/" + std::string(32, '0');
    const std::string linked = "https://sklep.example.invalid/rower.jpg";
    const SendReport report = wired.sender->send(projectWith(img(lookalike) + img(linked)),
                                                 GeneratorSettings(), "8", false);
    ASSERT_EQ(report.outcome, SendOutcome::Sent) << ::testing::PrintToString(report.lines);
    const json state = wired.state();
    ASSERT_EQ(state["uploads"].size(), 1U);
    EXPECT_EQ(state["patches"]["8"][0]["images"],
              json::array({lookalike, state["uploads"][0]["location"]}));
}

// Allegro's sentence ends with its own full stop, which the program does not double; a text
// without one gets one.
TEST(AllegroSend, AllegrosOwnSentenceKeepsOneFullStop) {
    for (const char* said : {"Nie znaleziono oferty.", "Nie znaleziono oferty"}) {
        json config = signedInConfig({{"9", json::object()}});
        config["userMessages"] = {{"NOT_FOUND", said}};
        Wired wired(config);
        wired.signIn();
        const SendReport report =
            wired.sender->send(projectWith("Opis"), GeneratorSettings(), "404", false);
        ASSERT_FALSE(report.lines.empty());
        const std::string& line = report.lines.back();
        EXPECT_NE(line.find("Nie znaleziono oferty. (Trace-Id: trace-"), std::string::npos) << line;
        EXPECT_EQ(line.find(".."), std::string::npos) << line;
    }
}

TEST(AllegroOffers, TheSellersOffersAreFoundByNameAPageAtATime) {
    Wired wired(signedInConfig({{"11", {{"name", "Rower górski"}, {"images", {GalleryPicture}}}},
                                {"12", {{"name", "Rower miejski"}}},
                                {"13", {{"name", "Kask"}}}}));
    wired.signIn();
    ApiResultOf<OfferList> page = wired.client->offers("rower", 1, 0);
    ASSERT_TRUE(page.ok());
    const std::vector<OfferSummary>& found = page.value.offers;
    EXPECT_EQ(page.value.totalCount, 2U);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].id, "11");
    EXPECT_EQ(found[0].name, "Rower górski");
    EXPECT_EQ(found[0].firstPicture, GalleryPicture);
    page = wired.client->offers("rower", 1, 1);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(found.at(0).id, "12");
    EXPECT_TRUE(found[0].firstPicture.empty());
    EXPECT_EQ(wired.state()["violations"], json::array());
}

TEST(AllegroHttp, RetryAfterInSecondsOrAsADate) {
    const auto after = [](const std::string& value) {
        HttpResponse response;
        // The name is given in lower case, the form in which retryAfter has to find it.
        response.headers = {{"retry-after", value}};
        return retryAfter(response);
    };
    EXPECT_EQ(after("7"), std::chrono::seconds(7));
    // A date that has passed means no wait at all, and not a negative one.
    EXPECT_EQ(after("Thu, 01 Jan 1970 00:00:00 GMT"), std::chrono::seconds(0));
    // A value that is neither a number nor a date gives no result, which leaves the length of the
    // wait to the caller.
    EXPECT_EQ(after("soon"), std::nullopt);
    std::tm utc{};
    const std::time_t later = std::time(nullptr) + 120;
    gmtime_r(&later, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    const std::optional<std::chrono::seconds> wait = after(date);
    ASSERT_TRUE(wait.has_value());
    // Whole seconds may tick by between making the date and reading it, so a result slightly under
    // 120 is accepted, but none above it.
    EXPECT_GE(wait->count(), 118);
    EXPECT_LE(wait->count(), 120);
}

TEST(AllegroPictures, SourcesPerEnvironmentAndLocalPaths) {
    constexpr Environment P = Environment::Production;
    constexpr Environment S = Environment::Sandbox;
    const struct {
        std::string address;
        Environment environment;
        PictureSource source;
    } cases[] = {
        {AllegroPicture, P, PictureSource::Allegro},
        {"HTTPS://A.ALLEGROIMG.COM./x.jpg", P, PictureSource::Allegro},
        // The picture host is the host, not a text somewhere in the address.
        {"https://example.invalid/x.jpg?.allegroimg.com/", P, PictureSource::Link},
        {"https://a.allegroimg.com@example.invalid/x.jpg", P, PictureSource::Link},
        {"https://a.allegroimg.com:8443/x.jpg", P, PictureSource::Link},
        {"https://a.allegroimg.com.example.invalid/x.jpg", P, PictureSource::Link},
        {"http://a.allegroimg.com/x.jpg", P, PictureSource::Link},
        // Each environment has its own: the sandbox's pictures are not production's.
        {"https://a.allegroimg.allegrosandbox.pl/original/1/x.jpg", S, PictureSource::Allegro},
        {"https://a.allegroimg.allegrosandbox.pl/original/1/x.jpg", P, PictureSource::Link},
        {AllegroPicture, S, PictureSource::Link},
        {"/home/sprzedawca/x.jpg", P, PictureSource::File},
        {"file:///home/x.jpg", S, PictureSource::File},
        {"C:\\Zdjęcia\\x.jpg", P, PictureSource::File},
        {"x.jpg", P, PictureSource::Unusable},
        {"data:image/png;base64,AAAA", P, PictureSource::Unusable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureSource(c.address, c.environment), c.source) << c.address;
        // A thumbnail of the offer list is fetched from the picture host only, and bounded.
        const std::optional<HttpRequest> thumbnail = thumbnailRequest(c.address, c.environment);
        EXPECT_EQ(thumbnail.has_value(), c.source == PictureSource::Allegro) << c.address;
        if (thumbnail) {
            EXPECT_EQ(thumbnail->maxAnswer, MaxThumbnail);
        }
    }
    EXPECT_EQ(localPicturePath("file:///home/moje%20zdj%C4%99cia/x.jpg"),
              "/home/moje zdjęcia/x.jpg");
    EXPECT_EQ(localPicturePath("file://localhost/tmp/x.jpg"), "/tmp/x.jpg");
    EXPECT_EQ(localPicturePath("file:///C:/x.jpg"), "C:/x.jpg");
}

} // namespace

#endif
