// SPDX-License-Identifier: GPL-3.0-or-later
// The transport over libcurl: TLS checks on, no redirects followed, every request with its time
// limit, an abort as soon as the cancel flag is set.

#include "allegroapi/Http.h"

#include "allegroapi/Environment.h"
#include "model/Text.h"
#include "targomat/BuildConfig.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <mutex>
#include <thread>

namespace targomat::allegroapi {
namespace {

struct Exchange {
    HttpResponse* response = nullptr;
    const CancelFlag* cancel = nullptr;
    std::size_t maxAnswer = MaxApiAnswer;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
};

// Returning less than was given makes libcurl stop the transfer (CURLE_WRITE_ERROR).
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    if (length > exchange->maxAnswer - exchange->response->body.size()) {
        exchange->tooLarge = true;
        return 0;
    }
    exchange->response->body.append(data, length);
    return length;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::string_view line(data, size * count);
    exchange->headerBytes += line.size();
    if (exchange->headerBytes > MaxHeaderBytes) {
        exchange->tooLarge = true;
        return 0;
    }
    if (line.substr(0, 5) == "HTTP/") {
        exchange->response->headers.clear(); // a new answer (after 100 Continue)
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        exchange->response->headers.emplace_back(trimAscii(line.substr(0, colon)),
                                                 trimAscii(line.substr(colon + 1)));
    }
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* exchange = static_cast<const Exchange*>(user);
    return exchange->cancel != nullptr && exchange->cancel->cancelled() ? 1 : 0;
}

TransportFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return TransportFailure::None;
    case CURLE_OPERATION_TIMEDOUT:
        return TransportFailure::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransportFailure::Cancelled;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return TransportFailure::Dropped;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return TransportFailure::Refused;
    default:
        return TransportFailure::Connect;
    }
}

class CurlTransport final : public Transport {
public:
    CurlTransport() {
        static std::once_flag initialised;
        std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        handle_ = curl_easy_init();
    }
    ~CurlTransport() override {
        if (handle_ != nullptr)
            curl_easy_cleanup(handle_);
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpResult send(const HttpRequest& request, const CancelFlag* cancel) override {
        HttpResult result;
        if (!isAcceptableBase(request.url)) {
            result.failure = TransportFailure::Refused;
            result.detail = "adres nie jest adresem https://";
            return result;
        }
        if (cancel != nullptr && cancel->cancelled()) {
            result.failure = TransportFailure::Cancelled;
            return result;
        }
        if (handle_ == nullptr) {
            result.failure = TransportFailure::Connect;
            result.detail = "nie można przygotować biblioteki libcurl";
            return result;
        }
        CURL* curl = handle_;
        curl_easy_reset(curl);
        Exchange exchange{&result.response, cancel, request.maxAnswer};
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) {
            std::string line = name;
            line += ": ";
            line += value;
            headers = curl_slist_append(headers, line.c_str());
        }
        // No "Expect: 100-continue" pause before a body.
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, ("User-Agent: " + userAgent()).c_str());

        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min<long long>(request.timeout.count(), 30000)));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        // An announced length over the bound ends the transfer before any of it comes.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.maxAnswer));
        if (request.method == "GET") {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            // A connection of its own: libcurl sends a request again by itself when a reused
            // connection turns out closed, and a change must go out once.
            curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        }
        const CURLcode code = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        result.failure = exchange.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                             ? TransportFailure::TooLarge
                             : failureOf(code);
        if (result.failure == TransportFailure::TooLarge) {
            // The headers stay for the Trace-Id; nothing of the body is kept.
            result.response.body = std::string();
            result.detail = std::to_string(request.maxAnswer / (std::size_t{1024} * 1024)) + " MiB";
            return result;
        }
        if (result.failure != TransportFailure::None) {
            result.detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
            return result;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.response.status);
        return result;
    }

private:
    CURL* handle_ = nullptr;
};

class SleepingWaiter final : public Waiter {
public:
    bool wait(std::chrono::milliseconds duration, const CancelFlag* cancel) override {
        const auto end = std::chrono::steady_clock::now() + duration;
        for (;;) {
            if (cancel != nullptr && cancel->cancelled())
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return true;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                end - now, std::chrono::milliseconds(50)));
        }
    }
};

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned shifted = month > 2 ? month - 3 : month + 9; // March is month 0
    const unsigned dayOfYear = (153 * shifted + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// A number of `text` from `at` on, within [low, high]; `at` moves past it.
std::optional<int> boundedNumber(std::string_view text, std::size_t& at, int low, int high) {
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || value < low || value > high)
        return std::nullopt;
    at += static_cast<std::size_t>(end - begin);
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" as seconds since 1970; every field within its range, so a
// server's date cannot make the sum overflow.
std::optional<long long> httpDate(std::string_view text) {
    static constexpr std::string_view Months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::size_t at = text.find(", ");
    if (at == std::string_view::npos)
        return std::nullopt;
    at += 2;
    const auto expect = [&](char c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    };
    const std::optional<int> day = boundedNumber(text, at, 1, 31);
    if (!day || !expect(' ') || at + 3 > text.size())
        return std::nullopt;
    const std::size_t month = Months.find(text.substr(at, 3));
    if (month == std::string_view::npos || month % 3 != 0)
        return std::nullopt;
    at += 3;
    if (!expect(' '))
        return std::nullopt;
    const std::optional<int> year = boundedNumber(text, at, 1970, 9999);
    if (!year || !expect(' '))
        return std::nullopt;
    const std::optional<int> hour = boundedNumber(text, at, 0, 23);
    if (!hour || !expect(':'))
        return std::nullopt;
    const std::optional<int> minute = boundedNumber(text, at, 0, 59);
    if (!minute || !expect(':'))
        return std::nullopt;
    const std::optional<int> second = boundedNumber(text, at, 0, 60);
    if (!second)
        return std::nullopt;
    return daysFromCivil(*year, static_cast<unsigned>(month / 3 + 1), static_cast<unsigned>(*day)) *
               86400 +
           *hour * 3600LL + *minute * 60LL + *second;
}

} // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsNoCase(key, name))
            return value;
    return std::nullopt;
}

std::string withTrace(std::string text, std::string_view traceId) {
    if (!traceId.empty()) {
        text += " (Trace-Id: ";
        text += traceId;
        text += ')';
    }
    return text;
}

std::string describeFailure(const HttpResult& result) {
    std::string text;
    switch (result.failure) {
    case TransportFailure::None:
        return {};
    case TransportFailure::Timeout:
        text = "serwer nie odpowiedział w wyznaczonym czasie";
        break;
    case TransportFailure::Connect:
        text = "nie można połączyć się z serwerem";
        break;
    case TransportFailure::Dropped:
        text = "połączenie zostało przerwane przed odpowiedzią";
        break;
    case TransportFailure::Cancelled:
        return "przerwano na żądanie";
    case TransportFailure::Refused:
        text = "program łączy się tylko przez https://";
        break;
    case TransportFailure::TooLarge:
        return "odpowiedź serwera przekracza " + result.detail + "; przerwano ją";
    }
    if (!result.detail.empty())
        text += " (" + result.detail + ")";
    return text;
}

std::string userAgent() {
    return std::string("Targomat/") + build::Version;
}

std::unique_ptr<Transport> makeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

Waiter& realWaiter() {
    static SleepingWaiter waiter;
    return waiter;
}

std::string urlEncoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

std::optional<std::chrono::seconds> retryAfter(const HttpResponse& response) {
    const std::optional<std::string> value = response.header("Retry-After");
    if (!value || value->empty())
        return std::nullopt;
    if (std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (value->size() > 6)
            return std::chrono::seconds(999999);
        long long seconds = 0;
        std::from_chars(value->data(), value->data() + value->size(), seconds);
        return std::chrono::seconds(seconds);
    }
    const std::optional<long long> at = httpDate(*value);
    if (!at)
        return std::nullopt;
    const long long now = static_cast<long long>(std::time(nullptr));
    return std::chrono::seconds(std::max(0LL, *at - now));
}

} // namespace targomat::allegroapi
