// SPDX-License-Identifier: GPL-3.0-or-later
// The three stores of the secrets. Each key holds one small JSON text (the application, the
// tokens); the stores do not look inside.

#include "allegroapi/SecretStore.h"

#include "allegroapi/RunFiles.h"
#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AppFiles.h"
#include "storage/RunState.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>

#ifdef TARGOMAT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif
#ifdef _WIN32
#include <windows.h>

#include <wincred.h>
#endif

namespace targomat::allegroapi {
namespace {

namespace fs = std::filesystem;

// The owner-only file: one JSON object of key -> value, rewritten whole by the atomic writer.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(const RunState& run) : run_(run) {}

    SecretStoreKind kind() const override { return SecretStoreKind::OwnerOnlyFile; }
    fs::path file() const override { return run_.allegroFile(files::Secrets); }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        const std::lock_guard lock(mutex_);
        nlohmann::json all;
        if (!load(all, error))
            return std::nullopt;
        const auto found = all.find(key);
        if (found == all.end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        const std::lock_guard lock(mutex_);
        nlohmann::json all;
        if (!load(all, error))
            return false;
        all[key] = value;
        return store(all, error);
    }
    bool remove(const std::string& key, std::string& error) override {
        const std::lock_guard lock(mutex_);
        nlohmann::json all;
        if (!load(all, error))
            return false;
        if (all.erase(key) == 0)
            return true;
        return store(all, error);
    }

private:
    bool load(nlohmann::json& all, std::string& error) const {
        std::string content;
        if (FileStatus read = run_.readAllegroFile(files::Secrets, content); !read) {
            error = read.messageUtf8();
            return false;
        }
        all = content.empty() ? nlohmann::json::object()
                              : nlohmann::json::parse(content, nullptr, false);
        if (!all.is_object()) {
            error = "Plik " + utf8FromPath(file()) +
                    " jest uszkodzony; usuń go i zaloguj się ponownie.";
            return false;
        }
        return true;
    }
    bool store(const nlohmann::json& all, std::string& error) const {
        if (FileStatus saved = run_.saveAllegroFile(files::Secrets, all.dump(1) + "\n", true);
            !saved) {
            error = saved.messageUtf8();
            return false;
        }
        return true;
    }

    const RunState& run_;
    std::mutex mutex_;
};

#ifdef TARGOMAT_HAVE_LIBSECRET

const SecretSchema* schema() {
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

std::string takeError(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "";
    if (error != nullptr)
        g_error_free(error);
    return "Bezpieczny schowek systemu odmówił: " + text;
}

class SecretServiceStore final : public SecretStore {
public:
    SecretStoreKind kind() const override { return SecretStoreKind::SecretService; }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        GError* failure = nullptr;
        gchar* value =
            secret_password_lookup_sync(schema(), nullptr, &failure, "key", key.c_str(), nullptr);
        if (failure != nullptr) {
            error = takeError(failure);
            return std::nullopt;
        }
        if (value == nullptr)
            return std::nullopt;
        std::string text = value;
        secret_password_free(value);
        return text;
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        GError* failure = nullptr;
        const std::string label = "Targomat: Allegro (" + key + ")";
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

std::wstring wide(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

class CredentialStore final : public SecretStore {
public:
    SecretStoreKind kind() const override { return SecretStoreKind::CredentialManager; }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(target(key).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            if (GetLastError() != ERROR_NOT_FOUND)
                error = "Menedżer poświadczeń systemu Windows odmówił odczytu.";
            return std::nullopt;
        }
        std::string value(reinterpret_cast<const char*>(credential->CredentialBlob),
                          credential->CredentialBlobSize);
        CredFree(credential);
        return value;
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        std::wstring name = target(key);
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = name.data();
        credential.CredentialBlobSize = static_cast<DWORD>(value.size());
        credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (!CredWriteW(&credential, 0)) {
            error = "Menedżer poświadczeń systemu Windows odmówił zapisu.";
            return false;
        }
        return true;
    }
    bool remove(const std::string& key, std::string& error) override {
        if (!CredDeleteW(target(key).c_str(), CRED_TYPE_GENERIC, 0) &&
            GetLastError() != ERROR_NOT_FOUND) {
            error = "Menedżer poświadczeń systemu Windows odmówił usunięcia.";
            return false;
        }
        return true;
    }

private:
    static std::wstring target(const std::string& key) { return wide("Targomat/Allegro/" + key); }
};

#endif

} // namespace

std::string describeStore(SecretStoreKind kind, const fs::path& file) {
    switch (kind) {
    case SecretStoreKind::SecretService:
        return "Dane logowania są w bezpiecznym schowku systemu (Secret Service).";
    case SecretStoreKind::CredentialManager:
        return "Dane logowania są w Menedżerze poświadczeń systemu Windows.";
    case SecretStoreKind::OwnerOnlyFile:
        break;
    }
    return "Bezpieczny schowek systemu nie działa: dane logowania są w pliku " +
           utf8FromPath(file) + ", dostępnym tylko dla jego właściciela.";
}

std::unique_ptr<SecretStore> openFileSecretStore(const RunState& run) {
    return std::make_unique<FileSecretStore>(run);
}

std::unique_ptr<SecretStore> openSecretStore(const RunState& run) {
    if (environmentUtf8("TARGOMAT_ALLEGRO_SECRET_STORE") == "file")
        return openFileSecretStore(run);
#ifdef TARGOMAT_HAVE_LIBSECRET
    if (secretServiceRuns())
        return std::make_unique<SecretServiceStore>();
#endif
#ifdef _WIN32
    return std::make_unique<CredentialStore>();
#else
    return openFileSecretStore(run);
#endif
}

} // namespace targomat::allegroapi
