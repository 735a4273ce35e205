// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/allegro/AllegroConnection.h"

#include "allegroapi/RunFiles.h"
#include "storage/RunState.h"

#include <string_view>
#include <utility>

namespace targomat {
namespace {

using allegroapi::Environment;

// One factory shared by all connections, created on first use; while it is empty, transport()
// falls back to libcurl.
AllegroConnection::TransportFactory& transportFactory() {
    static AllegroConnection::TransportFactory factory;
    return factory;
}

} // namespace

// Keeps a reference to the run, which must outlive the connection. A key matching no known
// environment leaves the default in place.
AllegroConnection::AllegroConnection(const RunState& run) : run_(run) {
    std::string key;
    // A missing or unreadable file leaves the production environment; nothing secret is in it.
    if (run_.readAllegroFile(allegroapi::files::ChosenEnvironment, key).ok()) {
        // setEnvironment() ends the key with a line feed, and the comparison below is exact; an
        // ending of CR LF is stripped as well.
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
            key.pop_back();
        for (const allegroapi::EnvironmentInfo& info : allegroapi::Environments)
            if (info.key == key)
                environment_ = info.environment;
    }
}

AllegroConnection::~AllegroConnection() = default;

// The choice takes effect before it is written, so a failed write loses it only for the next run.
// Choosing the current environment again writes nothing.
FileStatus AllegroConnection::setEnvironment(Environment environment) {
    if (environment == environment_)
        return {};
    environment_ = environment;
    return run_.saveAllegroFile(allegroapi::files::ChosenEnvironment,
                                std::string(allegroapi::environmentInfo(environment).key) + "\n");
}

allegroapi::SecretStore& AllegroConnection::store() {
    if (!store_)
        store_ = allegroapi::openSecretStore(run_);
    return *store_;
}

// Members are built in declaration order, each on the earlier ones; the session gets the account
// member, not the parameter, which is gone after construction.
AllegroConnection::Calls::Calls(std::unique_ptr<allegroapi::Transport> madeTransport,
                                allegroapi::Hosts hosts, allegroapi::Account signedIn)
    : transport(std::move(madeTransport)), account(signedIn),
      session(*transport, std::move(hosts), account), client(*transport, session) {}

std::unique_ptr<AllegroConnection::Calls> AllegroConnection::calls(std::string& error) {
    std::optional<allegroapi::Hosts> hosts = allegroapi::hostsOf(environment_, error);
    if (!hosts)
        return nullptr;
    return std::make_unique<Calls>(transport(), std::move(*hosts), account());
}

std::unique_ptr<allegroapi::Transport> AllegroConnection::transport() const {
    if (const TransportFactory& factory = transportFactory())
        return factory();
    return allegroapi::makeCurlTransport();
}

// Tokens decide whether someone is signed in; a missing name only swaps in "zalogowano", giving
// "zalogowano (Allegro)" where the caption is "Allegro".
std::string AllegroConnection::signedInCaption() {
    allegroapi::Account current = account();
    if (!current.tokens().ok())
        return {};
    std::string login = current.login().value;
    if (login.empty())
        login = "zalogowano";
    return login + " (" + std::string(allegroapi::environmentInfo(environment_).caption) + ")";
}

void AllegroConnection::setTransportFactory(TransportFactory factory) {
    transportFactory() = std::move(factory);
}

} // namespace targomat
