// SPDX-License-Identifier: GPL-3.0-or-later

#include "allegroapi/ContentDigest.h"

#if defined(TARGOMAT_HAVE_LIBSECRET)
#include <glib.h>
#elif defined(_WIN32)
#include <windows.h>
// windows.h first
#include <bcrypt.h>
#endif

namespace targomat::allegroapi {

std::string sha256Hex(std::string_view bytes) {
#if defined(TARGOMAT_HAVE_LIBSECRET)
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string hex = digest != nullptr ? digest : "";
    g_free(digest);
    return hex;
#elif defined(_WIN32)
    unsigned char digest[32];
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return {};
    const NTSTATUS hashed =
        BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                   static_cast<ULONG>(bytes.size()), digest, sizeof digest);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (hashed != 0)
        return {};
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xF];
    }
    return hex;
#else
    (void)bytes;
    return {};
#endif
}

} // namespace targomat::allegroapi
