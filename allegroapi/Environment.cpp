// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/Environment.h"

#include "allegroapi/NetLoader.h"

#include "model/Text.h"
#include "storage/AppFiles.h"

#include <charconv>
#include <cstdlib>

namespace targomat::allegroapi {
namespace {

// The override of one host: scheme://host[:port], a final slash dropped.
std::optional<std::string> overrideOf(const char* variable, std::string& error) {
    // A variable that is unset, empty or refused gives nullopt alike. Only the refused one writes
    // to `error`, and hostsOf tells them apart by that.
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
    // A value not in the table falls back to its first entry, so the reference returned is always
    // valid; the table must not be empty.
    return Environments[0];
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    // A NUL would end the text early for the parser; no address holds one.
    if (url.find('\0') != std::string_view::npos)
        return std::nullopt;
    // libcurl's own parser, the one that reads the address when it is sent; without it no
    // address is acceptable.
    const TargomatNetModule* net = netModule();
    if (net == nullptr)
        return std::nullopt;
    UrlParts found;
    std::string port;
    // These hand the parser a place to write each part, so the strings behind them must live until
    // the call below is over.
    TargomatNetText scheme = textInto(found.scheme);
    TargomatNetText host = textInto(found.host);
    TargomatNetText portText = textInto(port);
    int userPart = 0;
    if (net->parseUrl(std::string(url).c_str(), &scheme, &host, &portText, &userPart) == 0)
        return std::nullopt;
    found.userPart = userPart != 0;
    // Scheme and host do not depend on case, and a final dot names the same host. Both are evened
    // out here so that the comparisons below can use plain equality: "HTTPS" becomes "https" and
    // "Example.com." becomes "example.com".
    found.scheme = lowerAscii(found.scheme);
    found.host = lowerAscii(found.host);
    while (found.host.size() > 1 && found.host.back() == '.')
        found.host.pop_back();
    long number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The whole port text must be a number. An empty one, or one like "80x", refuses the address,
    // as does a missing host.
    if (error != std::errc() || end != port.data() + port.size() || found.host.empty())
        return std::nullopt;
    found.port = number;
    return found;
}

// Plain http is accepted only for this computer's own names, since tokens travel to these hosts. A
// user part is refused with either scheme.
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
    // An address that cannot be parsed matches nothing, not even itself. The path plays no part.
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
        // Cleared before each variable, so text the caller left in `error` is not taken for a
        // failure of this one.
        error.clear();
        if (std::optional<std::string> base = overrideOf(variable, error))
            *host = std::move(*base);
        else if (!error.empty())
            return std::nullopt;
    }
    return hosts;
}

} // namespace targomat::allegroapi
