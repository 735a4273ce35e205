// SPDX-License-Identifier: GPL-3.0-or-later
// The transport over libcurl (in the network module, allegroapi/net/): TLS checks on, no redirects
// followed, every request with its time limit, an abort as soon as the cancel flag is set; the
// answer bounded here.

#include "allegroapi/Http.h"

#include "allegroapi/Environment.h"
#include "allegroapi/NetLoader.h"
#include "model/Text.h"
#include "targomat/BuildConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace targomat::allegroapi {
namespace {

// Carries one HTTP request at a time through the network module and turns its answer into an
// HttpResult. The module calls onHeader, onBody and onCancelled during send, and they share this
// struct through the user pointer: the first two fill the response and set tooLarge, the third
// reads the cancel flag. The remaining functions work on the result, wording failures in Polish
// and turning Retry-After into seconds, for which the date helpers read the HTTP-date form.
// SleepingWaiter provides the pauses and polls the same kind of flag.
struct Exchange {
    HttpResponse* response = nullptr;
    const CancelFlag* cancel = nullptr;
    std::size_t maxAnswer = MaxApiAnswer;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
};

// 0 stops the transfer. Nothing may be thrown through the module's frames: memory running out
// counts as an answer too large.
int onBody(void* user, const char* data, std::size_t length) {
    auto* exchange = static_cast<Exchange*>(user);
    try {
        // Compares with the room left instead of adding the lengths, which could wrap. The body
        // never grows past maxAnswer, so the subtraction cannot go below zero: with a limit of 100
        // and 90 bytes held, a piece of 10 is taken and one of 11 stops the transfer.
        if (length > exchange->maxAnswer - exchange->response->body.size()) {
            exchange->tooLarge = true;
            return 0;
        }
        exchange->response->body.append(data, length);
        return 1;
    } catch (...) {
        exchange->tooLarge = true;
        return 0;
    }
}

int onHeader(void* user, const char* data, std::size_t length) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::string_view line(data, length);
    // Counts across the whole exchange: the clear for a new status line empties the list but
    // leaves this sum, so a run of interim answers cannot get past the limit.
    exchange->headerBytes += line.size();
    if (exchange->headerBytes > MaxHeaderBytes) {
        exchange->tooLarge = true;
        return 0;
    }
    try {
        if (line.substr(0, 5) == "HTTP/") {
            exchange->response->headers.clear(); // a new answer (after 100 Continue)
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            // Splits at the first colon only, so a value such as a date with 08:49:37 keeps its
            // own colons. A line with no colon, like the blank one that ends the headers, is
            // skipped.
            exchange->response->headers.emplace_back(trimAscii(line.substr(0, colon)),
                                                     trimAscii(line.substr(colon + 1)));
        }
        return 1;
    } catch (...) {
        exchange->tooLarge = true;
        return 0;
    }
}

// The return value means the opposite of the other two callbacks: here 1 asks for a stop and 0
// lets the transfer go on. A null flag never stops it.
int onCancelled(void* user) {
    const auto* exchange = static_cast<const Exchange*>(user);
    return exchange->cancel != nullptr && exchange->cancel->cancelled() ? 1 : 0;
}

// A failure as the module reports it; a value out of range counts as no connection.
TransportFailure failureOf(int code) {
    // The check relies on None being the first enumerator and TooLarge the last. One added after
    // TooLarge would be reported as Connect until this bound is moved.
    if (code < static_cast<int>(TransportFailure::None) ||
        code > static_cast<int>(TransportFailure::TooLarge))
        return TransportFailure::Connect;
    return static_cast<TransportFailure>(code);
}

// libcurl, through the network module.
class CurlTransport final : public Transport {
public:
    // Does not report a failure itself: a module that did not load leaves net_ null, a failed open
    // leaves handle_ null, and send answers for either with Connect.
    CurlTransport() : net_(netModule()) {
        if (net_ != nullptr)
            handle_ = net_->openTransport();
    }
    ~CurlTransport() override {
        // handle_ is set only through net_, so a handle that is not null implies a module to close
        // it with.
        if (handle_ != nullptr)
            net_->closeTransport(handle_);
    }
    // The object owns its handle; a copy would close the same one a second time.
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // The checks run from the module to the address, the flag and the handle, and each returns
    // before anything is sent. In every failed result the status stays 0, since it is set only on
    // the last step.
    HttpResult send(const HttpRequest& request, const CancelFlag* cancel) override {
        HttpResult result;
        if (net_ == nullptr) {
            result.failure = TransportFailure::Connect;
            result.detail = netModuleProblem();
            return result;
        }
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
        std::vector<std::string> lines;
        // Room for the two lines added below, Expect and User-Agent.
        lines.reserve(request.headers.size() + 2);
        for (const auto& [name, value] : request.headers) {
            std::string& line = lines.emplace_back(name);
            line += ": ";
            line += value;
        }
        // No "Expect: 100-continue" pause before a body.
        lines.emplace_back("Expect:");
        lines.push_back("User-Agent: " + userAgent());
        // The pointers are collected only when the list of lines is complete. Adding a line later
        // could reallocate the vector and move the strings, leaving pointers to freed memory.
        std::vector<const char*> pointers;
        pointers.reserve(lines.size());
        for (const std::string& line : lines)
            pointers.push_back(line.c_str());

        // Lives on this stack frame and points into result, so the callbacks may use it only until
        // the module's send returns.
        Exchange exchange{&result.response, cancel, request.maxAnswer};
        const long long timeout = request.timeout.count();
        // Borrows everything it points to, so lines, pointers and request must outlive the call.
        // The values are positional and must follow the order of the struct's fields. The body
        // goes with its size and may hold zero bytes. The second time is capped: the default 60000
        // ms gives 30000, a limit of 10000 stays 10000.
        const TargomatNetRequest sent{request.method.c_str(),
                                      request.url.c_str(),
                                      pointers.data(),
                                      pointers.size(),
                                      request.body.data(),
                                      request.body.size(),
                                      timeout,
                                      std::min<long long>(timeout, 30000),
                                      request.maxAnswer,
                                      &exchange,
                                      onHeader,
                                      onBody,
                                      onCancelled};
        std::string detail;
        TargomatNetText detailText = textInto(detail);
        long status = 0;
        const TransportFailure failure =
            failureOf(net_->send(handle_, &sent, &status, &detailText));
        // A callback that stopped the transfer knows the reason better than the returned code, so
        // its flag wins.
        result.failure = exchange.tooLarge ? TransportFailure::TooLarge : failure;
        if (result.failure == TransportFailure::TooLarge) {
            // The headers stay for the Trace-Id; nothing of the body is kept.
            result.response.body = std::string();
            // describeFailure puts this text into its sentence as the limit; the default maxAnswer
            // gives "16 MiB".
            result.detail = std::to_string(request.maxAnswer / (std::size_t{1024} * 1024)) + " MiB";
            return result;
        }
        // Headers and body received before the failure may still be in the response, so a caller
        // must look at ok() first.
        if (result.failure != TransportFailure::None) {
            result.detail = std::move(detail);
            return result;
        }
        result.response.status = status;
        return result;
    }

private:
    const TargomatNetModule* net_ = nullptr;
    void* handle_ = nullptr;
};

class SleepingWaiter final : public Waiter {
public:
    // The flag is tested before the time, so a cancel already set gives false even for a zero
    // duration. A sleep lasts about 50 ms at most, which bounds how late a cancel is noticed, and
    // the last one is shortened to end on time.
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
    // January and February count as the end of the previous year, so a leap day falls on the last
    // day of the shifted year and needs no special case.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years too, which keeps yearOfEra within 0 to 399.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned shifted = month > 2 ? month - 3 : month + 9; // March is month 0
    // The fraction gives the days before the shifted month: 0 for March, 31 for April, 61 for May.
    const unsigned dayOfYear = (153 * shifted + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 6 November 1994 the era is 4 and dayOfEra 144155: 584388 + 144155 - 719468 = 9075.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// A number of `text` from `at` on, within [low, high]; `at` moves past it.
std::optional<int> boundedNumber(std::string_view text, std::size_t& at, int low, int high) {
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // On failure `at` stays where it was. Leading zeros are accepted, so "06" reads as 6.
    if (error != std::errc() || value < low || value > high)
        return std::nullopt;
    at += static_cast<std::size_t>(end - begin);
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" as seconds since 1970; every field within its range, so a
// server's date cannot make the sum overflow.
std::optional<long long> httpDate(std::string_view text) {
    static constexpr std::string_view Months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The weekday is skipped unread; whatever stands before the first comma and space is ignored.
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
    // A match counts only at a multiple of 3, which rejects letters straddling two names, such as
    // "anF". "Nov" is found at 30, giving month 30 / 3 + 1 = 11.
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
    // 60 allows for a leap second. The text after the seconds is not looked at.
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
        // Returns at once, without the detail, unlike the cases that break to have it appended.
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
    // Created on first use and shared by all callers; it has no state of its own.
    static SleepingWaiter waiter;
    return waiter;
}

std::string urlEncoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be negative for UTF-8 bytes, which isalnum does not accept and which
        // would spoil the index into Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            // The high half of the byte comes first: '&' is 0x26 and becomes "%26". A space
            // becomes "%20", not a plus sign.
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
        // Longer numbers are capped before parsing, so at most six digits reach from_chars and it
        // cannot overflow.
        if (value->size() > 6)
            return std::chrono::seconds(999999);
        long long seconds = 0;
        std::from_chars(value->data(), value->data() + value->size(), seconds);
        return std::chrono::seconds(seconds);
    }
    const std::optional<long long> at = httpDate(*value);
    if (!at)
        return std::nullopt;
    // A date has to be compared with the wall clock, not the steady one. A moment already past
    // gives 0, meaning no wait.
    const long long now = static_cast<long long>(std::time(nullptr));
    return std::chrono::seconds(std::max(0LL, *at - now));
}

} // namespace targomat::allegroapi
