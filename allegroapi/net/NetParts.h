// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The network module's pieces, gathered into its table by NetEntry.cpp.

#include "allegroapi/NetModule.h"

#include <string_view>

namespace targomat::allegroapi::net {

// Hands text out through the caller's own assign callback, as pointer and length, so value needs
// no closing zero. A null text or callback is skipped, which lets a caller leave out an output.
inline void give(TargomatNetText* text, std::string_view value) {
    if (text != nullptr && text->assign != nullptr)
        text->assign(text->context, value.data(), value.size());
}

void* openTransport();
void closeTransport(void* transport);
int send(void* transport, const TargomatNetRequest* request, long* status, TargomatNetText* detail);
int parseUrl(const char* url, TargomatNetText* scheme, TargomatNetText* host, TargomatNetText* port,
             int* userPart);

int systemStore();
// Answers 1 for found, 0 for nothing stored and -1 for a failure, while writeSecret and
// removeSecret answer 1 or 0.
int readSecret(const char* key, TargomatNetText* value, TargomatNetText* error);
int writeSecret(const char* key, const char* value, std::size_t size, TargomatNetText* error);
int removeSecret(const char* key, TargomatNetText* error);
int sha256Hex(const char* data, std::size_t size, char* hex);

} // namespace targomat::allegroapi::net
