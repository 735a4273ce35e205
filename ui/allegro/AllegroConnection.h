// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/ApiClient.h"
#include "allegroapi/Environment.h"
#include "allegroapi/Http.h"
#include "allegroapi/SecretStore.h"
#include "allegroapi/SignIn.h"
#include "storage/FileStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace targomat {

class RunState;

// The window's way to Allegro: the environment the seller works in (kept in a file of the run),
// the secret store, and the API client a worker thread makes for itself.
class AllegroConnection {
public:
    explicit AllegroConnection(const RunState& run);
    ~AllegroConnection();

    const RunState& run() const { return run_; }

    allegroapi::Environment environment() const { return environment_; }
    // Kept for the next run; a file that cannot be written is reported.
    FileStatus setEnvironment(allegroapi::Environment environment);

    // Opened on first use: the desktop's store, else the owner-only file.
    allegroapi::SecretStore& store();
    allegroapi::Account account() { return {store(), environment_}; }
    allegroapi::Account account(allegroapi::Environment environment) {
        return {store(), environment};
    }

    // What one worker thread uses for its calls: a transport of its own (libcurl handles are not
    // shared between threads) and the signed-in session over the shared store.
    struct Calls {
        Calls(std::unique_ptr<allegroapi::Transport> madeTransport, allegroapi::Hosts hosts,
              allegroapi::Account signedIn);
        std::unique_ptr<allegroapi::Transport> transport;
        allegroapi::Account account;
        allegroapi::Session session;
        allegroapi::ApiClient client;
    };
    // Null, with a Polish `error`, when the environment's hosts are not acceptable.
    std::unique_ptr<Calls> calls(std::string& error);
    std::unique_ptr<allegroapi::Transport> transport() const;

    // The signed-in account's caption: "jan_kowalski (Allegro)", or empty when not signed in.
    std::string signedInCaption();

    // For tests: the transport every connection makes (nullptr: libcurl again).
    using TransportFactory = std::function<std::unique_ptr<allegroapi::Transport>()>;
    static void setTransportFactory(TransportFactory factory);

private:
    const RunState& run_;
    allegroapi::Environment environment_ = allegroapi::Environment::Production;
    std::unique_ptr<allegroapi::SecretStore> store_;
};

} // namespace targomat
