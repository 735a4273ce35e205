// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Signing in with OAuth's device flow and keeping the tokens fresh. The window drives
// DeviceSignIn step by step (start, then one poll per interval); the command-line tool loops over
// the same steps.

#include "allegroapi/Environment.h"
#include "allegroapi/Http.h"
#include "allegroapi/SecretStore.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace targomat::allegroapi {

// The seller's registered application (type "device").
struct Application {
    std::string clientId;
    std::string clientSecret;
};

struct Tokens {
    std::string access;
    std::string refresh;
    std::int64_t expiresAt = 0; // seconds since 1970 (UTC) when the access token runs out
    std::string scope;
};

// The application and the tokens of one environment in the secret store. Each call reads or
// writes the store; `error` (Polish) is set on a failure.
class Account {
public:
    Account(SecretStore& store, Environment environment)
        : store_(store), environment_(environment) {}

    Environment environment() const { return environment_; }
    SecretStore& store() { return store_; }

    std::optional<Application> application(std::string& error) const;
    bool saveApplication(const Application& application, std::string& error);
    // Forgets the application and the tokens.
    bool forgetApplication(std::string& error);

    std::optional<Tokens> tokens(std::string& error) const;
    bool saveTokens(const Tokens& tokens, std::string& error);
    // "Wyloguj": the tokens only.
    bool forgetTokens(std::string& error);

    // The login of the signed-in account as last seen (kept with the tokens); empty when unknown.
    std::string login(std::string& error) const;
    bool saveLogin(const std::string& login, std::string& error);

private:
    SecretStore& store_;
    Environment environment_;
};

// The device flow: start() asks for a code, the user confirms it in the browser, poll() asks once
// whether the user has confirmed; the caller waits interval() between polls (it grows after
// slow_down). On Done the caller keeps the application and tokens() with Account::saveApplication
// and saveTokens, then may ask ApiClient::login for the account's name (Account::saveLogin).
// Not thread-safe; one flow at a time per object.
class DeviceSignIn {
public:
    DeviceSignIn(Transport& transport, Hosts hosts, Application application);

    struct Started {
        bool ok = false;
        std::string message;                 // Polish: the failure, or what to do
        std::string userCode;                // e.g. "ABC-DEF-GHI"
        std::string verificationUriComplete; // the address to open (the code in it)
        std::chrono::seconds interval{5};
        std::chrono::seconds expiresIn{3600};
    };
    Started start(const CancelFlag* cancel = nullptr);

    enum class State {
        Pending,  // authorization_pending: ask again after interval()
        SlowDown, // slow_down: interval() has grown by 5 s; ask again after it
        Denied,   // access_denied: the user refused
        Expired,  // expired_token (or the time of the code is up): start again
        Done,     // the tokens are in tokens()
        Failed,   // another answer or a network failure; message() says which
    };
    struct Poll {
        State state = State::Failed;
        std::string message; // Polish, one sentence, for every state
    };
    Poll poll(const CancelFlag* cancel = nullptr);

    std::chrono::seconds interval() const { return interval_; }
    const Tokens& tokens() const { return tokens_; }

private:
    Transport& transport_;
    Hosts hosts_;
    Application application_;
    std::string deviceCode_;
    std::chrono::seconds interval_{5};
    std::chrono::steady_clock::time_point expiry_{};
    Tokens tokens_;
};

// The Authorization: Basic value of an application (base64 of id:secret).
std::string basicAuthorization(const Application& application);

// The tokens of a signed-in account, refreshed when they run out (and once after a 401). The new
// pair is stored before it is used, since the old refresh token stops working. Thread-safe: the
// batch and the window's worker may share one.
class Session {
public:
    Session(Transport& transport, Hosts hosts, Account& account);

    enum class Status { Ok, NotSignedIn, Failed, Cancelled };
    struct Token {
        Status status = Status::Failed;
        std::string access;  // the Bearer token when Ok
        std::string message; // Polish when not Ok
    };
    // A valid access token, refreshed first when it has run out (or runs out within a minute).
    Token accessToken(const CancelFlag* cancel = nullptr);
    // After a 401 with `rejected`: a refresh unless another thread already did one.
    Token refreshAfterRejection(const std::string& rejected, const CancelFlag* cancel = nullptr);

    const Hosts& hosts() const { return hosts_; }
    Account& account() { return account_; }

    // For tests: the clock the expiry is compared with (seconds since 1970).
    void setClock(std::int64_t (*now)()) { now_ = now; }

private:
    Token refresh(const CancelFlag* cancel);

    Transport& transport_;
    Hosts hosts_;
    Account& account_;
    std::mutex mutex_;
    std::optional<Tokens> cached_;
    std::int64_t (*now_)();
};

} // namespace targomat::allegroapi
