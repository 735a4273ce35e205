// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Allegro client wired to the loopback stand-in for Allegro, with a run of its own, and the
// small projects and picture files the tests of the send use.

#include "allegroapi/ApiClient.h"
#include "allegroapi/Environment.h"
#include "allegroapi/SecretStore.h"
#include "allegroapi/Send.h"
#include "allegroapi/SignIn.h"
#include "model/AuctionProject.h"
#include "model/Cp1250.h"
#include "storage/RunState.h"

#include "test_allegro_server.h"
#ifdef TARGOMAT_TEST_PICTURES
#include "core/test_pictures_support.h"
#endif
#include "test_storage_support.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace targomat::testing {

using json = nlohmann::json;
using namespace targomat::allegroapi;

inline const std::string GalleryPicture = "https://a.allegroimg.com/original/11aa01/galeria.jpg";
inline const std::string AllegroPicture = "https://a.allegroimg.com/original/22bb02/rower.jpg";

// Answers every wait at once, remembers how long it was asked to wait and moves its clock on by
// as much, so hours of waiting pass at once.
class RecordingWaiter final : public Waiter {
public:
    bool wait(std::chrono::milliseconds duration, const CancelFlag* cancel) override {
        waits.push_back(duration);
        clock += duration;
        return cancel == nullptr || !cancel->cancelled();
    }
    std::chrono::steady_clock::time_point now() const override { return clock; }
    std::vector<std::chrono::milliseconds> waits;
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();
};

// A run of its own, a file secret store, and the client wired to the test server.
struct Wired {
    AllegroTestServer server;
    TemporaryDirectory dir;
    RunState run;
    std::unique_ptr<SecretStore> store;
    std::unique_ptr<Account> account;
    std::unique_ptr<Transport> transport = makeCurlTransport();
    Hosts hosts;
    std::unique_ptr<Session> session;
    RecordingWaiter waiter;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<Sender> sender;

    explicit Wired(json config, Limits limits = {},
                   Environment environment = Environment::Production)
        : server(std::move(config)) {
        EXPECT_TRUE(server.running());
        EXPECT_TRUE(run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty).empty());
        store = openFileSecretStore(run);
        account = std::make_unique<Account>(*store, environment);
        hosts = {server.base(), server.base(), server.base()};
        session = std::make_unique<Session>(*transport, hosts, *account);
        client = std::make_unique<ApiClient>(*transport, *session, waiter, limits);
        sender = std::make_unique<Sender>(run, client.get(), environment);
    }
    // As after a sign-in: the application and the pair the server knows as "A0"/"R0".
    void signIn() {
        ASSERT_TRUE(account->saveApplication({"test-client", "test-secret-value"}).ok());
        ASSERT_TRUE(account->saveTokens({"A0", "R0", std::time(nullptr) + 3600, ""}).ok());
    }
    json state() const { return server.state(); }
};

inline json signedInConfig(json offers) {
    return {{"tokens", {{"access", "A0"}, {"refresh", "R0"}}}, {"offers", std::move(offers)}};
}

inline AuctionProject projectWith(const std::string& descriptionUtf8) {
    AuctionProject project = startupProject();
    project.mainHeader = utf8ToCp1250("Rower górski");
    project.description = utf8ToCp1250(descriptionUtf8);
    return project;
}

inline std::string img(const std::string& address) {
    return "<img src=\"" + address + "\">";
}

#ifdef TARGOMAT_TEST_PICTURES
// Whole pictures, as the picture step decodes them; the photo stored sideways with its position.
inline std::string pngBytes(unsigned width = 600, unsigned height = 400) {
    return testpictures::encode(static_cast<int>(width), static_cast<int>(height), "png", 0x20A020,
                                0xA02020, 200);
}
inline std::string jpegBytes(unsigned width = 800, unsigned height = 600) {
    return testpictures::phonePhoto(static_cast<int>(width), static_cast<int>(height), 6, 0x20A020,
                                    0xA02020);
}
#else
inline std::string bigEndian(unsigned value, int bytes) {
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU);
    return out;
}

// Small but whole files of the types Allegro takes: the header with the size, some data, the end
// the format puts there. No real picture data: only the headers and ends are read before upload.
inline std::string pngBytes(unsigned width = 600, unsigned height = 400) {
    return std::string("\x89PNG\r\n\x1A\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) +
           bigEndian(height, 4) + std::string("\x08\x02\0\0\0", 5) + "crc!" + bigEndian(8, 4) +
           "IDAT" + std::string(8, 'p') + "crc!" + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
}
inline std::string jpegBytes(unsigned width = 800, unsigned height = 600) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + bigEndian(16, 2) + std::string("JFIF\0", 5) +
           std::string(9, '\1') + "\xFF\xC0" + bigEndian(17, 2) + "\x08" + bigEndian(height, 2) +
           bigEndian(width, 2) + "\x03" + std::string(9, '\1') + "\xFF\xDA" + bigEndian(12, 2) +
           std::string(10, '\1') + std::string(64, 'j') + "\xFF\xD9";
}
#endif

} // namespace targomat::testing
