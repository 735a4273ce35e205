// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The table of the network module (allegroapi/net/, targomat-net.so / .dll): libcurl and the
// desktop's secret store with everything they load, opened on the first use of Allegro so that
// neither the window nor the command-line tool loads them at start. Only C types cross: on
// Windows the module has a C++ runtime of its own. Every policy (bounds, header parsing, which
// addresses are acceptable) stays with the caller; the module only talks to the libraries.

#include <cstddef>
#include <cstdint>

extern "C" {

// A text the module hands back: it calls `assign` once with the bytes (not kept after the call).
struct TargomatNetText {
    void* context;
    void (*assign)(void* context, const char* data, std::size_t size);
};

struct TargomatNetRequest {
    const char* method; // GET, POST, PATCH, DELETE
    const char* url;
    const char* const* headerLines; // "Name: value", each as libcurl sends it
    std::size_t headerCount;
    const char* body;
    std::size_t bodySize;
    long long timeoutMs;
    long long connectTimeoutMs;
    unsigned long long maxAnswer; // an announced longer body ends the transfer at once
    // Called with each header line and each piece of the body; 0 stops the transfer.
    void* context;
    int (*onHeader)(void* context, const char* data, std::size_t size);
    int (*onBody)(void* context, const char* data, std::size_t size);
    // Non-zero aborts the transfer.
    int (*isCancelled)(void* context);
};

struct TargomatNetModule {
    std::uint32_t version; // NetModuleVersion: a module of another build is refused

    // One libcurl handle; used from one thread at a time. nullptr when libcurl cannot start.
    void* (*openTransport)();
    void (*closeTransport)(void* transport);
    // A value of allegroapi::TransportFailure; `status` set on success, `detail` on a failure.
    int (*send)(void* transport, const TargomatNetRequest* request, long* status,
                TargomatNetText* detail);

    // libcurl's URL parser: 1 with the parts (the port, the scheme's default if none is written),
    // 0 for an address it cannot read.
    int (*parseUrl)(const char* url, TargomatNetText* scheme, TargomatNetText* host,
                    TargomatNetText* port, int* userPart);

    // The desktop's store: a value of allegroapi::SecretStoreKind when one answers, else -1.
    int (*systemStore)();
    // 1 found, 0 nothing under the key, -1 failed (the Polish reason in `error`).
    int (*readSecret)(const char* key, TargomatNetText* value, TargomatNetText* error);
    // 1 done, 0 failed.
    int (*writeSecret)(const char* key, const char* value, std::size_t size,
                       TargomatNetText* error);
    int (*removeSecret)(const char* key, TargomatNetText* error);

    // SHA-256 of the bytes as 64 lowercase hex digits and a NUL; 0 when it could not be made.
    int (*sha256Hex)(const char* data, std::size_t size, char* hex);
};

using TargomatNetEntry = const TargomatNetModule* (*)();
}

namespace targomat::allegroapi {

inline constexpr std::uint32_t NetModuleVersion = 1;
inline constexpr const char* NetModuleEntryName = "targomat_net_module";

} // namespace targomat::allegroapi
