// The test key pair of config/keys as the fixture server uses it: what its private key
// recovers from a "pwd" value the app encrypted with the public key of the test settings.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

inline const std::filesystem::path kTestKeysDir = VELMOR_KEYS_DIR;

// The text the private key recovers from base64 of PKCS#1 blocks; none when any block fails.
inline std::optional<std::string> decryptWithTestKey(const std::string& base64) {
    std::vector<unsigned char> bytes(base64.size());
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                  static_cast<int>(base64.size()));
    if (n < 0) return std::nullopt;
    const std::size_t pad = base64.ends_with("==") ? 2 : base64.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(n) - pad);
    FILE* f = std::fopen((kTestKeysDir / "test-rsa-private.pem").c_str(), "r");
    if (!f) return std::nullopt;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!key) return std::nullopt;
    const std::size_t k = static_cast<std::size_t>(EVP_PKEY_get_size(key));
    std::string out;
    bool ok = !bytes.empty() && bytes.size() % k == 0;
    for (std::size_t off = 0; ok && off < bytes.size(); off += k) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::vector<unsigned char> plain(k);
        std::size_t len = k;
        ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 &&
             EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
             EVP_PKEY_decrypt(ctx, plain.data(), &len, bytes.data() + off, k) > 0;
        if (ok) out.append(reinterpret_cast<char*>(plain.data()), len);
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    if (!ok) return std::nullopt;
    return out;
}
