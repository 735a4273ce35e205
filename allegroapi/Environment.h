// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Allegro's two environments and their three hosts each, in one table. Every text of this folder
// is UTF-8, like the JSON Allegro speaks; the window converts with ui/common/QtText's utf8
// functions.

#include <optional>
#include <string>
#include <string_view>

namespace targomat::allegroapi {

enum class Environment { Production, Sandbox };

struct Hosts {
    std::string auth;   // sign-in: POST {auth}/auth/oauth/device, {auth}/auth/oauth/token
    std::string api;    // the REST API
    std::string upload; // the picture upload
};

struct EnvironmentInfo {
    Environment environment;
    std::string_view key;     // "production", "sandbox": the name in stored keys and the CLI
    std::string_view caption; // Polish, for the dialog
    std::string_view auth;
    std::string_view api;
    std::string_view upload;
    // Where the seller registers an application (type "device").
    std::string_view appsPage;
    // An offer's page is this followed by its number.
    std::string_view offerPage;
    // Where Allegro keeps the pictures of this environment's offers: an address on this host
    // (https, no port) is already on Allegro, and an upload must answer with one.
    std::string_view pictureHost;
};
inline constexpr EnvironmentInfo Environments[] = {
    {Environment::Production, "production", "Allegro", "https://allegro.pl",
     "https://api.allegro.pl", "https://upload.allegro.pl", "https://apps.developer.allegro.pl/",
     "https://allegro.pl/oferta/", "a.allegroimg.com"},
    {Environment::Sandbox, "sandbox", "Allegro Sandbox (konta testowe)",
     "https://allegro.pl.allegrosandbox.pl", "https://api.allegro.pl.allegrosandbox.pl",
     "https://upload.allegro.pl.allegrosandbox.pl",
     "https://apps.developer.allegro.pl.allegrosandbox.pl/",
     "https://allegro.pl.allegrosandbox.pl/oferta/", "a.allegroimg.allegrosandbox.pl"},
};
const EnvironmentInfo& environmentInfo(Environment environment);

// The environment variables tests use to send every request to a loopback server: each replaces
// the `scheme://host:port` of one host.
inline constexpr const char* AuthUrlVariable = "TARGOMAT_ALLEGRO_AUTH_URL";
inline constexpr const char* ApiUrlVariable = "TARGOMAT_ALLEGRO_API_URL";
inline constexpr const char* UploadUrlVariable = "TARGOMAT_ALLEGRO_UPLOAD_URL";

// The hosts of the environment with the overrides applied. nullopt, and a Polish message in
// `error`, when an override is not an https address or a plain http address of a loopback host
// (127.0.0.1, [::1], localhost).
std::optional<Hosts> hostsOf(Environment environment, std::string& error);

// An address as libcurl's URL parser reads it: the scheme and host in lower case, a host's
// final dot dropped, the port given or the scheme's own. nullopt when it is no address.
struct UrlParts {
    std::string scheme;
    std::string host; // an IPv6 address in brackets, as in the address
    long port = 0;
    bool userPart = false; // user or password before the host
};
std::optional<UrlParts> parseUrl(std::string_view url);

// An address the program may talk to: https, or http to a loopback host only; never with a user
// part, which could hide the real host from a reader.
bool isAcceptableBase(std::string_view url);

// Whether `url` is on the scheme, host and port of `base`.
bool sameOrigin(std::string_view url, std::string_view base);

// An https address of the environment's picture host (default port, no user part).
bool isOnPictureHost(std::string_view url, Environment environment);

// The page of an offer: the environment's offer page and the number.
std::string offerPageOf(Environment environment, std::string_view offerId);

} // namespace targomat::allegroapi
