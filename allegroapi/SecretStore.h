// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the application's client secret and the tokens are kept: the desktop's secret store
// (Secret Service through libsecret on Linux, the Credential Manager on Windows), or, where none
// runs, a file of the application directory readable by its owner only. Never in the project
// files, never printed or logged.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace targomat {
class RunState;
}

namespace targomat::allegroapi {

enum class SecretStoreKind { SecretService, CredentialManager, OwnerOnlyFile };

// For the dialog: "w bezpiecznym schowku systemu (Secret Service)", "… w pliku … dostępnym tylko
// dla właściciela" (the file named).
std::string describeStore(SecretStoreKind kind, const std::filesystem::path& file = {});

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretStoreKind kind() const = 0;
    // The file of an OwnerOnlyFile store; empty for the others.
    virtual std::filesystem::path file() const { return {}; }
    // nullopt when nothing is stored under the key; a failure to read sets `error` (Polish).
    virtual std::optional<std::string> read(const std::string& key, std::string& error) = 0;
    // false and a Polish `error` when it could not be stored.
    virtual bool write(const std::string& key, const std::string& value, std::string& error) = 0;
    // Removing a missing key is a success.
    virtual bool remove(const std::string& key, std::string& error) = 0;
};

// The desktop's store when one answers, else the owner-only file "allegro-konto.json" of the run's
// application directory (written through the run's atomic writer).
// TARGOMAT_ALLEGRO_SECRET_STORE=file forces the file (tests, a desktop whose store keeps asking for
// a password).
std::unique_ptr<SecretStore> openSecretStore(const RunState& run);

// The owner-only file alone, as the fallback above makes it.
std::unique_ptr<SecretStore> openFileSecretStore(const RunState& run);

} // namespace targomat::allegroapi
