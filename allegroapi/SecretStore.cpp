// SPDX-License-Identifier: GPL-3.0-or-later
// The stores of the secrets: the owner-only file here, the desktop's store through the network
// module (allegroapi/net/SystemSecrets.cpp). Each key holds one small JSON text (the application,
// the tokens); the stores do not look inside.

#include "allegroapi/SecretStore.h"

#include "allegroapi/NetLoader.h"
#include "allegroapi/RunFiles.h"
#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AppFiles.h"
#include "storage/RunState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace targomat::allegroapi {
namespace {

namespace fs = std::filesystem;

// The owner-only file: one JSON object of key -> value, rewritten whole by the atomic writer.
class FileSecretStore final : public SecretStore {
public:
    // Only a reference is held, so the RunState must live as long as the store.
    explicit FileSecretStore(const RunState& run) : run_(run) {}

    SecretStoreKind kind() const override { return SecretStoreKind::OwnerOnlyFile; }
    fs::path file() const override { return run_.allegroFile(files::Secrets); }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        // The lock spans the load and, in write() and remove(), the save too. Two threads that
        // each loaded, changed and saved the whole object could otherwise drop each other's key.
        const std::lock_guard lock(mutex_);
        nlohmann::json all;
        if (!load(all, error))
            return std::nullopt;
        const auto found = all.find(key);
        // A missing key and a value that is not a text both read as nothing stored, without an
        // error; only a file that cannot be loaded sets one.
        if (found == all.end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        const std::lock_guard lock(mutex_);
        nlohmann::json all;
        // A damaged file stops the write here, so it is not replaced by an object holding this key
        // alone.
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
        // Nothing was removed, so the file need not be written again.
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
        // An empty text would not parse, so it stands for an object without keys. With exceptions
        // turned off a syntax error gives a discarded value, and the object test below turns that
        // into the message, as it does for valid JSON of another type such as an array.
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

// The desktop's store, through the network module; without the module every use fails with the
// reason, so the seller is told rather than signed out.
class SystemSecretStore final : public SecretStore {
public:
    explicit SystemSecretStore(SecretStoreKind kind) : kind_(kind) {}

    SecretStoreKind kind() const override { return kind_; }

    std::optional<std::string> read(const std::string& key, std::string& error) override {
        const TargomatNetModule* net = ready(error);
        if (net == nullptr)
            return std::nullopt;
        std::string value;
        TargomatNetText valueText = textInto(value);
        TargomatNetText errorText = textInto(error);
        // The two text structs point at `value` and `error`, which the module fills during this
        // call.
        const int found = net->readSecret(key.c_str(), &valueText, &errorText);
        if (found > 0)
            return value;
        // Zero means nothing is stored under the key and is no failure, so only a negative result
        // that came without a reason gets the general one.
        if (found < 0 && error.empty())
            error = Refused;
        return std::nullopt;
    }
    bool write(const std::string& key, const std::string& value, std::string& error) override {
        const TargomatNetModule* net = ready(error);
        if (net == nullptr)
            return false;
        TargomatNetText errorText = textInto(error);
        return done(net->writeSecret(key.c_str(), value.c_str(), value.size(), &errorText), error);
    }
    bool remove(const std::string& key, std::string& error) override {
        const TargomatNetModule* net = ready(error);
        if (net == nullptr)
            return false;
        TargomatNetText errorText = textInto(error);
        return done(net->removeSecret(key.c_str(), &errorText), error);
    }

private:
    static constexpr const char* Refused = "Bezpieczny schowek systemu odmówił.";

    // Asked at each use, but the loading happens once, so a module that failed gives the same
    // reason for the rest of the run.
    static const TargomatNetModule* ready(std::string& error) {
        const TargomatNetModule* net = netModule();
        if (net == nullptr)
            error = netModuleProblem();
        return net;
    }
    // Any result other than 1 counts as a failure, and `error` then has some text even if the
    // module gave none.
    static bool done(int result, std::string& error) {
        if (result == 1)
            return true;
        if (error.empty())
            error = Refused;
        return false;
    }

    SecretStoreKind kind_;
};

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
    // Tested before netModule(), so forcing the file does not load the network module at all.
    if (environmentUtf8("TARGOMAT_ALLEGRO_SECRET_STORE") == "file")
        return openFileSecretStore(run);
    const TargomatNetModule* net = netModule();
    // Falling back to the file here would look like an empty store to a seller whose tokens are in
    // the desktop's one, so the platform's usual kind is named and its uses fail with the loading
    // problem.
    if (net == nullptr) {
#ifdef _WIN32
        return std::make_unique<SystemSecretStore>(SecretStoreKind::CredentialManager);
#else
        return std::make_unique<SystemSecretStore>(SecretStoreKind::SecretService);
#endif
    }
    const int kind = net->systemStore();
    // The number crosses a C interface, so only the two known values are cast to the enum; -1 or
    // anything else leads to the file.
    if (kind == static_cast<int>(SecretStoreKind::SecretService) ||
        kind == static_cast<int>(SecretStoreKind::CredentialManager))
        return std::make_unique<SystemSecretStore>(static_cast<SecretStoreKind>(kind));
    return openFileSecretStore(run);
}

} // namespace targomat::allegroapi
