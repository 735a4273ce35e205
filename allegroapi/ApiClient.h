// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The calls of Allegro's REST API the program makes: the seller's offers, one offer, the picture
// uploads and the change of an offer's description. Every call sends the Bearer token, the
// API's Accept type and Accept-Language pl-PL; a 401 refreshes the token once, a 429 waits its
// Retry-After (else a minute) and tries again a bounded number of times. Every call answers with
// an ApiResult (an ApiResultOf<Value> when it gives a value); what the sign-in and the transport
// below report becomes one in ApiClient.cpp, each in one function.

#include "allegroapi/Http.h"
#include "allegroapi/SignIn.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace targomat::allegroapi {

inline constexpr std::string_view ApiMediaType = "application/vnd.allegro.public.v1+json";

// One entry of Allegro's {"errors":[...]}.
struct ApiError {
    std::string code;
    std::string message;
    std::string path; // e.g. "description.sections[2].items[0].content"
    std::string userMessage;
};

struct ApiResult {
    enum class Kind {
        Ok,
        Rejected,    // a 4xx/5xx answer: `status`, `errors`
        NotSignedIn, // no tokens, or the refresh was refused: sign in again
        Network,     // no answer (time limit, connection); nothing was changed by this call
        RateLimited, // still 429 after the retries
        Cancelled,
        Unreadable, // an answer that is not what the call asks for (not JSON, fields missing)
    };
    Kind kind = Kind::Network;
    long status = 0;
    std::string traceId;
    std::vector<ApiError> errors;
    std::string message; // Polish, one line, with the Trace-Id when there is one
    std::string body;    // the answer's body when Ok
    Headers headers;

    bool ok() const { return kind == Kind::Ok; }
};

// A call that gives a value answers with it in its result; the value is set only when ok().
template <typename Value> struct ApiResultOf : ApiResult { Value value{}; };

struct OfferSummary {
    std::string id;
    std::string name;
    std::string firstPicture; // address, may be empty
};

// One page of the seller's offers.
struct OfferList {
    std::vector<OfferSummary> offers;
    std::size_t totalCount = 0; // of all the offers found, beyond this page too
};

struct Offer {
    std::string id;
    std::string name;
    std::string descriptionJson; // the offer's "description" object as Allegro sent it
    std::vector<std::string> images;
    // The offer's "validation.errors": what Allegro found wrong after a change it took in.
    std::vector<ApiError> validationErrors;
};

// What an offer shows on one of Allegro's foreign sites (GET /sale/offers/{id}/translations).
enum class TranslationKind {
    None,      // no translation of this part yet
    Automatic, // Allegro's machine translation, made again after every change of the offer
    Own,       // the seller's own ("MANUAL"), which Allegro no longer overwrites
};
struct OfferTranslation {
    std::string language; // "cs-CZ"
    TranslationKind description = TranslationKind::None;
    std::string descriptionJson; // the translated {"sections":[…]} as Allegro sent it
    TranslationKind title = TranslationKind::None;
    std::string titleText;
};

struct Uploaded {
    std::string location;  // https://a.allegroimg.com/...
    std::string expiresAt; // as Allegro wrote it; empty when not given
};

// How a change of an offer went once Allegro took it in.
struct OfferChange {
    // A 202 was followed to its end: the offer's validation is then worth reading.
    bool processed = false;
};

struct Limits {
    int rateLimitRetries = 3;                   // 429s waited out per call
    std::chrono::seconds defaultRetryAfter{60}; // a 429 without Retry-After
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds uploadTimeout{std::chrono::seconds(180)};
    // Polling a 202: Allegro may take up to two hours over a change.
    std::chrono::seconds operationTimeout{std::chrono::hours(2)};
    std::chrono::seconds defaultPollInterval{5};   // a 202 without Retry-After
    std::chrono::seconds longestPollInterval{120}; // Allegro asks for 5 to 120 s
};

// Called while a 202's operation is under way, with the time since the change was sent.
using OperationProgress = std::function<void(std::chrono::seconds elapsed)>;

class ApiClient {
public:
    ApiClient(Transport& transport, Session& session, Waiter& waiter = realWaiter(),
              Limits limits = {});

    // GET /me: the signed-in account's login.
    ApiResultOf<std::string> login(const CancelFlag* cancel = nullptr);
    // GET /sale/offers?name=…&limit=…&offset=…
    ApiResultOf<OfferList> offers(std::string_view name, std::size_t limit, std::size_t offset,
                                  const CancelFlag* cancel = nullptr);
    // GET /sale/product-offers/{id}
    ApiResultOf<Offer> offer(std::string_view id, const CancelFlag* cancel = nullptr);
    // POST /sale/images on the upload host: {"url":…} (Allegro fetches it) or the bytes. A picture
    // made or substantially changed by AI carries isAiCoCreated (in the JSON, or as a query
    // parameter of the bytes); Allegro takes the mark only with the upload.
    ApiResultOf<Uploaded> uploadLink(std::string_view url, const CancelFlag* cancel = nullptr,
                                     bool aiCoCreated = false);
    ApiResultOf<Uploaded> uploadBytes(std::string_view bytes, std::string_view contentType,
                                      const CancelFlag* cancel = nullptr, bool aiCoCreated = false);
    // PATCH /sale/product-offers/{id} with the JSON body; a 202 is polled at its Location (on
    // the API host only) until the change is done or Limits::operationTimeout is up.
    ApiResultOf<OfferChange> patchOffer(std::string_view id, const std::string& body,
                                        const CancelFlag* cancel = nullptr,
                                        const OperationProgress& waiting = {});

    // GET /sale/offers/{id}/translations, or ?language=… for one language. An answer that is not
    // a list of translations is Unreadable.
    ApiResultOf<std::vector<OfferTranslation>> translations(std::string_view id,
                                                            std::string_view language,
                                                            const CancelFlag* cancel = nullptr);
    // PATCH /sale/offers/{id}/translations/{language} with the JSON body (only the parts set).
    ApiResult patchTranslation(std::string_view id, std::string_view language,
                               const std::string& body, const CancelFlag* cancel = nullptr);
    // DELETE /sale/offers/{id}/translations/{language}?element=description: the description goes
    // back to Allegro's machine translation.
    ApiResult deleteTranslation(std::string_view id, std::string_view language,
                                const CancelFlag* cancel = nullptr);

    Session& session() { return session_; }
    const Limits& limits() const { return limits_; }

private:
    ApiResult call(HttpRequest request, const CancelFlag* cancel);

    Transport& transport_;
    Session& session_;
    Waiter& waiter_;
    Limits limits_;
};

// The request for an offer's first picture in a list: only from the environment's picture host
// (an address from an answer is not followed elsewhere), at most MaxThumbnail. nullopt for any
// other address.
std::optional<HttpRequest> thumbnailRequest(std::string_view address, Environment environment);

// An offer number as Allegro gives them: digits only (it also names a file of the run).
bool isOfferId(std::string_view text);

} // namespace targomat::allegroapi
