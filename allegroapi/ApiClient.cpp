// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/ApiClient.h"

#include "allegroapi/Environment.h"
#include "allegroapi/JsonAnswer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace targomat::allegroapi {
namespace {

using json = nlohmann::json;

// The {"errors":[…]} list of an object: an answer's, or an offer's "validation".
std::vector<ApiError> errorsIn(const json& object) {
    // A missing, null or oddly shaped list gives no errors rather than a failure, because the
    // callers add these details to an outcome they already know.
    std::vector<ApiError> errors;
    if (!object.is_object())
        return errors;
    const auto list = object.find("errors");
    if (list == object.end() || !list->is_array())
        return errors;
    // An entry that is not an object is skipped and the rest are kept. The four values go in by
    // position, so their order must stay that of ApiError's fields: code, message, path,
    // userMessage.
    for (const json& entry : *list)
        if (entry.is_object())
            errors.push_back({stringOf(entry, "code"), stringOf(entry, "message"),
                              stringOf(entry, "path"), stringOf(entry, "userMessage")});
    return errors;
}

// Takes the raw body of a refused request, while validationErrorsOf takes an offer already parsed;
// both end in errorsIn, so the two kinds of error read alike.
std::vector<ApiError> errorsOf(const std::string& body) {
    return errorsIn(parseAnswer(body));
}

// An offer without "validation" gives an empty list, the same as one whose validation holds no
// errors.
std::vector<ApiError> validationErrorsOf(const json& offer) {
    const auto validation = offer.find("validation");
    return validation != offer.end() ? errorsIn(*validation) : std::vector<ApiError>();
}

// `result` as the failure of an answer that could not be read; its value (if any) stays unset.
template <typename Result> Result unreadable(Result& result, const std::string& what) {
    // The status, Trace-Id and body of the answer stay as they were, so the caller can still see
    // what came.
    result.kind = ApiResult::Kind::Unreadable;
    result.message = withTrace(what, result.traceId);
    // The caller's own result is moved from here, so every use of this function is a return
    // statement and nothing reads that result afterwards.
    return std::move(result);
}

// How a failed sign-in ends a call of the API.
ApiResult::Kind kindOf(SignInStatus status) {
    switch (status) {
    case SignInStatus::Ok:
        return ApiResult::Kind::Ok;
    case SignInStatus::NotSignedIn:
    case SignInStatus::Denied:
    case SignInStatus::Expired:
        return ApiResult::Kind::NotSignedIn;
    case SignInStatus::Cancelled:
        return ApiResult::Kind::Cancelled;
    // These share the outcome after the switch. With each status named and no default label, a
    // compiler that checks enum switches can point out a status added later and left out here.
    case SignInStatus::Pending:
    case SignInStatus::SlowDown:
    case SignInStatus::Failed:
        break;
    }
    return ApiResult::Kind::Network;
}

// How a request without a whole answer ends a call of the API: an answer cut off for its length
// could not be read; any other failure left nothing changed by this request.
ApiResult::Kind kindOf(TransportFailure failure) {
    switch (failure) {
    case TransportFailure::None:
        return ApiResult::Kind::Ok;
    case TransportFailure::TooLarge:
        return ApiResult::Kind::Unreadable;
    case TransportFailure::Cancelled:
        return ApiResult::Kind::Cancelled;
    case TransportFailure::Timeout:
    case TransportFailure::Connect:
    case TransportFailure::Dropped:
    case TransportFailure::Refused:
        break;
    }
    return ApiResult::Kind::Network;
}

// The wording inside the brackets of the message that rejected() builds. A status not listed falls
// to the default: 503 is told as a server error, 418 as a plain refusal.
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
    // The empty test comes first because back() on an empty string is undefined. A text ending in
    // "(HTTP 404, nie ma takiej oferty)" gets a full stop; one ending in "!" is left alone.
    if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?'))
        text += '.';
    return text;
}

// Builds the result of an answer outside 200 to 399. call() also uses it for a second 401, then
// replaces the kind and the message but keeps the errors, the body and the Trace-Id.
ApiResult rejected(const HttpResponse& response) {
    ApiResult result;
    result.kind = ApiResult::Kind::Rejected;
    result.status = response.status;
    result.traceId = response.traceId();
    result.errors = errorsOf(response.body);
    std::string text = "Allegro odrzuciło żądanie (HTTP " + std::to_string(response.status) + ", " +
                       statusText(response.status) + ")";
    // Only the first error goes into the one-line message, its userMessage before the more
    // technical message; the whole list stays in `errors` for a caller that wants to show more.
    if (!result.errors.empty()) {
        const ApiError& first = result.errors.front();
        text += ": " + (first.userMessage.empty() ? first.message : first.userMessage);
    }
    // The full stop goes on before the Trace-Id is added, so sentence() judges the end of
    // Allegro's text and not that of the Trace-Id.
    result.message = withTrace(sentence(std::move(text)), result.traceId);
    result.body = response.body;
    return result;
}

} // namespace

// Only builds the request and sends nothing. It does not go through ApiClient::call, so it carries
// no Bearer token and none of the retries made there.
std::optional<HttpRequest> thumbnailRequest(std::string_view address, Environment environment) {
    if (!isOnPictureHost(address, environment))
        return std::nullopt;
    HttpRequest request{"GET", std::string(address), {}, {}, std::chrono::seconds(30)};
    request.maxAnswer = MaxThumbnail;
    return request;
}

// Empty text and more than 20 characters are refused, and so are a sign, a space or a slash. That
// matters because the calls below put the id into a URL path exactly as given.
bool isOfferId(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The transport, session and waiter are kept as references and must outlive the client; the limits
// are copied, so a later change to the caller's own has no effect here.
ApiClient::ApiClient(Transport& transport, Session& session, Waiter& waiter, Limits limits)
    : transport_(transport), session_(session), waiter_(waiter), limits_(limits) {}

// The one way out to the API for the methods of this class. It loops until an answer is final: a
// first 401 and a 429 with retries left go round again, anything else returns. The two are counted
// apart, so with rateLimitRetries at 3 one call sends at most five requests: the first, one after
// the refresh and three after waits.
ApiResult ApiClient::call(HttpRequest request, const CancelFlag* cancel) {
    request.headers.emplace_back("Accept", std::string(ApiMediaType));
    request.headers.emplace_back("Accept-Language", "pl-PL");
    SignInResultOf<std::string> token = session_.accessToken(cancel);
    bool refreshed = false;
    int waited = 0;
    for (;;) {
        ApiResult result;
        // Tested at the top of each round, so a refresh that failed further down ends the call
        // here in the same way as a sign-in missing from the start.
        if (!token.ok()) {
            result.kind = kindOf(token.status);
            result.message = token.message;
            return result;
        }
        // The token goes on a copy. Were it added to `request` itself, the round after a refresh
        // would send two Authorization headers, the old one and the new.
        HttpRequest sent = request;
        sent.headers.emplace_back("Authorization", "Bearer " + token.value);
        const HttpResult answer = transport_.send(sent, cancel);
        if (!answer.ok()) {
            result.kind = kindOf(answer.failure);
            // An answer cut off for its length did arrive, so its Trace-Id is worth keeping; the
            // other failures are told as no answer from Allegro, without one.
            if (result.kind == ApiResult::Kind::Unreadable) {
                result.traceId = answer.response.traceId();
                result.message = withTrace(describeFailure(answer) + ".", result.traceId);
            } else {
                result.message = "Brak odpowiedzi Allegro: " + describeFailure(answer) + ".";
            }
            return result;
        }
        const HttpResponse& response = answer.response;
        // The flag allows one refresh per call. Without it, a server that refuses every token
        // would keep this loop going for ever.
        if (response.status == 401 && !refreshed) {
            refreshed = true;
            // The refused token is handed over, so the session is told which one was turned down.
            // The new one, or the failure to get it, is looked at in the next round.
            token = session_.refreshAfterRejection(token.value, cancel);
            continue;
        }
        if (response.status == 429) {
            // With rateLimitRetries at 3, the first three 429s are waited out and the fourth ends
            // the call; at 0 the first one does.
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
            // A false from the waiter means the wait was cancelled, and the request is then not
            // sent again.
            if (!waiter_.wait(pause, cancel)) {
                result.kind = ApiResult::Kind::Cancelled;
                result.message = "Przerwano na żądanie.";
                return result;
            }
            continue;
        }
        // Reached only when the token was already refreshed in this call, so asking for another
        // would not help. It must stay ahead of the general refusal below, which would report
        // Rejected instead of NotSignedIn.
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
        // Ok covers the whole of 200 to 399, so each method that needs a certain status checks it
        // itself: patchOffer must see 202 and 303 here, not have them turned into failures.
        result.kind = ApiResult::Kind::Ok;
        result.status = response.status;
        result.traceId = response.traceId();
        result.body = response.body;
        result.headers = response.headers;
        return result;
    }
}

ApiResultOf<std::string> ApiClient::login(const CancelFlag* cancel) {
    HttpRequest request{"GET", session_.hosts().api + "/me", {}, {}, limits_.requestTimeout};
    ApiResultOf<std::string> result{call(std::move(request), cancel)};
    // An answer without a login leaves the value empty while the result stays ok.
    if (result.ok())
        result.value = stringOf(parseAnswer(result.body), "login");
    return result;
}

// Reads the page leniently, unlike offer(): what is missing or misshapen is left out and the
// result stays ok, because a list is only shown and nothing is written back from it.
ApiResultOf<OfferList> ApiClient::offers(std::string_view name, std::size_t limit,
                                         std::size_t offset, const CancelFlag* cancel) {
    std::string url = session_.hosts().api + "/sale/offers?limit=" + std::to_string(limit) +
                      "&offset=" + std::to_string(offset);
    // An empty name leaves the filter out, which asks for all the offers. The name is typed text,
    // so it is encoded: an "&" in it would otherwise start another parameter.
    if (!name.empty())
        url += "&name=" + urlEncoded(name);
    ApiResultOf<OfferList> result{call({"GET", url, {}, {}, limits_.requestTimeout}, cancel)};
    if (!result.ok())
        return result;
    const json answer = parseAnswer(result.body);
    if (!answer.is_object())
        return result;
    OfferList& found = result.value;
    if (const auto total = answer.find("totalCount"); total != answer.end() && total->is_number())
        found.totalCount = total->get<std::size_t>();
    if (const auto list = answer.find("offers"); list != answer.end() && list->is_array())
        for (const json& entry : *list) {
            // Skipped entries make the page shorter than Allegro sent it, so the size of `offers`
            // is no measure for the next offset.
            if (!entry.is_object())
                continue;
            OfferSummary offer{stringOf(entry, "id"), stringOf(entry, "name"), {}};
            if (const auto picture = entry.find("primaryImage");
                picture != entry.end() && picture->is_object())
                offer.firstPicture = stringOf(*picture, "url");
            found.offers.push_back(std::move(offer));
        }
    return result;
}

ApiResultOf<Offer> ApiClient::offer(std::string_view id, const CancelFlag* cancel) {
    ApiResultOf<Offer> result{
        call({"GET",
              session_.hosts().api + "/sale/product-offers/" + std::string(id),
              {},
              {},
              limits_.requestTimeout},
             cancel)};
    // The change sends the gallery and the old description is kept to be restored: an answer
    // that is not the offer (a portal's page, a field missing, too long) must stop the send,
    // since acting on it would empty the gallery or save nothing to restore.
    const std::string what = "Nie można odczytać oferty " + std::string(id) + ": ";
    // Only an unreadable answer gets the offer's number in front; the other failures keep the
    // message that call() gave them.
    if (result.kind == ApiResult::Kind::Unreadable)
        result.message = what + result.message;
    if (!result.ok())
        return result;
    // call() lets any status below 400 through, but only a 200 is taken to carry the offer here.
    if (result.status != 200)
        return unreadable(result, what + "nieoczekiwana odpowiedź (HTTP " +
                                      std::to_string(result.status) + ").");
    const json answer = parseAnswer(result.body);
    if (!answer.is_object())
        return unreadable(result, what + "odpowiedź Allegro nie jest opisem oferty.");
    const auto description = answer.find("description");
    const auto images = answer.find("images");
    if (description == answer.end() || !description->is_object())
        return unreadable(result, what + "w odpowiedzi Allegro brak opisu oferty.");
    if (images == answer.end() || !images->is_array())
        return unreadable(result, what + "w odpowiedzi Allegro brak zdjęć oferty.");
    // Filled apart and moved into the result at the end, so a gallery that fails halfway never
    // shows up as a shorter one in the value.
    Offer offer{std::string(id), {}, {}, {}, {}};
    // One picture without an address fails the whole read. An empty list passes, as an offer with
    // no pictures.
    for (const json& image : *images) {
        // Allegro writes the list as addresses; older answers as {"url": …}.
        if (image.is_string() && !image.get<std::string>().empty())
            offer.images.push_back(image.get<std::string>());
        else if (image.is_object() && !stringOf(image, "url").empty())
            offer.images.push_back(stringOf(image, "url"));
        else
            return unreadable(result, what + "zdjęcie galerii bez adresu.");
    }
    offer.name = stringOf(answer, "name");
    // Written out again from the parsed JSON, so the content is the same but the spacing and the
    // order of keys may differ from the answer.
    offer.descriptionJson = description->dump();
    offer.validationErrors = validationErrorsOf(answer);
    result.value = std::move(offer);
    result.body.clear(); // read: no need to keep up to 16 MiB
    return result;
}

namespace {

// An upload's answer: the address must be on the environment's picture host, or the picture
// would go on the offer (and into the remembered addresses) from wherever the answer points.
ApiResultOf<Uploaded> readUpload(ApiResult answer, Environment environment) {
    ApiResultOf<Uploaded> result{std::move(answer)};
    if (!result.ok())
        return result;
    // Both uploads end here, so a link and a file are held to the same checks. An answer that is
    // not an object counts as one without an address.
    const json body = parseAnswer(result.body);
    const std::string location = body.is_object() ? stringOf(body, "location") : std::string();
    if (location.empty())
        return unreadable(result, "Allegro nie podało adresu wgranego zdjęcia.");
    if (!isOnPictureHost(location, environment))
        return unreadable(result,
                          "Allegro podało adres wgranego zdjęcia spoza serwera zdjęć https://" +
                              std::string(environmentInfo(environment).pictureHost) + "/.");
    result.value.location = location;
    // Not checked: a missing expiry leaves the text empty and the upload still counts.
    result.value.expiresAt = stringOf(body, "expiresAt");
    return result;
}

} // namespace

// Sends only the address as JSON, not the picture, yet uses the longer uploadTimeout, since the
// answer may wait until Allegro has fetched it.
ApiResultOf<Uploaded> ApiClient::uploadLink(std::string_view url, const CancelFlag* cancel,
                                            bool aiCoCreated) {
    json body{{"url", std::string(url)}};
    if (aiCoCreated)
        body["isAiCoCreated"] = true;
    HttpRequest request{"POST",
                        session_.hosts().upload + "/sale/images",
                        {{"Content-Type", std::string(ApiMediaType)}},
                        body.dump(),
                        limits_.uploadTimeout};
    return readUpload(call(std::move(request), cancel), session_.account().environment());
}

// The body is the picture itself, with no JSON to hold the AI mark, so the mark goes into the URL.
// The content type is the caller's and must match the bytes.
ApiResultOf<Uploaded> ApiClient::uploadBytes(std::string_view bytes, std::string_view contentType,
                                             const CancelFlag* cancel, bool aiCoCreated) {
    HttpRequest request{"POST",
                        session_.hosts().upload + "/sale/images" +
                            (aiCoCreated ? "?isAiCoCreated=true" : ""),
                        {{"Content-Type", std::string(contentType)}},
                        std::string(bytes),
                        limits_.uploadTimeout};
    return readUpload(call(std::move(request), cancel), session_.account().environment());
}

// Sends the change, then follows a 202 by asking after its operation until that answers with
// something else, fails, is cancelled or runs out of time. A 200 or 204 skips the loop. From the
// first 202 on, a failure does not mean the offer is unchanged, so the messages made here ask the
// user to look at it or say it may have changed.
ApiResultOf<OfferChange> ApiClient::patchOffer(std::string_view id, const std::string& body,
                                               const CancelFlag* cancel,
                                               const OperationProgress& waiting) {
    HttpRequest request{"PATCH",
                        session_.hosts().api + "/sale/product-offers/" + std::string(id),
                        {{"Content-Type", std::string(ApiMediaType)}},
                        body,
                        limits_.requestTimeout};
    ApiResultOf<OfferChange> result{call(std::move(request), cancel)};
    if (!result.ok())
        return result;
    if (result.status != 200 && result.status != 202 && result.status != 204)
        return unreadable(result, "Nieoczekiwana odpowiedź Allegro na zmianę oferty (HTTP " +
                                      std::to_string(result.status) +
                                      "); sprawdź ofertę na Allegro.");
    // The clock starts when the PATCH has been answered, so retries inside call() do not use up
    // operationTimeout. The time reported to `waiting` counts from here too.
    const auto started = waiter_.now();
    const auto deadline = started + limits_.operationTimeout;
    // 202: the change is under way; its operation is asked after until it is done. An answer
    // of the operation without a Location of its own is asked again at the same address.
    std::string operation;
    // Changes the outcome to Network but keeps the last status, so a caller sees 202 next to the
    // failure. It returns a copy of `result`.
    const auto overdue = [&result] {
        result.kind = ApiResult::Kind::Network;
        result.message = withTrace(
            "Allegro nie zakończyło zmiany oferty w wyznaczonym czasie; sprawdź ofertę na Allegro.",
            result.traceId);
        return result;
    };
    // Tells a 200 that answered the PATCH itself from a 200 that ended an operation; only the
    // second makes the change `processed`.
    bool followed = false;
    while (result.ok() && result.status == 202) {
        HttpResponse answer;
        // The headers are put into a response of their own because header() and retryAfter() read
        // from an HttpResponse.
        answer.headers = result.headers;
        if (const std::optional<std::string> location = answer.header("Location");
            location && !location->empty())
            operation = *location;
        // The result stays ok with status 202 and `processed` false: the change was taken in, but
        // its end is not known.
        if (operation.empty())
            return result; // accepted, and nothing to follow
        // A Retry-After of 300 is cut to longestPollInterval, 120 s by default; without the header
        // the pause is defaultPollInterval, 5 s.
        const std::chrono::seconds pause = std::min(
            retryAfter(answer).value_or(limits_.defaultPollInterval), limits_.longestPollInterval);
        // Gives up before a wait that would end past the deadline. With the default 7200 s and a
        // pause of 5 s, it still waits at 7195 s and stops at 7196 s.
        if (waiter_.now() + pause > deadline)
            return overdue();
        // The callback is optional, and calling an empty std::function would throw. It runs before
        // each wait, so the first report comes with almost no time elapsed.
        if (waiting)
            waiting(std::chrono::duration_cast<std::chrono::seconds>(waiter_.now() - started));
        if (!waiter_.wait(pause, cancel)) {
            result.kind = ApiResult::Kind::Cancelled;
            result.message = "Przerwano na żądanie; Allegro mogło już zmienić ofertę.";
            return result;
        }
        // A Location may be a path alone; it is then completed with the API host. The text is not
        // empty at this point, which front() needs.
        const std::string url =
            operation.front() == '/' ? session_.hosts().api + operation : operation;
        // An operation's address must stay on the API host: scheme, host and port compared.
        if (!sameOrigin(url, session_.hosts().api)) {
            result.kind = ApiResult::Kind::Network;
            result.message = "Allegro wskazało operację pod obcym adresem; sprawdź ofertę.";
            return result;
        }
        followed = true;
        // The whole result is replaced, headers included, so the next round takes its Location and
        // Retry-After from the newest answer while `operation` keeps the last address known.
        result =
            ApiResultOf<OfferChange>{call({"GET", url, {}, {}, limits_.requestTimeout}, cancel)};
        // The request itself takes time, with waits for a 429 included. An operation that finished
        // late still counts; only one still at 202 is overdue.
        if (waiter_.now() > deadline && result.ok() && result.status == 202)
            return overdue();
    }
    // The end of an operation is a 200 or a 303. A 204, fine as an answer to the PATCH, is
    // unexpected here.
    if (result.ok() && followed && result.status != 200 && result.status != 303)
        return unreadable(result, "Nieoczekiwana odpowiedź Allegro o zmianie oferty (HTTP " +
                                      std::to_string(result.status) +
                                      "); sprawdź ofertę na Allegro.");
    // False after an immediate 200 or 204, as no 202 was followed, and false when the last
    // question about the operation failed.
    result.value.processed = followed && result.ok();
    return result;
}

namespace {

// Any type other than "MANUAL" counts as Allegro's own work, so a new name for it would read as
// Automatic; a part with no type is None.
TranslationKind translationKindOf(const json& part) {
    if (!part.is_object())
        return TranslationKind::None;
    const std::string type = stringOf(part, "type");
    if (type == "MANUAL")
        return TranslationKind::Own;
    return type.empty() ? TranslationKind::None : TranslationKind::Automatic;
}

// Shared by reading, changing and deleting, which add "?language=…" or "/{language}" to it.
std::string translationsUrl(const Hosts& hosts, std::string_view id) {
    return hosts.api + "/sale/offers/" + std::string(id) + "/translations";
}

} // namespace

ApiResultOf<std::vector<OfferTranslation>>
ApiClient::translations(std::string_view id, std::string_view language, const CancelFlag* cancel) {
    std::string url = translationsUrl(session_.hosts(), id);
    if (!language.empty())
        url += "?language=" + urlEncoded(language);
    ApiResultOf<std::vector<OfferTranslation>> result{
        call({"GET", url, {}, {}, limits_.requestTimeout}, cancel)};
    if (!result.ok())
        return result;
    // The translation's text is saved to be put back later: an answer that is not a list of
    // translations must not be saved as one.
    const std::string what = "Nie można odczytać tłumaczeń oferty " + std::string(id) + ": ";
    const json answer = parseAnswer(result.body);
    // For an answer that is not an object this is only a placeholder; the next test looks at
    // is_object() first, so the iterator is not followed.
    const auto list = answer.is_object() ? answer.find("translations") : answer.end();
    if (!answer.is_object() || list == answer.end() || !list->is_array())
        return unreadable(result, what + "odpowiedź Allegro nie jest listą tłumaczeń.");
    std::vector<OfferTranslation> found;
    for (const json& entry : *list) {
        // The language is what a translation is told apart by, and the later calls put it into
        // their address, so one entry without it fails the whole list.
        if (!entry.is_object() || stringOf(entry, "language").empty())
            return unreadable(result, what + "tłumaczenie bez języka.");
        OfferTranslation translation;
        translation.language = stringOf(entry, "language");
        if (const auto description = entry.find("description");
            description != entry.end() && description->is_object()) {
            // The kind and the text must agree: a description said to exist but without its
            // sections could not be put back later. With kind None the text may be missing, and
            // descriptionJson stays empty.
            translation.description = translationKindOf(*description);
            if (const auto text = description->find("translation");
                text != description->end() && text->is_object())
                translation.descriptionJson = text->dump();
            else if (translation.description != TranslationKind::None)
                return unreadable(result, what + "opis tłumaczenia " + translation.language +
                                              " bez sekcji.");
        }
        if (const auto title = entry.find("title"); title != entry.end() && title->is_object()) {
            translation.title = translationKindOf(*title);
            // A title without text is let through with an empty titleText, unlike a description.
            translation.titleText = stringOf(*title, "translation");
        }
        found.push_back(std::move(translation));
    }
    // Set only once every entry has been read, so a failure partway leaves the value empty.
    result.value = std::move(found);
    result.body.clear();
    return result;
}

// Does not poll as patchOffer does: a 202 would pass call() as ok, but is turned into Unreadable
// here, since it would not show that the translation was changed.
ApiResult ApiClient::patchTranslation(std::string_view id, std::string_view language,
                                      const std::string& body, const CancelFlag* cancel) {
    HttpRequest request{"PATCH",
                        translationsUrl(session_.hosts(), id) + "/" + urlEncoded(language),
                        {{"Content-Type", std::string(ApiMediaType)}},
                        body,
                        limits_.requestTimeout};
    ApiResult result = call(std::move(request), cancel);
    if (result.ok() && result.status != 200 && result.status != 204)
        return unreadable(result, "Nieoczekiwana odpowiedź Allegro na tłumaczenie (HTTP " +
                                      std::to_string(result.status) +
                                      "); sprawdź ofertę na Allegro.");
    return result;
}

// The language picks the translation and the query narrows the deletion to its description, so a
// title of the seller's own is not named in the request.
ApiResult ApiClient::deleteTranslation(std::string_view id, std::string_view language,
                                       const CancelFlag* cancel) {
    HttpRequest request{"DELETE",
                        translationsUrl(session_.hosts(), id) + "/" + urlEncoded(language) +
                            "?element=description",
                        {},
                        {},
                        limits_.requestTimeout};
    ApiResult result = call(std::move(request), cancel);
    if (result.ok() && result.status != 200 && result.status != 204)
        return unreadable(result,
                          "Nieoczekiwana odpowiedź Allegro na usunięcie tłumaczenia (HTTP " +
                              std::to_string(result.status) + "); sprawdź ofertę na Allegro.");
    return result;
}

} // namespace targomat::allegroapi
