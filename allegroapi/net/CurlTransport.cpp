// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl in the network module: TLS checks on, no redirects followed, every request with its
// time limit, an abort as soon as the caller says so. What comes back goes to the caller's
// callbacks, which bound it.

#include "allegroapi/Http.h"
#include "allegroapi/net/NetParts.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace targomat::allegroapi::net {
namespace {

// Returning less than was given makes libcurl stop the transfer (CURLE_WRITE_ERROR).
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    // CURLOPT_WRITEDATA carries the address of the request, so user is cast back to it. onHeader
    // and onProgress get the same pointer by their own options.
    const auto* request = static_cast<const TargomatNetRequest*>(user);
    const std::size_t length = size * count;
    return request->onBody(request->context, data, length) != 0 ? length : 0;
}

// Works as onBody does, for one header line at a time: 0 from the caller's callback ends the
// transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    const auto* request = static_cast<const TargomatNetRequest*>(user);
    const std::size_t length = size * count;
    return request->onHeader(request->context, data, length) != 0 ? length : 0;
}

// A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which failureOf turns into
// Cancelled. The byte counts are not used; the call serves only as a regular chance to ask.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* request = static_cast<const TargomatNetRequest*>(user);
    return request->isCancelled(request->context) != 0 ? 1 : 0;
}

// Codes without a case of their own come out as Connect. That includes CURLE_WRITE_ERROR, which
// follows when onBody or onHeader stops the transfer, so this value alone does not tell a caller's
// own stop from a failed connection.
TransportFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return TransportFailure::None;
    case CURLE_OPERATION_TIMEDOUT:
        return TransportFailure::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransportFailure::Cancelled;
    // These can come after the request went out, so the server may already have acted on it.
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return TransportFailure::Dropped;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return TransportFailure::Refused;
    case CURLE_FILESIZE_EXCEEDED:
        return TransportFailure::TooLarge;
    default:
        return TransportFailure::Connect;
    }
}

// Runs one request to its end on the calling thread and returns the TransportFailure as an int.
// status is written only on None, detail only on a failure. An HTTP error such as 404 is still
// None here, with 404 in status.
int perform(CURL* curl, const TargomatNetRequest& request, long* status, TargomatNetText* detail) {
    // Drops the options of the request before, such as its method and body, but keeps the handle's
    // open connections for reuse.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (std::size_t i = 0; i < request.headerCount; ++i)
        headers = curl_slist_append(headers, request.headerLines[i]);

    curl_easy_setopt(curl, CURLOPT_URL, request.url);
    // Another scheme ends with CURLE_UNSUPPORTED_PROTOCOL, so the caller sees Refused.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // To libcurl a limit of 0 here means no limit at all.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    // Progress calls are off by default; without this line onProgress would not run and a cancel
    // would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswer));
    // Compares the text, not the pointers, and minds the case: anything but exactly "GET" takes
    // the branch for changes.
    if (std::string(request.method) == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // A connection of its own: libcurl sends a request again by itself when a reused
        // connection turns out closed, and a change must go out once.
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        // Replaces only the method's word in the request line; the body options below are what
        // make libcurl send a body.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method);
        // libcurl does not copy this body, so it must stay in place until the transfer ends. The
        // size given next lets it hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.bodySize));
    }
    const CURLcode code = curl_easy_perform(curl);
    // The handle used the list during the transfer, so it can be freed only now.
    curl_slist_free_all(headers);
    const TransportFailure failure = failureOf(code);
    // errorText stays empty when libcurl has no details; the general text for the code stands in
    // then.
    if (failure != TransportFailure::None)
        give(detail, errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    else
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    return static_cast<int>(failure);
}

} // namespace

// The global set-up must happen once, before the first handle, even when two threads open
// transports together. Returns nullptr when libcurl can't make a handle; the caller passes what it
// gets to send and at last to closeTransport.
void* openTransport() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

void closeTransport(void* transport) {
    if (transport != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(transport));
}

// A handle serves one request at a time, so two threads must not call this with the same
// transport. The result is a TransportFailure as an int.
int send(void* transport, const TargomatNetRequest* request, long* status,
         TargomatNetText* detail) {
    // Nothing may escape into the program, which may have a runtime of its own.
    try {
        return perform(static_cast<CURL*>(transport), *request, status, detail);
    } catch (...) {
        give(detail, "brak pamięci");
        return static_cast<int>(TransportFailure::Connect);
    }
}

// Returns 1 only when scheme, host and port are all known. On 0 some of the texts may already be
// filled and userPart is untouched, so the outputs count only after a 1.
int parseUrl(const char* url, TargomatNetText* scheme, TargomatNetText* host, TargomatNetText* port,
             int* userPart) {
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return 0;
    int parsed = 0;
    if (curl_url_set(handle, CURLUPART_URL, url, 0) == CURLUE_OK) {
        // Fetches one part, hands it to out and says whether the URL has it. A null out only asks
        // for presence, as for the user and password below.
        const auto part = [handle](CURLUPart which, unsigned flags, TargomatNetText* out) {
            char* value = nullptr;
            const CURLUcode code = curl_url_get(handle, which, &value, flags);
            if (code == CURLUE_OK && value != nullptr)
                give(out, value);
            curl_free(value);
            return code == CURLUE_OK;
        };
        // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none: https gives
        // "443".
        if (part(CURLUPART_SCHEME, 0, scheme) && part(CURLUPART_HOST, 0, host) &&
            part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port)) {
            *userPart = part(CURLUPART_USER, 0, nullptr) || part(CURLUPART_PASSWORD, 0, nullptr);
            parsed = 1;
        }
    }
    curl_url_cleanup(handle);
    return parsed;
}

} // namespace targomat::allegroapi::net
