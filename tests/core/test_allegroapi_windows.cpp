// SPDX-License-Identifier: GPL-3.0-or-later
// The Credential Manager as the store of Allegro's secrets, on the real system calls: run under
// Wine by scripts/windows-check, and on Windows itself.

#ifdef _WIN32

#include "allegroapi/SecretStore.h"
#include "storage/RunState.h"

#include "test_storage_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <windows.h>

#include <wincred.h>

using namespace targomat;
using namespace targomat::allegroapi;
using namespace targomat::testing;

namespace {

// The size of the credential stored under a name, or nothing when there is none.
std::optional<DWORD> credentialSize(const std::wstring& name) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return std::nullopt;
    const DWORD size = credential->CredentialBlobSize;
    CredFree(credential);
    return size;
}

} // namespace

TEST(WindowsCredentialManager, ValuesPastOneCredentialsLimitAreKeptInPartsAndReadWhole) {
    _wputenv_s(L"TARGOMAT_ALLEGRO_SECRET_STORE", L"");
    TemporaryDirectory dir;
    RunState run;
    ASSERT_TRUE(run.start(dir.path(), RunState::MissingFiles::ReadAsEmpty).empty());
    const std::unique_ptr<SecretStore> store = openSecretStore(run);
    ASSERT_EQ(store->kind(), SecretStoreKind::CredentialManager);
    const std::string key = "test/tokens-" + std::to_string(GetCurrentProcessId());
    const std::wstring name = L"Targomat/Allegro/" + std::wstring(key.begin(), key.end());
    std::string error;

    // An access and a refresh token of Allegro take more than the 2,560 bytes Windows allows.
    for (const std::size_t size : {std::size_t{0}, std::size_t{CRED_MAX_CREDENTIAL_BLOB_SIZE},
                                   std::size_t{CRED_MAX_CREDENTIAL_BLOB_SIZE} + 1,
                                   std::size_t{3 * CRED_MAX_CREDENTIAL_BLOB_SIZE} + 7}) {
        SCOPED_TRACE(size);
        std::string value;
        for (std::size_t i = 0; i < size; ++i)
            value += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(store->write(key, value, error)) << error;
        EXPECT_EQ(store->read(key, error), value);
        EXPECT_EQ(error, "");
        // No credential the store wrote is over the limit.
        for (int part = 1; part <= 5; ++part) {
            const std::optional<DWORD> stored =
                credentialSize(part == 1 ? name : name + L"#" + std::to_wstring(part));
            if (stored) {
                EXPECT_LE(*stored, DWORD{CRED_MAX_CREDENTIAL_BLOB_SIZE});
            }
        }
    }
    // A shorter value after a longer one leaves none of the longer one's parts behind.
    ASSERT_TRUE(store->write(key, "krótki", error)) << error;
    EXPECT_EQ(store->read(key, error), "krótki");
    EXPECT_FALSE(credentialSize(name + L"#2"));

    // A part lost outside the program is a failure to read, not half a token.
    ASSERT_TRUE(store->write(key, std::string(2 * CRED_MAX_CREDENTIAL_BLOB_SIZE, 'x'), error));
    ASSERT_TRUE(CredDeleteW((name + L"#2").c_str(), CRED_TYPE_GENERIC, 0));
    EXPECT_FALSE(store->read(key, error));
    EXPECT_NE(error, "");
    error.clear();

    ASSERT_TRUE(store->write(key, std::string(3 * CRED_MAX_CREDENTIAL_BLOB_SIZE, 'y'), error));
    EXPECT_TRUE(store->remove(key, error)) << error;
    EXPECT_FALSE(store->read(key, error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(credentialSize(name));
    EXPECT_FALSE(credentialSize(name + L"#2"));
    EXPECT_FALSE(credentialSize(name + L"#3"));
}

#endif
