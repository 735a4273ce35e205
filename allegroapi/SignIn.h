// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Signing in with OAuth's device flow and keeping the tokens fresh. The window drives
// DeviceSignIn step by step (start, then one poll per interval); the command-line tool loops over
// the same steps. Every call here answers with one result type, SignInResult.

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

// How a call of the sign-in ended: every call of this layer answers with a SignInResult, and one
// that gives a value with a SignInResultOf<Value>, which is a SignInResult besides.
enum class SignInStatus {
    Ok,
    Pending,     // authorization_pending: ask again after interval()
    SlowDown,    // slow_down: interval() has grown by 5 s; ask again after it
    Denied,      // access_denied: the user refused
    Expired,     // expired_token (or the time of the code is up): start again
    NotSignedIn, // no application or tokens stored, or Allegro refused the refresh: sign in again
    Failed,      // another answer, a network failure, the secret store; the message says which
    Cancelled,   // the cancel flag was set
};

struct SignInResult {
    SignInStatus status = SignInStatus::Failed;
    std::string message; // Polish, one sentence; for every status but a plain Ok

    bool ok() const { return status == SignInStatus::Ok; }
};

// The value is set only when ok().
template <typename Value> struct SignInResultOf : SignInResult { Value value{}; };

// The application and the tokens of one environment in the secret store. Each call reads or
// writes the store; nothing stored is NotSignedIn, a store that fails is Failed.
class Account {
public:
    Account(SecretStore& store, Environment environment)
        : store_(store), environment_(environment) {}

    Environment environment() const { return environment_; }
    SecretStore& store() { return store_; }

    SignInResultOf<Application> application() const;
    SignInResult saveApplication(const Application& application);
    // Forgets the application and the tokens.
    SignInResult forgetApplication();

    SignInResultOf<Tokens> tokens() const;
    SignInResult saveTokens(const Tokens& tokens);
    // "Wyloguj": the tokens only.
    SignInResult forgetTokens();

    // The login of the signed-in account as last seen (kept with the tokens); empty when unknown.
    SignInResultOf<std::string> login() const;
    // Nothing to do (and Ok) when no tokens are stored.
    SignInResult saveLogin(const std::string& login);

private:
    SecretStore& store_;
    Environment environment_;
};

// What start() gets from Allegro: the code the user confirms, and where.
struct DeviceCode {
    std::string userCode;                // e.g. "ABC-DEF-GHI"
    std::string verificationUriComplete; // the address to open (the code in it)
    std::chrono::seconds interval{5};
    std::chrono::seconds expiresIn{3600};
};

// The device flow: start() asks for a code, the user confirms it in the browser, poll() asks once
// whether the user has confirmed; the caller waits interval() between polls (it grows after
// SlowDown). Ok from poll() carries the tokens: the caller keeps the application and them with
// Account::saveApplication and saveTokens, then may ask ApiClient::login for the account's name
// (Account::saveLogin). Not thread-safe; one flow at a time per object.
class DeviceSignIn {
public:
    DeviceSignIn(Transport& transport, Hosts hosts, Application application);

    // Ok's message says what to do.
    SignInResultOf<DeviceCode> start(const CancelFlag* cancel = nullptr);
    // Pending, SlowDown, Denied, Expired, Ok (with the tokens), Failed or Cancelled; a message
    // for each.
    SignInResultOf<Tokens> poll(const CancelFlag* cancel = nullptr);

    std::chrono::seconds interval() const { return interval_; }

private:
    Transport& transport_;
    Hosts hosts_;
    Application application_;
    std::string deviceCode_;
    std::chrono::seconds interval_{5};
    std::chrono::steady_clock::time_point expiry_{};
};

// The Authorization: Basic value of an application (base64 of id:secret).
std::string basicAuthorization(const Application& application);

// The tokens of a signed-in account, refreshed when they run out (and once after a 401). The new
// pair is stored before it is used, since the old refresh token stops working. Thread-safe: the
// batch and the window's worker may share one.
class Session {
public:
    Session(Transport& transport, Hosts hosts, Account& account);

    // A valid access token (the Bearer value), refreshed first when it has run out (or runs out
    // within a minute). Ok, NotSignedIn, Failed or Cancelled.
    SignInResultOf<std::string> accessToken(const CancelFlag* cancel = nullptr);
    // After a 401 with `rejected`: a refresh unless another thread already did one.
    SignInResultOf<std::string> refreshAfterRejection(const std::string& rejected,
                                                      const CancelFlag* cancel = nullptr);

    const Hosts& hosts() const { return hosts_; }
    Account& account() { return account_; }

    // For tests: the clock the expiry is compared with (seconds since 1970).
    void setClock(std::int64_t (*now)()) { now_ = now; }

private:
    SignInResultOf<std::string> refresh(const CancelFlag* cancel);

    Transport& transport_;
    Hosts hosts_;
    Account& account_;
    std::mutex mutex_;
    std::optional<Tokens> cached_;
    std::int64_t (*now_)();
};

} // namespace targomat::allegroapi
