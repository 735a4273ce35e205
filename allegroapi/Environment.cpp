// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/Environment.h"

#include "model/Text.h"
#include "storage/AppFiles.h"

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

bool isAcceptableBase(std::string_view url) {
    const std::string lower = lowerAscii(url);
    if (startsWith(lower, "https://"))
        return lower.size() > 8;
    if (!startsWith(lower, "http://"))
        return false;
    const std::string_view rest = std::string_view(lower).substr(7);
    for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"})
        if (startsWith(rest, host) &&
            (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
            return true;
    return false;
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
