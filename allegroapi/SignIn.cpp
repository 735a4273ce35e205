// SPDX-License-Identifier: GPL-3.0-or-later
// OAuth's device flow (RFC 8628) against Allegro's sign-in host, and the refresh of the tokens.

#include "allegroapi/SignIn.h"

#include "allegroapi/JsonAnswer.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace targomat::allegroapi {
namespace {

using json = nlohmann::json;

// Token requests of the device flow name this grant type. Its colons are why poll() passes it
// through urlEncoded before putting it in the form body.
constexpr std::string_view DeviceGrant = "urn:ietf:params:oauth:grant-type:device_code";
// RFC 8628 has the client lengthen its interval by 5 seconds at every slow_down answer, for that
// request and all later ones.
constexpr std::chrono::seconds SlowDownStep{5};
// A token this close to its end counts as expired, so that it does not run out while a request
// carrying it is under way.
constexpr std::int64_t RefreshMargin = 60; // seconds before the expiry

// Wall-clock seconds, because the expiry worked out from them is stored with the tokens and
// compared again in later runs. A steady clock's readings mean nothing after a restart.
std::int64_t systemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Entries in the store are kept apart by environment: the environment's own key, a slash, then
// "application" or "tokens". Signing in to one environment therefore leaves the entries of the
// other alone.
std::string keyOf(Environment environment, std::string_view what) {
    return std::string(environmentInfo(environment).key) + "/" + std::string(what);
}

// Every request of the sign-in is a form POST that carries the application's own credentials in
// the Authorization header. `body` is sent as given, so callers must percent-encode the values
// they put into it.
HttpRequest signInRequest(const Hosts& hosts, std::string_view path, const Application& application,
                          std::string body) {
    HttpRequest request;
    request.method = "POST";
    request.url = hosts.auth + std::string(path);
    request.headers = {{"Authorization", basicAuthorization(application)},
                       {"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    request.body = std::move(body);
    request.timeout = std::chrono::seconds(30);
    return request;
}

// Anything but a JSON object becomes an empty one, so callers can look up fields by name without
// checking first. saveLogin() also relies on it: assigning by key into an array or a string would
// throw.
json parsed(const std::string& body) {
    json value = parseAnswer(body);
    return value.is_object() ? value : json::object();
}

// Only a JSON integer counts. A missing field, a fraction or a number in quotes ("3600") gives the
// fallback.
std::int64_t numberOf(const json& object, const char* name, std::int64_t fallback) {
    const auto found = object.find(name);
    return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>()
                                                               : fallback;
}

std::string withTrace(std::string text, const HttpResponse& response) {
    // The qualified name is needed: inside this namespace the plain name finds the function being
    // defined and hides the outer one, which takes the trace id as its second argument.
    return allegroapi::withTrace(std::move(text), response.traceId());
}

// A token answer; false when it holds no pair.
bool readTokens(const HttpResponse& response, std::int64_t now, Tokens& tokens) {
    // The answer gives a lifetime, not a moment, so `now` is added to get the expiry: 1000 with
    // expires_in 3600 gives 4600. Without expires_in, 12 hours (43200 seconds) are assumed.
    // `tokens` is filled in even when the result is false, so callers pass a local one and use it
    // only on true.
    const json answer = parsed(response.body);
    tokens.access = stringOf(answer, "access_token");
    tokens.refresh = stringOf(answer, "refresh_token");
    tokens.scope = stringOf(answer, "scope");
    tokens.expiresAt = now + numberOf(answer, "expires_in", std::int64_t{12} * 3600);
    return !tokens.access.empty() && !tokens.refresh.empty();
}

constexpr std::string_view NotSignedInText = "Nie zalogowano do Allegro: zaloguj się najpierw.";
constexpr std::string_view NoApplicationText =
    "Brak danych aplikacji Allegro: zaloguj się ponownie.";

template <typename Value> SignInResultOf<Value> with(Value value, std::string message = {}) {
    return {{SignInStatus::Ok, std::move(message)}, std::move(value)};
}

// A result without its value: a failure, or a step of the flow still under way.
template <typename Value> SignInResultOf<Value> without(SignInStatus status, std::string message) {
    return {{status, std::move(message)}, Value{}};
}
template <typename Value> SignInResultOf<Value> without(const SignInResult& failure) {
    return without<Value>(failure.status, failure.message);
}

// How a request that got no answer ends a step of the sign-in.
SignInStatus statusOf(TransportFailure failure) {
    // Only the user's cancelling is told apart; a timeout, a refused connection and every other
    // transport failure end as Failed.
    return failure == TransportFailure::Cancelled ? SignInStatus::Cancelled : SignInStatus::Failed;
}

// What the store said, as this layer's result.
SignInResult fromStore(bool done, std::string error) {
    if (done)
        return {SignInStatus::Ok, {}};
    return {SignInStatus::Failed, std::move(error)};
}

// The value under `key`: nothing stored is NotSignedIn with `missing`.
SignInResultOf<json> readStored(SecretStore& store, const std::string& key,
                                std::string_view missing) {
    // An empty result means two things, told apart by `error`: no text means nothing is stored
    // under the key, a text means the store itself failed. A stored value that is not a JSON
    // object still comes back as Ok with an empty object, so callers must check the field they
    // cannot do without.
    std::string error;
    const std::optional<std::string> value = store.read(key, error);
    if (!value)
        return error.empty() ? without<json>(SignInStatus::NotSignedIn, std::string(missing))
                             : without<json>(SignInStatus::Failed, std::move(error));
    return with(parsed(*value));
}

} // namespace

// Builds the HTTP Basic header value: "id:secret" in Base64. Three bytes make a 24-bit number,
// which is cut into four 6-bit indexes into Alphabet. For "a:b" the bytes 61 3A 62 (hex) give 24,
// 19, 41 and 34, so the result is "Basic YTpi".
std::string basicAuthorization(const Application& application) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string plain = application.clientId + ":" + application.clientSecret;
    std::string out = "Basic ";
    std::size_t i = 0;
    for (; i + 2 < plain.size(); i += 3) {
        // The cast to unsigned char comes first because plain char may be signed: a byte above 127
        // would otherwise widen to a negative number and set the bits of its neighbours.
        const unsigned v = static_cast<unsigned>(static_cast<unsigned char>(plain[i])) << 16U |
                           static_cast<unsigned>(static_cast<unsigned char>(plain[i + 1])) << 8U |
                           static_cast<unsigned>(static_cast<unsigned char>(plain[i + 2]));
        for (int shift = 18; shift >= 0; shift -= 6)
            out += Alphabet[(v >> shift) & 63];
    }
    // One or two bytes are left when the length is not a multiple of three. The absent bytes count
    // as zero bits and "=" fills the group up to four characters: "a:" becomes "YTo=", and "a:bc"
    // becomes "YTpi" followed by "Yw==".
    if (i < plain.size()) {
        unsigned v = static_cast<unsigned>(static_cast<unsigned char>(plain[i])) << 16U;
        if (i + 1 < plain.size())
            v |= static_cast<unsigned>(static_cast<unsigned char>(plain[i + 1])) << 8U;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += i + 1 < plain.size() ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// --- Account ---------------------------------------------------------------------------------

SignInResultOf<Application> Account::application() const {
    const SignInResultOf<json> stored =
        readStored(store_, keyOf(environment_, "application"), NoApplicationText);
    if (!stored.ok())
        return without<Application>(stored);
    Application application{stringOf(stored.value, "clientId"),
                            stringOf(stored.value, "clientSecret")};
    // Reached when the entry exists but is not a JSON object or has no clientId; it is treated
    // like a missing application, with the same request to sign in again.
    if (application.clientId.empty())
        return without<Application>(SignInStatus::NotSignedIn, std::string(NoApplicationText));
    return with(std::move(application));
}

SignInResult Account::saveApplication(const Application& application) {
    const json value = {{"clientId", application.clientId},
                        {"clientSecret", application.clientSecret}};
    std::string error;
    const bool done = store_.write(keyOf(environment_, "application"), value.dump(), error);
    return fromStore(done, std::move(error));
}

SignInResult Account::forgetApplication() {
    // The tokens go first, and a failure there returns before the application is touched. The
    // other order could leave tokens that cannot be renewed, since refresh() signs its request
    // with the application.
    if (SignInResult forgot = forgetTokens(); !forgot.ok())
        return forgot;
    std::string error;
    const bool done = store_.remove(keyOf(environment_, "application"), error);
    return fromStore(done, std::move(error));
}

SignInResultOf<Tokens> Account::tokens() const {
    const SignInResultOf<json> stored =
        readStored(store_, keyOf(environment_, "tokens"), NotSignedInText);
    if (!stored.ok())
        return without<Tokens>(stored);
    const json& value = stored.value;
    Tokens tokens{stringOf(value, "access"), stringOf(value, "refresh"),
                  numberOf(value, "expiresAt", 0), stringOf(value, "scope")};
    // Only the refresh token is required. An entry with no access token, or with no expiry (read
    // as 0), is still usable, because Session::accessToken() then renews it before handing
    // anything out.
    if (tokens.refresh.empty())
        return without<Tokens>(SignInStatus::NotSignedIn, std::string(NotSignedInText));
    return with(std::move(tokens));
}

SignInResult Account::saveTokens(const Tokens& tokens) {
    // The login shares an entry with the tokens and this write replaces the entry whole, so the
    // login is read back and written again. Otherwise each renewal of the tokens would lose it.
    const json value = {{"access", tokens.access},
                        {"refresh", tokens.refresh},
                        {"expiresAt", tokens.expiresAt},
                        {"scope", tokens.scope},
                        {"login", login().value}};
    std::string error;
    const bool done = store_.write(keyOf(environment_, "tokens"), value.dump(), error);
    return fromStore(done, std::move(error));
}

SignInResult Account::forgetTokens() {
    std::string error;
    const bool done = store_.remove(keyOf(environment_, "tokens"), error);
    return fromStore(done, std::move(error));
}

SignInResultOf<std::string> Account::login() const {
    const SignInResultOf<json> stored =
        readStored(store_, keyOf(environment_, "tokens"), NotSignedInText);
    // Not being signed in is an ordinary state here: the result is Ok with an empty login. Only a
    // failure of the store is passed on as one.
    if (stored.status == SignInStatus::NotSignedIn)
        return with(std::string());
    if (!stored.ok())
        return without<std::string>(stored);
    return with(stringOf(stored.value, "login"));
}

SignInResult Account::saveLogin(const std::string& login) {
    // Reads the whole entry, changes one field and writes it back, so the tokens stay as they
    // were. The tokens must be saved before the login: with no entry there is nothing to attach it
    // to, and the call returns Ok without writing.
    SignInResultOf<json> stored =
        readStored(store_, keyOf(environment_, "tokens"), NotSignedInText);
    if (stored.status == SignInStatus::NotSignedIn)
        return {SignInStatus::Ok, {}};
    if (!stored.ok())
        return {stored.status, stored.message};
    stored.value["login"] = login;
    std::string error;
    const bool done = store_.write(keyOf(environment_, "tokens"), stored.value.dump(), error);
    return fromStore(done, std::move(error));
}

// --- DeviceSignIn ----------------------------------------------------------------------------

DeviceSignIn::DeviceSignIn(Transport& transport, Hosts hosts, Application application)
    : transport_(transport), hosts_(std::move(hosts)), application_(std::move(application)) {}

// First step of the sign-in: asks for a code pair. The user code and address go back to the caller
// for the user to confirm in a browser; the device code stays in this object for poll(), which
// refuses to work without it.
SignInResultOf<DeviceCode> DeviceSignIn::start(const CancelFlag* cancel) {
    const HttpResult result =
        transport_.send(signInRequest(hosts_, "/auth/oauth/device", application_,
                                      "client_id=" + urlEncoded(application_.clientId)),
                        cancel);
    if (!result.ok())
        return without<DeviceCode>(statusOf(result.failure), "Nie można rozpocząć logowania: " +
                                                                 describeFailure(result) + ".");
    const json answer = parsed(result.response.body);
    if (result.response.status != 200) {
        const std::string error = stringOf(answer, "error");
        // Status 401 and these two error codes all point at the application's credentials, so the
        // message sends the user to check them; any other refusal is reported with its HTTP status
        // and error code.
        return without<DeviceCode>(
            SignInStatus::Failed,
            withTrace(result.response.status == 401 || error == "invalid_client" ||
                              error == "unauthorized_client"
                          ? "Allegro nie rozpoznaje aplikacji: sprawdź Client ID i Client Secret."
                          : "Allegro odmówiło rozpoczęcia logowania (HTTP " +
                                std::to_string(result.response.status) +
                                (error.empty() ? "" : ", " + error) + ").",
                      result.response));
    }
    DeviceCode code;
    deviceCode_ = stringOf(answer, "device_code");
    code.userCode = stringOf(answer, "user_code");
    code.verificationUriComplete = stringOf(answer, "verification_uri_complete");
    // The complete address already contains the user code. The plain one is the fallback, and the
    // user then has to type the code, which is why the message below names both.
    if (code.verificationUriComplete.empty())
        code.verificationUriComplete = stringOf(answer, "verification_uri");
    if (deviceCode_.empty() || code.verificationUriComplete.empty())
        return without<DeviceCode>(
            SignInStatus::Failed, withTrace("Allegro nie podało kodu logowania.", result.response));
    // RFC 8628 sets 5 seconds as the interval when the answer gives none; the lifetime falls back
    // to an hour.
    code.interval = std::chrono::seconds(numberOf(answer, "interval", 5));
    code.expiresIn = std::chrono::seconds(numberOf(answer, "expires_in", 3600));
    interval_ = code.interval;
    // The steady clock is used because this deadline lives only as long as the object, and a
    // change of the system time must not shorten or lengthen it.
    expiry_ = std::chrono::steady_clock::now() + code.expiresIn;
    // Built before the return because `code` is moved from there and its strings could no longer
    // be read.
    std::string message = "Otwórz adres " + code.verificationUriComplete +
                          ", zaloguj się na Allegro i potwierdź kod " + code.userCode + ".";
    return with(std::move(code), std::move(message));
}

// Makes one request and returns; waiting between calls and repeating them is the caller's part.
// Pending and SlowDown mean the sign-in is still under way, so the device code is kept. Success, a
// denial and Allegro's expired_token clear it, after which a further poll() reports that no
// sign-in was started until start() is called again.
SignInResultOf<Tokens> DeviceSignIn::poll(const CancelFlag* cancel) {
    if (deviceCode_.empty())
        return without<Tokens>(SignInStatus::Failed, "Logowanie nie zostało rozpoczęte.");
    // Past the deadline the answer is known, so no request is made.
    if (std::chrono::steady_clock::now() >= expiry_)
        return without<Tokens>(SignInStatus::Expired,
                               "Kod logowania wygasł; zacznij logowanie od nowa.");
    const HttpResult result =
        transport_.send(signInRequest(hosts_, "/auth/oauth/token", application_,
                                      "grant_type=" + urlEncoded(DeviceGrant) +
                                          "&device_code=" + urlEncoded(deviceCode_)),
                        cancel);
    if (!result.ok()) {
        const SignInStatus status = statusOf(result.failure);
        return without<Tokens>(
            status, status == SignInStatus::Cancelled
                        ? "Logowanie przerwane."
                        : "Nie można sprawdzić logowania: " + describeFailure(result) + ".");
    }
    const json answer = parsed(result.response.body);
    if (result.response.status == 200) {
        Tokens tokens;
        if (!readTokens(result.response, systemNow(), tokens))
            return without<Tokens>(
                SignInStatus::Failed,
                withTrace("Allegro nie przysłało tokenów dostępu.", result.response));
        // The code has been exchanged for tokens and is of no further use. The tokens are only
        // returned here: saving them through Account is left to the caller.
        deviceCode_.clear();
        return with(std::move(tokens), "Zalogowano.");
    }
    const std::string error = stringOf(answer, "error");
    // The states below are told apart by the error code in the body, not by the HTTP status,
    // because waiting for the user also arrives as an error answer.
    if (error == "authorization_pending")
        return without<Tokens>(SignInStatus::Pending,
                               "Czekam na potwierdzenie kodu na stronie Allegro...");
    if (error == "slow_down") {
        // The longer interval is kept for the rest of this sign-in and grows with each such
        // answer: 5 seconds become 10, then 15.
        interval_ += SlowDownStep;
        return without<Tokens>(SignInStatus::SlowDown, "Allegro prosi o rzadsze pytania; czekam " +
                                                           std::to_string(interval_.count()) +
                                                           " s.");
    }
    if (error == "access_denied") {
        deviceCode_.clear();
        return without<Tokens>(SignInStatus::Denied,
                               "Odmówiono dostępu na stronie Allegro; logowanie przerwane.");
    }
    if (error == "expired_token") {
        deviceCode_.clear();
        return without<Tokens>(SignInStatus::Expired,
                               "Kod logowania wygasł; zacznij logowanie od nowa.");
    }
    return without<Tokens>(SignInStatus::Failed,
                           withTrace("Allegro odrzuciło logowanie (HTTP " +
                                         std::to_string(result.response.status) +
                                         (error.empty() ? "" : ", " + error) + ").",
                                     result.response));
}

// --- Session ---------------------------------------------------------------------------------

Session::Session(Transport& transport, Hosts hosts, Account& account)
    : transport_(transport), hosts_(std::move(hosts)), account_(account), now_(systemNow) {}

// Gives a token fit for use, reading the store only when nothing is cached. The lock is held
// through a renewal too, so threads arriving meanwhile wait and then find the new token instead of
// spending the same refresh token a second time.
SignInResultOf<std::string> Session::accessToken(const CancelFlag* cancel) {
    const std::lock_guard lock(mutex_);
    if (!cached_) {
        SignInResultOf<Tokens> stored = account_.tokens();
        if (!stored.ok())
            return without<std::string>(stored);
        cached_ = std::move(stored.value);
    }
    // With an expiry of 1000, the token is handed out up to 939 and renewed from 940 on.
    if (cached_->access.empty() || cached_->expiresAt - RefreshMargin <= now_())
        return refresh(cancel);
    return with(cached_->access);
}

// For a caller whose token Allegro turned down although its expiry had not come. `rejected` must
// be the token that was actually sent, since it shows whether the cache has moved on. Two calls
// fail with A; the first renews it to B, and the second finds B cached and gets it without another
// request.
SignInResultOf<std::string> Session::refreshAfterRejection(const std::string& rejected,
                                                           const CancelFlag* cancel) {
    const std::lock_guard lock(mutex_);
    if (cached_ && cached_->access != rejected && !cached_->access.empty())
        return with(cached_->access); // another call refreshed meanwhile
    if (!cached_) {
        SignInResultOf<Tokens> stored = account_.tokens();
        if (!stored.ok())
            return without<std::string>(SignInStatus::NotSignedIn, std::string(NotSignedInText));
        cached_ = std::move(stored.value);
    }
    return refresh(cancel);
}

// Both callers hold mutex_ and have filled cached_ before coming here; this method does neither,
// and it reads cached_ without a check.
SignInResultOf<std::string> Session::refresh(const CancelFlag* cancel) {
    const SignInResultOf<Application> application = account_.application();
    // An application that cannot be read asks for a new sign-in as a missing one does.
    if (!application.ok())
        return without<std::string>(SignInStatus::NotSignedIn, application.message);
    const HttpResult result = transport_.send(
        signInRequest(hosts_, "/auth/oauth/token", application.value,
                      "grant_type=refresh_token&refresh_token=" + urlEncoded(cached_->refresh)),
        cancel);
    // The cached pair stays in place when no answer came, so a later call can try the same refresh
    // token again.
    if (!result.ok())
        return without<std::string>(
            statusOf(result.failure),
            "Nie można odświeżyć logowania do Allegro: " + describeFailure(result) + ".");
    Tokens fresh;
    // The body is read for tokens only on status 200, and a 200 without a full pair counts as a
    // failure. `fresh` is separate from cached_, so a half-filled answer never replaces the pair
    // in use.
    if (result.response.status != 200 || !readTokens(result.response, now_(), fresh)) {
        const std::string code = stringOf(parsed(result.response.body), "error");
        // Statuses 400 and 401 mean the refresh token itself is refused, and only a new sign-in
        // helps. Others, such as 503, may pass, so they end as Failed and do not tell the user to
        // sign in again.
        if (result.response.status == 400 || result.response.status == 401)
            return without<std::string>(
                SignInStatus::NotSignedIn,
                withTrace("Logowanie do Allegro wygasło (" +
                              (code.empty() ? std::to_string(result.response.status) : code) +
                              "): zaloguj się ponownie.",
                          result.response));
        return without<std::string>(SignInStatus::Failed,
                                    withTrace("Allegro nie odświeżyło logowania (HTTP " +
                                                  std::to_string(result.response.status) + ").",
                                              result.response));
    }
    // The old refresh token no longer works: the new pair must be kept before anything uses it.
    if (const SignInResult saved = account_.saveTokens(fresh); !saved.ok()) {
        // Emptying the cache makes the next call read the store again rather than go on with the
        // old pair from memory.
        cached_.reset();
        return without<std::string>(SignInStatus::Failed,
                                    "Nie można zapisać nowych tokenów Allegro: " + saved.message +
                                        " Zaloguj się ponownie, gdy schowek będzie dostępny.");
    }
    // Copied, not moved, because the access token is still read from `fresh` on the next line.
    cached_ = fresh;
    return with(fresh.access);
}

} // namespace targomat::allegroapi
