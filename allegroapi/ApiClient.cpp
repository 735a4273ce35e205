// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/ApiClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace targomat::allegroapi {
namespace {

using json = nlohmann::json;

std::string stringOf(const json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<ApiError> errorsOf(const std::string& body) {
    std::vector<ApiError> errors;
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object())
        return errors;
    const auto list = answer.find("errors");
    if (list == answer.end() || !list->is_array())
        return errors;
    for (const json& entry : *list)
        if (entry.is_object())
            errors.push_back({stringOf(entry, "code"), stringOf(entry, "message"),
                              stringOf(entry, "path"), stringOf(entry, "userMessage")});
    return errors;
}

std::string withTrace(std::string text, const std::string& trace) {
    if (!trace.empty())
        text += " (Trace-Id: " + trace + ")";
    return text;
}

std::string statusText(long status) {
    switch (status) {
    case 400:
        return "niepoprawne żądanie";
    case 401:
        return "brak ważnego logowania";
    case 403:
        return "brak uprawnień do tej oferty";
    case 404:
        return "nie ma takiej oferty";
    case 409:
        return "oferta jest właśnie zmieniana";
    case 413:
        return "plik jest za duży";
    case 415:
        return "nieobsługiwany rodzaj pliku";
    case 422:
        return "dane nie przeszły sprawdzenia";
    default:
        return status >= 500 ? "błąd serwera Allegro" : "odmowa";
    }
}

// Allegro's own sentence keeps its own full stop; ours ends a text that has none.
std::string sentence(std::string text) {
    if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?'))
        text += '.';
    return text;
}

ApiResult rejected(const HttpResponse& response) {
    ApiResult result;
    result.kind = ApiResult::Kind::Rejected;
    result.status = response.status;
    result.traceId = response.traceId();
    result.errors = errorsOf(response.body);
    std::string text = "Allegro odrzuciło żądanie (HTTP " + std::to_string(response.status) + ", " +
                       statusText(response.status) + ")";
    if (!result.errors.empty()) {
        const ApiError& first = result.errors.front();
        text += ": " + (first.userMessage.empty() ? first.message : first.userMessage);
    }
    result.message = withTrace(sentence(std::move(text)), result.traceId);
    result.body = response.body;
    return result;
}

} // namespace

bool isOfferId(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ApiClient::ApiClient(Transport& transport, Session& session, Waiter& waiter, Limits limits)
    : transport_(transport), session_(session), waiter_(waiter), limits_(limits) {}

ApiResult ApiClient::call(HttpRequest request, const CancelFlag* cancel) {
    request.headers.emplace_back("Accept", std::string(ApiMediaType));
    request.headers.emplace_back("Accept-Language", "pl-PL");
    Session::Token token = session_.accessToken(cancel);
    bool refreshed = false;
    int waited = 0;
    for (;;) {
        ApiResult result;
        if (token.status != Session::Status::Ok) {
            result.kind = token.status == Session::Status::NotSignedIn
                              ? ApiResult::Kind::NotSignedIn
                          : token.status == Session::Status::Cancelled ? ApiResult::Kind::Cancelled
                                                                       : ApiResult::Kind::Network;
            result.message = token.message;
            return result;
        }
        HttpRequest sent = request;
        sent.headers.emplace_back("Authorization", "Bearer " + token.access);
        const HttpResult answer = transport_.send(sent, cancel);
        if (!answer.ok()) {
            result.kind = answer.failure == TransportFailure::Cancelled ? ApiResult::Kind::Cancelled
                                                                        : ApiResult::Kind::Network;
            result.message = "Brak odpowiedzi Allegro: " + describeFailure(answer) + ".";
            return result;
        }
        const HttpResponse& response = answer.response;
        if (response.status == 401 && !refreshed) {
            refreshed = true;
            token = session_.refreshAfterRejection(token.access, cancel);
            continue;
        }
        if (response.status == 429) {
            if (waited >= limits_.rateLimitRetries) {
                result.kind = ApiResult::Kind::RateLimited;
                result.status = 429;
                result.traceId = response.traceId();
                result.message =
                    withTrace("Allegro ogranicza liczbę zapytań (HTTP 429); spróbuj później.",
                              result.traceId);
                return result;
            }
            ++waited;
            const std::chrono::seconds pause =
                retryAfter(response).value_or(limits_.defaultRetryAfter);
            if (!waiter_.wait(pause, cancel)) {
                result.kind = ApiResult::Kind::Cancelled;
                result.message = "Przerwano na żądanie.";
                return result;
            }
            continue;
        }
        if (response.status == 401) {
            result = rejected(response);
            result.kind = ApiResult::Kind::NotSignedIn;
            result.message =
                withTrace("Allegro nie przyjmuje logowania (HTTP 401): zaloguj się ponownie.",
                          result.traceId);
            return result;
        }
        if (response.status < 200 || response.status >= 400)
            return rejected(response);
        result.kind = ApiResult::Kind::Ok;
        result.status = response.status;
        result.traceId = response.traceId();
        result.body = response.body;
        result.headers = response.headers;
        return result;
    }
}

ApiResult ApiClient::login(std::string& login, const CancelFlag* cancel) {
    HttpRequest request{"GET", session_.hosts().api + "/me", {}, {}, limits_.requestTimeout};
    ApiResult result = call(std::move(request), cancel);
    if (result.ok())
        login = stringOf(json::parse(result.body, nullptr, false), "login");
    return result;
}

ApiResult ApiClient::offers(std::string_view name, std::size_t limit, std::size_t offset,
                            std::vector<OfferSummary>& found, std::size_t& totalCount,
                            const CancelFlag* cancel) {
    std::string url = session_.hosts().api + "/sale/offers?limit=" + std::to_string(limit) +
                      "&offset=" + std::to_string(offset);
    if (!name.empty())
        url += "&name=" + urlEncoded(name);
    ApiResult result = call({"GET", url, {}, {}, limits_.requestTimeout}, cancel);
    found.clear();
    totalCount = 0;
    if (!result.ok())
        return result;
    const json answer = json::parse(result.body, nullptr, false);
    if (!answer.is_object())
        return result;
    if (const auto total = answer.find("totalCount"); total != answer.end() && total->is_number())
        totalCount = total->get<std::size_t>();
    if (const auto list = answer.find("offers"); list != answer.end() && list->is_array())
        for (const json& entry : *list) {
            if (!entry.is_object())
                continue;
            OfferSummary offer{stringOf(entry, "id"), stringOf(entry, "name"), {}};
            if (const auto picture = entry.find("primaryImage");
                picture != entry.end() && picture->is_object())
                offer.firstPicture = stringOf(*picture, "url");
            found.push_back(std::move(offer));
        }
    return result;
}

ApiResult ApiClient::offer(std::string_view id, Offer& offer, const CancelFlag* cancel) {
    ApiResult result = call({"GET",
                             session_.hosts().api + "/sale/product-offers/" + std::string(id),
                             {},
                             {},
                             limits_.requestTimeout},
                            cancel);
    offer = Offer{std::string(id), {}, "{\"sections\":[]}", {}};
    if (!result.ok())
        return result;
    const json answer = json::parse(result.body, nullptr, false);
    if (!answer.is_object())
        return result;
    offer.name = stringOf(answer, "name");
    if (const auto description = answer.find("description");
        description != answer.end() && description->is_object())
        offer.descriptionJson = description->dump();
    if (const auto images = answer.find("images"); images != answer.end() && images->is_array())
        for (const json& image : *images) {
            // Allegro writes the list as addresses; older answers as {"url": …}.
            if (image.is_string())
                offer.images.push_back(image.get<std::string>());
            else if (image.is_object() && !stringOf(image, "url").empty())
                offer.images.push_back(stringOf(image, "url"));
        }
    return result;
}

namespace {

ApiResult readUpload(ApiResult result, Uploaded& uploaded) {
    if (!result.ok())
        return result;
    const json answer = json::parse(result.body, nullptr, false);
    uploaded.location = answer.is_object() ? stringOf(answer, "location") : std::string();
    uploaded.expiresAt = answer.is_object() ? stringOf(answer, "expiresAt") : std::string();
    if (uploaded.location.rfind("https://", 0) != 0) {
        result.kind = ApiResult::Kind::Rejected;
        result.message = withTrace("Allegro nie podało adresu wgranego zdjęcia.", result.traceId);
    }
    return result;
}

} // namespace

ApiResult ApiClient::uploadLink(std::string_view url, Uploaded& uploaded, const CancelFlag* cancel,
                                bool aiCoCreated) {
    json body{{"url", std::string(url)}};
    if (aiCoCreated)
        body["isAiCoCreated"] = true;
    HttpRequest request{"POST",
                        session_.hosts().upload + "/sale/images",
                        {{"Content-Type", std::string(ApiMediaType)}},
                        body.dump(),
                        limits_.uploadTimeout};
    return readUpload(call(std::move(request), cancel), uploaded);
}

ApiResult ApiClient::uploadBytes(std::string_view bytes, std::string_view contentType,
                                 Uploaded& uploaded, const CancelFlag* cancel, bool aiCoCreated) {
    HttpRequest request{"POST",
                        session_.hosts().upload + "/sale/images" +
                            (aiCoCreated ? "?isAiCoCreated=true" : ""),
                        {{"Content-Type", std::string(contentType)}},
                        std::string(bytes),
                        limits_.uploadTimeout};
    return readUpload(call(std::move(request), cancel), uploaded);
}

ApiResult ApiClient::patchOffer(std::string_view id, const std::string& body,
                                const CancelFlag* cancel) {
    HttpRequest request{"PATCH",
                        session_.hosts().api + "/sale/product-offers/" + std::string(id),
                        {{"Content-Type", std::string(ApiMediaType)}},
                        body,
                        limits_.requestTimeout};
    ApiResult result = call(std::move(request), cancel);
    const auto deadline = std::chrono::steady_clock::now() + limits_.operationTimeout;
    // 202: the change is under way; its operation is asked after until it is done. An answer
    // of the operation without a Location of its own is asked again at the same address.
    std::string operation;
    const auto overdue = [&result] {
        result.kind = ApiResult::Kind::Network;
        result.message = withTrace(
            "Allegro nie zakończyło zmiany oferty w wyznaczonym czasie; sprawdź ofertę na Allegro.",
            result.traceId);
        return result;
    };
    while (result.ok() && result.status == 202) {
        HttpResponse answer;
        answer.headers = result.headers;
        if (const std::optional<std::string> location = answer.header("Location");
            location && !location->empty())
            operation = *location;
        if (operation.empty())
            return result; // accepted, and nothing to follow
        const std::chrono::seconds pause = retryAfter(answer).value_or(limits_.defaultPollInterval);
        if (std::chrono::steady_clock::now() + pause > deadline)
            return overdue();
        if (!waiter_.wait(pause, cancel)) {
            result.kind = ApiResult::Kind::Cancelled;
            result.message = "Przerwano na żądanie; Allegro mogło już zmienić ofertę.";
            return result;
        }
        const std::string url =
            operation.rfind("https://", 0) == 0 || operation.rfind("http://", 0) == 0
                ? operation
                : session_.hosts().api + (operation.front() == '/' ? "" : "/") + operation;
        // An operation's address must stay on the API host.
        if (url.rfind(session_.hosts().api + "/", 0) != 0) {
            result.kind = ApiResult::Kind::Network;
            result.message = "Allegro wskazało operację pod obcym adresem; sprawdź ofertę.";
            return result;
        }
        result = call({"GET", url, {}, {}, limits_.requestTimeout}, cancel);
        if (std::chrono::steady_clock::now() > deadline && result.ok() && result.status == 202)
            return overdue();
    }
    return result;
}

} // namespace targomat::allegroapi
