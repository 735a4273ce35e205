// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's secret store in the network module: Secret Service through libsecret on Linux,
// the Credential Manager on Windows. Each key holds one small JSON text; the stores do not look
// inside. And the SHA-256 of a local picture, by the same libraries (GLib, Windows' CNG).

#include "allegroapi/SecretStore.h"
#include "allegroapi/net/NetParts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifdef TARGOMAT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif
#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <bcrypt.h>
#include <wincred.h>
#endif

namespace targomat::allegroapi::net {
namespace {

#ifdef TARGOMAT_HAVE_LIBSECRET

// Stores short texts by key in the system's secret store, and hashes bytes with the system's
// library. The exported functions at the end run inside guarded, get the one store of this build
// from platformStore and turn its answer into an int. A store reports a failure by filling its
// error text; an empty error beside an empty result means that nothing is stored under the key.
// Those texts therefore have to start out empty and must be filled on each failure.
const SecretSchema* schema() {
    // Items are found again by the schema's name and the "key" attribute, so a change to either
    // would leave stored items unfound. The null name ends the attribute list.
    static const SecretSchema value = {
        "pl.targomat.Targomat.Allegro",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &value;
}

// Takes over the error: its message is copied first, then it is freed. The fixed beginning keeps
// the result non-empty even without a message, and callers depend on that to see a failure.
std::string takeError(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "";
    if (error != nullptr)
        g_error_free(error);
    return "Bezpieczny schowek systemu odmówił: " + text;
}

// One item per key in the Secret Service. The calls are synchronous and block the thread until the
// service answers. Each attribute list ends with nullptr, without which libsecret would read past
// the arguments.
class SecretServiceStore final : public SecretStore {
public:
    SecretStoreKind kind() const override { return SecretStoreKind::SecretService; }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        GError* failure = nullptr;
        gchar* value =
            secret_password_lookup_sync(schema(), nullptr, &failure, "key", key.c_str(), nullptr);
        // A null value alone is ambiguous: it comes back both for a failure and for a key with
        // nothing stored. Only the GError tells them apart, so it is checked first.
        if (failure != nullptr) {
            error = takeError(failure);
            return std::nullopt;
        }
        if (value == nullptr)
            return std::nullopt;
        std::string text = value;
        // The value belongs to this code and needs libsecret's own release function, which also
        // wipes the memory. The copy has to be made before.
        secret_password_free(value);
        return text;
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        GError* failure = nullptr;
        const std::string label = "Targomat: Allegro (" + key + ")";
        // An item with the same key is replaced, not doubled. The label is only what a person sees
        // in a password manager.
        if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                        value.c_str(), nullptr, &failure, "key", key.c_str(),
                                        nullptr)) {
            error = takeError(failure);
            return false;
        }
        return true;
    }
    bool remove(const std::string& key, std::string& error) override {
        GError* failure = nullptr;
        // The returned bool is also false when nothing matched, so only the GError decides.
        // Removing a key that isn't there is a success.
        secret_password_clear_sync(schema(), nullptr, &failure, "key", key.c_str(), nullptr);
        if (failure != nullptr) {
            error = takeError(failure);
            return false;
        }
        return true;
    }
};

// Whether a Secret Service answers on the session bus, without starting a bus of its own.
bool secretServiceRuns() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0')
        return false;
    GError* failure = nullptr;
    // Opening a session is part of the test: a service that is reachable but can't set one up
    // counts as not running.
    SecretService* service =
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &failure);
    if (failure != nullptr)
        g_error_free(failure);
    if (service == nullptr)
        return false;
    g_object_unref(service);
    return true;
}

#endif

#ifdef _WIN32

// Converts in two passes: the first, without a buffer, returns the length, the second fills the
// text. The length is passed explicitly, so no closing zero is counted. An empty input gives
// length 0 and an empty text.
std::wstring wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// Windows keeps at most CRED_MAX_CREDENTIAL_BLOB_SIZE (2,560) bytes in one credential, less than
// a token pair takes. A longer value is kept in parts: the first under the key itself, its
// comment naming how many there are, the others under "key#2", "key#3", ... The first part is
// written last, so a reader finds either the new value whole or the old one.
class CredentialStore final : public SecretStore {
public:
    SecretStoreKind kind() const override { return SecretStoreKind::CredentialManager; }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        // Stays 1 when the first credential has no comment with a count, so the value is then read
        // as a single part.
        std::size_t parts = 1;
        std::optional<std::string> value = readPart(target(key), &parts, error);
        // With "parts:3" this reads "#2" and "#3" and appends them in that order. A missing first
        // part skips the loop and returns nullopt.
        for (std::size_t part = 2; value && part <= parts; ++part) {
            const std::optional<std::string> more = readPart(partTarget(key, part), nullptr, error);
            if (!more) {
                // readPart leaves error empty for a part that isn't there. Here that means an
                // incomplete value, so it needs a text of its own; otherwise it would pass for a
                // key with nothing stored.
                if (error.empty())
                    error =
                        "Menedżer poświadczeń systemu Windows ma tylko część zapisanych danych.";
                return std::nullopt;
            }
            *value += *more;
        }
        return value;
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        // Rounds up: 6,000 bytes give 8,559 / 2,560 = 3 parts of 2,560, 2,560 and 880 bytes, while
        // exactly 2,560 give 1. An empty value would give 0, so max keeps one part for it.
        const std::size_t parts = std::max<std::size_t>(
            1, (value.size() + CRED_MAX_CREDENTIAL_BLOB_SIZE - 1) / CRED_MAX_CREDENTIAL_BLOB_SIZE);
        // Counts down to end with part 1; the unsigned counter then reaches 0 and the loop stops.
        // Part 3 starts at byte 5,120.
        for (std::size_t part = parts; part >= 1; --part) {
            const std::string_view piece = std::string_view(value).substr(
                (part - 1) * CRED_MAX_CREDENTIAL_BLOB_SIZE, CRED_MAX_CREDENTIAL_BLOB_SIZE);
            // Only the first part carries the count; the 0 for the others means no comment.
            if (!writePart(part == 1 ? target(key) : partTarget(key, part), piece,
                           part == 1 ? parts : 0)) {
                error = "Menedżer poświadczeń systemu Windows odmówił zapisu.";
                return false;
            }
        }
        removeParts(key, parts + 1); // those of a longer value before
        return true;
    }
    bool remove(const std::string& key, std::string& error) override {
        // The first part goes first: without it read finds nothing, whatever is left of the
        // others. A key that isn't there is no failure, and its further parts are cleared all the
        // same.
        if (!CredDeleteW(target(key).c_str(), CRED_TYPE_GENERIC, 0) &&
            GetLastError() != ERROR_NOT_FOUND) {
            error = "Menedżer poświadczeń systemu Windows odmówił usunięcia.";
            return false;
        }
        removeParts(key, 2);
        return true;
    }

private:
    static std::wstring target(const std::string& key) { return wide("Targomat/Allegro/" + key); }
    static std::wstring partTarget(const std::string& key, std::size_t part) {
        return target(key) + L"#" + std::to_wstring(part);
    }
    // writePart puts this before the count and readPart looks for it, so stored values depend on
    // its spelling.
    static constexpr std::wstring_view PartsComment = L"parts:";

    // One credential's blob; `parts`, when asked for, gets the count its comment names.
    static std::optional<std::string> readPart(const std::wstring& name, std::size_t* parts,
                                               std::string& error) {
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            // Not found leaves error as it was; read and readSecret tell a missing value from a
            // refusal by that.
            if (GetLastError() != ERROR_NOT_FOUND)
                error = "Menedżer poświadczeń systemu Windows odmówił odczytu.";
            return std::nullopt;
        }
        // The blob has no closing zero, so its size sets the length.
        std::string value(reinterpret_cast<const char*>(credential->CredentialBlob),
                          credential->CredentialBlobSize);
        if (parts != nullptr && credential->Comment != nullptr) {
            const std::wstring_view comment(credential->Comment);
            // The number ends at the first character that isn't a digit: "parts:3" gives 3.
            // Without digits the result is 0, and read then takes the first part as the whole
            // value.
            if (comment.starts_with(PartsComment))
                *parts = std::wcstoul(credential->Comment + PartsComment.size(), nullptr, 10);
        }
        // Frees the blob and the comment along with the structure, so both must have been used by
        // now.
        CredFree(credential);
        return value;
    }
    // name is taken by value because CREDENTIALW wants pointers to writable text. It and comment
    // have to live until CredWriteW returns.
    static bool writePart(std::wstring name, std::string_view piece, std::size_t parts) {
        std::wstring comment = std::wstring(PartsComment) + std::to_wstring(parts);
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = name.data();
        // Always set: a credential written over keeps a comment it is not given.
        credential.Comment = parts > 0 ? comment.data() : nullptr;
        credential.CredentialBlobSize = static_cast<DWORD>(piece.size());
        credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(piece.data()));
        // The credential outlasts the logon session but stays on this computer.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        return CredWriteW(&credential, 0) != 0;
    }
    // Parts from `first` on, until one is missing.
    static void removeParts(const std::string& key, std::size_t first) {
        for (std::size_t part = first;
             CredDeleteW(partTarget(key, part).c_str(), CRED_TYPE_GENERIC, 0); ++part) {
        }
    }
};

#endif

// The platform's store, or nullptr where there is none.
SecretStore* platformStore() {
#if defined(TARGOMAT_HAVE_LIBSECRET)
    // Made at the first call and kept until the program ends; callers must not delete it.
    static SecretServiceStore store;
    return &store;
#elif defined(_WIN32)
    static CredentialStore store;
    return &store;
#else
    return nullptr;
#endif
}

// Nothing may escape into the program, which may have a runtime of its own.
template <typename Work> int guarded(TargomatNetText* error, int failed, Work&& work) {
    // failed is the caller's own code for a failure: -1 for reading, where 0 already means nothing
    // stored, and 0 for writing and removing.
    try {
        return work();
    } catch (...) {
        give(error, "Bezpieczny schowek systemu odmówił: brak pamięci");
        return failed;
    }
}

} // namespace

// Gives the SecretStoreKind as an int, or -1 for no usable store. With libsecret each call asks
// the service anew, so the answer can change while the program runs; on Windows it is fixed.
int systemStore() {
#if defined(TARGOMAT_HAVE_LIBSECRET)
    return secretServiceRuns() ? static_cast<int>(SecretStoreKind::SecretService) : -1;
#elif defined(_WIN32)
    return static_cast<int>(SecretStoreKind::CredentialManager);
#else
    return -1;
#endif
}

int readSecret(const char* key, TargomatNetText* value, TargomatNetText* error) {
    return guarded(error, -1, [&] {
        SecretStore* store = platformStore();
        std::string why;
        const std::optional<std::string> found =
            store != nullptr ? store->read(key, why) : std::nullopt;
        // Checked before found, since the store returns nullopt both for a failure and for a
        // missing value.
        if (!why.empty()) {
            give(error, why);
            return -1;
        }
        if (!found)
            return 0;
        give(value, *found);
        return 1;
    });
}

int writeSecret(const char* key, const char* value, std::size_t size, TargomatNetText* error) {
    return guarded(error, 0, [&] {
        SecretStore* store = platformStore();
        std::string why;
        // The size is passed on, so value needs no closing zero.
        if (store != nullptr && store->write(key, std::string(value, size), why))
            return 1;
        give(error, why);
        return 0;
    });
}

// Returns 1 also when nothing was stored under the key, since both stores count that as removed.
int removeSecret(const char* key, TargomatNetText* error) {
    return guarded(error, 0, [&] {
        SecretStore* store = platformStore();
        std::string why;
        if (store != nullptr && store->remove(key, why))
            return 1;
        give(error, why);
        return 0;
    });
}

// hex needs room for 65 characters: 64 lower-case digits and a closing zero. It is written only
// when the result is 1.
int sha256Hex(const char* data, std::size_t size, char* hex) {
#if defined(TARGOMAT_HAVE_LIBSECRET)
    gchar* digest =
        g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(data), size);
    const bool made = digest != nullptr && std::strlen(digest) == 64;
    // The 65th byte is the digest's closing zero.
    if (made)
        std::memcpy(hex, digest, 65);
    g_free(digest);
    return made ? 1 : 0;
#elif defined(_WIN32)
    unsigned char digest[32];
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return 0;
    // The null key with length 0 asks for a plain hash, not a keyed one.
    const NTSTATUS hashed =
        BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(data)),
                   static_cast<ULONG>(size), digest, sizeof digest);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (hashed != 0)
        return 0;
    static constexpr char Digits[] = "0123456789abcdef";
    // Each byte gives two digits, the high half first: 0xA7 becomes "a7". The last byte, i = 31,
    // fills places 62 and 63, which leaves 64 for the closing zero.
    for (std::size_t i = 0; i < sizeof digest; ++i) {
        hex[2 * i] = Digits[digest[i] >> 4];
        hex[2 * i + 1] = Digits[digest[i] & 0xF];
    }
    hex[64] = '\0';
    return 1;
#else
    (void)data;
    (void)size;
    (void)hex;
    return 0;
#endif
}

} // namespace targomat::allegroapi::net
