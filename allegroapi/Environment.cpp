// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/Environment.h"

#include "model/Text.h"
#include "storage/AppFiles.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdlib>

namespace targomat::allegroapi {
namespace {

// The override of one host: scheme://host[:port], a final slash dropped.
std::optional<std::string> overrideOf(const char* variable, std::string& error) {
    const std::optional<std::string> value = environmentUtf8(variable);
    if (!value || value->empty())
        return std::nullopt;
    std::string base = *value;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!isAcceptableBase(base)) {
        error = std::string("Zmienna ") + variable +
                " musi być adresem https:// albo http:// komputera lokalnego (127.0.0.1, [::1], "
                "localhost).";
        return std::nullopt;
    }
    return base;
}

} // namespace

const EnvironmentInfo& environmentInfo(Environment environment) {
    for (const EnvironmentInfo& info : Environments)
        if (info.environment == environment)
            return info;
    return Environments[0];
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    // A NUL would end the text early for the parser; no address holds one.
    if (url.find('\0') != std::string_view::npos)
        return std::nullopt;
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return std::nullopt;
    const std::string text(url);
    std::optional<UrlParts> parts;
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        const auto part = [handle](CURLUPart which, unsigned flags, std::string& out) {
            char* value = nullptr;
            const CURLUcode code = curl_url_get(handle, which, &value, flags);
            if (code == CURLUE_OK && value != nullptr)
                out = value;
            curl_free(value);
            return code;
        };
        UrlParts found;
        std::string port;
        std::string user;
        std::string password;
        if (part(CURLUPART_SCHEME, 0, found.scheme) == CURLUE_OK &&
            part(CURLUPART_HOST, 0, found.host) == CURLUE_OK &&
            part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port) == CURLUE_OK) {
            found.userPart = part(CURLUPART_USER, 0, user) == CURLUE_OK ||
                             part(CURLUPART_PASSWORD, 0, password) == CURLUE_OK;
            found.scheme = lowerAscii(found.scheme);
            found.host = lowerAscii(found.host);
            while (found.host.size() > 1 && found.host.back() == '.')
                found.host.pop_back();
            long number = 0;
            const auto [end, error] =
                std::from_chars(port.data(), port.data() + port.size(), number);
            if (error == std::errc() && end == port.data() + port.size() && !found.host.empty()) {
                found.port = number;
                parts = std::move(found);
            }
        }
    }
    curl_url_cleanup(handle);
    return parts;
}

bool isAcceptableBase(std::string_view url) {
    const std::optional<UrlParts> parts = parseUrl(url);
    if (!parts || parts->userPart)
        return false;
    if (parts->scheme == "https")
        return true;
    return parts->scheme == "http" &&
           (parts->host == "127.0.0.1" || parts->host == "[::1]" || parts->host == "localhost");
}

bool sameOrigin(std::string_view url, std::string_view base) {
    const std::optional<UrlParts> a = parseUrl(url);
    const std::optional<UrlParts> b = parseUrl(base);
    return a && b && !a->userPart && a->scheme == b->scheme && a->host == b->host &&
           a->port == b->port;
}

bool isOnPictureHost(std::string_view url, Environment environment) {
    const std::optional<UrlParts> parts = parseUrl(url);
    return parts && !parts->userPart && parts->scheme == "https" && parts->port == 443 &&
           parts->host == environmentInfo(environment).pictureHost;
}

std::string offerPageOf(Environment environment, std::string_view offerId) {
    return std::string(environmentInfo(environment).offerPage) + std::string(offerId);
}

std::optional<Hosts> hostsOf(Environment environment, std::string& error) {
    const EnvironmentInfo& info = environmentInfo(environment);
    Hosts hosts{std::string(info.auth), std::string(info.api), std::string(info.upload)};
    const std::pair<const char*, std::string*> overrides[] = {{AuthUrlVariable, &hosts.auth},
                                                              {ApiUrlVariable, &hosts.api},
                                                              {UploadUrlVariable, &hosts.upload}};
    for (const auto& [variable, host] : overrides) {
        error.clear();
        if (std::optional<std::string> base = overrideOf(variable, error))
            *host = std::move(*base);
        else if (!error.empty())
            return std::nullopt;
    }
    return hosts;
}

} // namespace targomat::allegroapi
