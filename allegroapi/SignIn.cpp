// SPDX-License-Identifier: GPL-3.0-or-later
// OAuth's device flow (RFC 8628) against Allegro's sign-in host, and the refresh of the tokens.

#include "allegroapi/SignIn.h"

#include "allegroapi/JsonAnswer.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace targomat::allegroapi {
namespace {

using json = nlohmann::json;

constexpr std::string_view DeviceGrant = "urn:ietf:params:oauth:grant-type:device_code";
constexpr std::chrono::seconds SlowDownStep{5};
constexpr std::int64_t RefreshMargin = 60; // seconds before the expiry

std::int64_t systemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string keyOf(Environment environment, std::string_view what) {
    return std::string(environmentInfo(environment).key) + "/" + std::string(what);
}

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

json parsed(const std::string& body) {
    json value = parseAnswer(body);
    return value.is_object() ? value : json::object();
}

std::int64_t numberOf(const json& object, const char* name, std::int64_t fallback) {
    const auto found = object.find(name);
    return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>()
                                                               : fallback;
}

std::string withTrace(std::string text, const HttpResponse& response) {
    return allegroapi::withTrace(std::move(text), response.traceId());
}

// A token answer; false when it holds no pair.
bool readTokens(const HttpResponse& response, std::int64_t now, Tokens& tokens) {
    const json answer = parsed(response.body);
    tokens.access = stringOf(answer, "access_token");
    tokens.refresh = stringOf(answer, "refresh_token");
    tokens.scope = stringOf(answer, "scope");
    tokens.expiresAt = now + numberOf(answer, "expires_in", std::int64_t{12} * 3600);
    return !tokens.access.empty() && !tokens.refresh.empty();
}

} // namespace

std::string basicAuthorization(const Application& application) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string plain = application.clientId + ":" + application.clientSecret;
    std::string out = "Basic ";
    std::size_t i = 0;
    for (; i + 2 < plain.size(); i += 3) {
        const unsigned v = static_cast<unsigned>(static_cast<unsigned char>(plain[i])) << 16U |
                           static_cast<unsigned>(static_cast<unsigned char>(plain[i + 1])) << 8U |
                           static_cast<unsigned>(static_cast<unsigned char>(plain[i + 2]));
        for (int shift = 18; shift >= 0; shift -= 6)
            out += Alphabet[(v >> shift) & 63];
    }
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

std::optional<Application> Account::application(std::string& error) const {
    const std::optional<std::string> stored =
        store_.read(keyOf(environment_, "application"), error);
    if (!stored)
        return std::nullopt;
    const json value = parsed(*stored);
    Application application{stringOf(value, "clientId"), stringOf(value, "clientSecret")};
    if (application.clientId.empty())
        return std::nullopt;
    return application;
}

bool Account::saveApplication(const Application& application, std::string& error) {
    const json value = {{"clientId", application.clientId},
                        {"clientSecret", application.clientSecret}};
    return store_.write(keyOf(environment_, "application"), value.dump(), error);
}

bool Account::forgetApplication(std::string& error) {
    return forgetTokens(error) && store_.remove(keyOf(environment_, "application"), error);
}

std::optional<Tokens> Account::tokens(std::string& error) const {
    const std::optional<std::string> stored = store_.read(keyOf(environment_, "tokens"), error);
    if (!stored)
        return std::nullopt;
    const json value = parsed(*stored);
    Tokens tokens{stringOf(value, "access"), stringOf(value, "refresh"),
                  numberOf(value, "expiresAt", 0), stringOf(value, "scope")};
    if (tokens.refresh.empty())
        return std::nullopt;
    return tokens;
}

bool Account::saveTokens(const Tokens& tokens, std::string& error) {
    std::string ignored;
    const std::string login = this->login(ignored);
    const json value = {{"access", tokens.access},
                        {"refresh", tokens.refresh},
                        {"expiresAt", tokens.expiresAt},
                        {"scope", tokens.scope},
                        {"login", login}};
    return store_.write(keyOf(environment_, "tokens"), value.dump(), error);
}

bool Account::forgetTokens(std::string& error) {
    return store_.remove(keyOf(environment_, "tokens"), error);
}

std::string Account::login(std::string& error) const {
    const std::optional<std::string> stored = store_.read(keyOf(environment_, "tokens"), error);
    return stored ? stringOf(parsed(*stored), "login") : std::string();
}

bool Account::saveLogin(const std::string& login, std::string& error) {
    const std::optional<std::string> stored = store_.read(keyOf(environment_, "tokens"), error);
    if (!stored)
        return error.empty();
    json value = parsed(*stored);
    value["login"] = login;
    return store_.write(keyOf(environment_, "tokens"), value.dump(), error);
}

// --- DeviceSignIn ----------------------------------------------------------------------------

DeviceSignIn::DeviceSignIn(Transport& transport, Hosts hosts, Application application)
    : transport_(transport), hosts_(std::move(hosts)), application_(std::move(application)) {}

DeviceSignIn::Started DeviceSignIn::start(const CancelFlag* cancel) {
    Started started;
    const HttpResult result =
        transport_.send(signInRequest(hosts_, "/auth/oauth/device", application_,
                                      "client_id=" + urlEncoded(application_.clientId)),
                        cancel);
    if (!result.ok()) {
        started.message = "Nie można rozpocząć logowania: " + describeFailure(result) + ".";
        return started;
    }
    const json answer = parsed(result.response.body);
    if (result.response.status != 200) {
        const std::string error = stringOf(answer, "error");
        started.message =
            withTrace(result.response.status == 401 || error == "invalid_client" ||
                              error == "unauthorized_client"
                          ? "Allegro nie rozpoznaje aplikacji: sprawdź Client ID i Client Secret."
                          : "Allegro odmówiło rozpoczęcia logowania (HTTP " +
                                std::to_string(result.response.status) +
                                (error.empty() ? "" : ", " + error) + ").",
                      result.response);
        return started;
    }
    deviceCode_ = stringOf(answer, "device_code");
    started.userCode = stringOf(answer, "user_code");
    started.verificationUriComplete = stringOf(answer, "verification_uri_complete");
    if (started.verificationUriComplete.empty())
        started.verificationUriComplete = stringOf(answer, "verification_uri");
    if (deviceCode_.empty() || started.verificationUriComplete.empty()) {
        started.message = withTrace("Allegro nie podało kodu logowania.", result.response);
        return started;
    }
    started.interval = std::chrono::seconds(numberOf(answer, "interval", 5));
    started.expiresIn = std::chrono::seconds(numberOf(answer, "expires_in", 3600));
    interval_ = started.interval;
    expiry_ = std::chrono::steady_clock::now() + started.expiresIn;
    started.ok = true;
    started.message = "Otwórz adres " + started.verificationUriComplete +
                      ", zaloguj się na Allegro i potwierdź kod " + started.userCode + ".";
    return started;
}

DeviceSignIn::Poll DeviceSignIn::poll(const CancelFlag* cancel) {
    if (deviceCode_.empty())
        return {State::Failed, "Logowanie nie zostało rozpoczęte."};
    if (std::chrono::steady_clock::now() >= expiry_)
        return {State::Expired, "Kod logowania wygasł; zacznij logowanie od nowa."};
    const HttpResult result =
        transport_.send(signInRequest(hosts_, "/auth/oauth/token", application_,
                                      "grant_type=" + urlEncoded(DeviceGrant) +
                                          "&device_code=" + urlEncoded(deviceCode_)),
                        cancel);
    if (!result.ok()) {
        if (result.failure == TransportFailure::Cancelled)
            return {State::Failed, "Logowanie przerwane."};
        return {State::Failed, "Nie można sprawdzić logowania: " + describeFailure(result) + "."};
    }
    const json answer = parsed(result.response.body);
    if (result.response.status == 200) {
        if (!readTokens(result.response, systemNow(), tokens_))
            return {State::Failed,
                    withTrace("Allegro nie przysłało tokenów dostępu.", result.response)};
        deviceCode_.clear();
        return {State::Done, "Zalogowano."};
    }
    const std::string error = stringOf(answer, "error");
    if (error == "authorization_pending")
        return {State::Pending, "Czekam na potwierdzenie kodu na stronie Allegro..."};
    if (error == "slow_down") {
        interval_ += SlowDownStep;
        return {State::SlowDown, "Allegro prosi o rzadsze pytania; czekam " +
                                     std::to_string(interval_.count()) + " s."};
    }
    if (error == "access_denied") {
        deviceCode_.clear();
        return {State::Denied, "Odmówiono dostępu na stronie Allegro; logowanie przerwane."};
    }
    if (error == "expired_token") {
        deviceCode_.clear();
        return {State::Expired, "Kod logowania wygasł; zacznij logowanie od nowa."};
    }
    return {State::Failed, withTrace("Allegro odrzuciło logowanie (HTTP " +
                                         std::to_string(result.response.status) +
                                         (error.empty() ? "" : ", " + error) + ").",
                                     result.response)};
}

// --- Session ---------------------------------------------------------------------------------

Session::Session(Transport& transport, Hosts hosts, Account& account)
    : transport_(transport), hosts_(std::move(hosts)), account_(account), now_(systemNow) {}

Session::Token Session::accessToken(const CancelFlag* cancel) {
    const std::lock_guard lock(mutex_);
    if (!cached_) {
        std::string error;
        cached_ = account_.tokens(error);
        if (!cached_)
            return {error.empty() ? Status::NotSignedIn : Status::Failed,
                    {},
                    error.empty() ? "Nie zalogowano do Allegro: zaloguj się najpierw." : error};
    }
    if (cached_->access.empty() || cached_->expiresAt - RefreshMargin <= now_())
        return refresh(cancel);
    return {Status::Ok, cached_->access, {}};
}

Session::Token Session::refreshAfterRejection(const std::string& rejected,
                                              const CancelFlag* cancel) {
    const std::lock_guard lock(mutex_);
    if (cached_ && cached_->access != rejected && !cached_->access.empty())
        return {Status::Ok, cached_->access, {}}; // another call refreshed meanwhile
    if (!cached_) {
        std::string error;
        cached_ = account_.tokens(error);
        if (!cached_)
            return {Status::NotSignedIn, {}, "Nie zalogowano do Allegro: zaloguj się najpierw."};
    }
    return refresh(cancel);
}

Session::Token Session::refresh(const CancelFlag* cancel) {
    std::string error;
    const std::optional<Application> application = account_.application(error);
    if (!application)
        return {Status::NotSignedIn,
                {},
                error.empty() ? "Brak danych aplikacji Allegro: zaloguj się ponownie." : error};
    const HttpResult result = transport_.send(
        signInRequest(hosts_, "/auth/oauth/token", *application,
                      "grant_type=refresh_token&refresh_token=" + urlEncoded(cached_->refresh)),
        cancel);
    if (!result.ok())
        return {result.failure == TransportFailure::Cancelled ? Status::Cancelled : Status::Failed,
                {},
                "Nie można odświeżyć logowania do Allegro: " + describeFailure(result) + "."};
    Tokens fresh;
    if (result.response.status != 200 || !readTokens(result.response, now_(), fresh)) {
        const std::string code = stringOf(parsed(result.response.body), "error");
        if (result.response.status == 400 || result.response.status == 401)
            return {Status::NotSignedIn,
                    {},
                    withTrace("Logowanie do Allegro wygasło (" +
                                  (code.empty() ? std::to_string(result.response.status) : code) +
                                  "): zaloguj się ponownie.",
                              result.response)};
        return {Status::Failed,
                {},
                withTrace("Allegro nie odświeżyło logowania (HTTP " +
                              std::to_string(result.response.status) + ").",
                          result.response)};
    }
    // The old refresh token no longer works: the new pair must be kept before anything uses it.
    if (!account_.saveTokens(fresh, error)) {
        cached_.reset();
        return {Status::Failed,
                {},
                "Nie można zapisać nowych tokenów Allegro: " + error +
                    " Zaloguj się ponownie, gdy schowek będzie dostępny."};
    }
    cached_ = fresh;
    return {Status::Ok, fresh.access, {}};
}

} // namespace targomat::allegroapi
