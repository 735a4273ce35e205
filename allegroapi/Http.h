// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// HTTP for the API client: a transport interface (libcurl in the program, a recorded fake where a
// test needs one), a cancel flag another thread may set, and a waiter for the pauses the API asks
// for (Retry-After, a poll interval) that a cancel ends at once.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace targomat::allegroapi {

// Set from any thread (the window's "Anuluj", Ctrl+C); a request in flight is aborted and every
// wait ends at once.
class CancelFlag {
public:
    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }
    void reset() { cancelled_.store(false); }

private:
    std::atomic<bool> cancelled_{false};
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// The most of an answer's body the program takes in, counted after decompression (a small
// compressed answer can unpack to gigabytes): an answer of the API, and a thumbnail of an offer.
inline constexpr std::size_t MaxApiAnswer = std::size_t{16} * 1024 * 1024;
inline constexpr std::size_t MaxThumbnail = std::size_t{4} * 1024 * 1024;
// The headers of one answer, all together.
inline constexpr std::size_t MaxHeaderBytes = std::size_t{256} * 1024;

// "Targomat/1.0.0", sent with every request.
std::string userAgent();

struct HttpRequest {
    std::string method; // GET, POST, PATCH
    std::string url;
    Headers headers;
    std::string body;
    // The whole request, connection included.
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
    // A longer answer is cut off: TransportFailure::TooLarge.
    std::size_t maxAnswer = MaxApiAnswer;
};

struct HttpResponse {
    long status = 0;
    Headers headers; // names as the server wrote them
    std::string body;

    // The first header of that name (case-insensitive), or nullopt.
    std::optional<std::string> header(std::string_view name) const;
    // Allegro's Trace-Id, empty when the answer had none.
    std::string traceId() const { return header("Trace-Id").value_or(std::string()); }
};

enum class TransportFailure {
    None,
    Timeout,   // no full answer within the request's time limit
    Connect,   // no connection (name not found, refused, TLS certificate refused)
    Dropped,   // the connection broke during the exchange
    Cancelled, // the cancel flag was set
    Refused,   // an address the program will not talk to (plain http outside the loopback)
    TooLarge,  // the answer was longer than the request's maxAnswer: cut off, nothing kept
};

struct HttpResult {
    TransportFailure failure = TransportFailure::None;
    std::string detail; // the library's own words, for the message (never a header or body)
    HttpResponse response;

    bool ok() const { return failure == TransportFailure::None; }
};

// `text` followed by " (Trace-Id: …)" when there is one, for every message about an answer.
std::string withTrace(std::string text, std::string_view traceId);

// "przekroczony czas oczekiwania na odpowiedź (…)": a failed request in Polish.
std::string describeFailure(const HttpResult& result);

class Transport {
public:
    virtual ~Transport() = default;
    // Never throws for a network failure; `cancel` may be null.
    virtual HttpResult send(const HttpRequest& request, const CancelFlag* cancel) = 0;
};

// libcurl with certificate and host checks always on; only https, or http to a loopback
// address. Safe to use from one thread at a time; make one per thread.
std::unique_ptr<Transport> makeCurlTransport();

// The pauses of the flow. The real one sleeps in short steps, checking the flag.
class Waiter {
public:
    virtual ~Waiter() = default;
    // false when the flag was set before the time was up.
    virtual bool wait(std::chrono::milliseconds duration, const CancelFlag* cancel) = 0;
    // The clock the waits are measured on; a test's waiter moves its own on with each wait.
    virtual std::chrono::steady_clock::time_point now() const {
        return std::chrono::steady_clock::now();
    }
};
Waiter& realWaiter();

// Percent-encoding of a form value or a query parameter (every byte but A-Z a-z 0-9 - . _ ~).
std::string urlEncoded(std::string_view text);

// "Retry-After" as seconds (its HTTP-date form too); nullopt when absent or unreadable.
std::optional<std::chrono::seconds> retryAfter(const HttpResponse& response);

} // namespace targomat::allegroapi
