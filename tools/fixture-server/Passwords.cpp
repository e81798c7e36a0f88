/*
 * Loads an RSA private key and uses it to recover a password from its encrypted wire form.
 * loadPasswordKey fills the key that callers hand to openPassword; a key left null is accepted
 * there and simply yields none, as does input that fails a later step.
 */
#include "Passwords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace fixture {

bool loadPasswordKey(const std::filesystem::path& given, PrivateKey& key, std::string* error) {
    const bool named = !given.empty();
    const std::filesystem::path file = named ? given : std::filesystem::path(VELMOR_FIXTURE_PASSWORD_KEY);
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) {
        // A missing default file leaves key as it was and still succeeds; only a path the caller
        // named must be readable.
        if (!named) return true;
        if (error) *error = "cannot read the password key " + file.string();
        return false;
    }
    // Becomes null when the file holds no usable key, which is an error only for a named file.
    key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    if (!key && named) {
        if (error) *error = "the password key is not a PEM private key: " + file.string();
        return false;
    }
    return true;
}

std::optional<std::string> openPassword(EVP_PKEY* key, const std::string& wire) {
    if (!key || wire.empty() || wire.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock would tolerate white space around the text, so the alphabet is checked
    // first.
    const bool base64 = std::all_of(wire.begin(), wire.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/' || c == '=';
    });
    if (!base64) return std::nullopt;
    std::vector<unsigned char> bytes(wire.size());
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(wire.data()),
                                  static_cast<int>(wire.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "QQ==" returns 3, and taking off 2
    // leaves the one real byte.
    const std::size_t pad = wire.ends_with("==") ? 2 : wire.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(n) - pad);
    const auto k = static_cast<std::size_t>(EVP_PKEY_get_size(key));
    // One RSA block is as long as the key, so a 2048-bit key needs a multiple of 256 bytes; 512
    // bytes are two blocks, decrypted apart and joined.
    if (k == 0 || bytes.empty() || bytes.size() % k != 0) return std::nullopt;
    std::string plain;
    for (std::size_t off = 0; off < bytes.size(); off += k) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::vector<unsigned char> block(k);
        // Holds the buffer's room going in and the plaintext's length coming out, so it is set
        // anew for each block.
        std::size_t length = k;
        const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 &&
                        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
                        EVP_PKEY_decrypt(ctx, block.data(), &length, bytes.data() + off, k) > 0;
        EVP_PKEY_CTX_free(ctx);
        if (!ok) return std::nullopt;
        plain.append(reinterpret_cast<const char*>(block.data()), length);
    }
    // The first bar splits, so a password may hold bars itself: "1700000000|a|b" gives "a|b".
    const auto bar = plain.find('|');
    if (bar == std::string::npos || bar == 0 ||
        !std::all_of(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(bar),
                     [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return plain.substr(bar + 1);
}

}  // namespace fixture
