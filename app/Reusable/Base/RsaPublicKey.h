// The server's RSA public key, with which every password leaves the device. The
// key is a setting (never code): PEM text of an X.509 SubjectPublicKeyInfo, either
// as the settings file writes it (one line, the begin and end markers run into the
// Base64 body) or as standard multi-line PEM. Immutable once made; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Result.h"

class RsaPublicKey {
public:
    [[nodiscard]] static fnd::Result<RsaPublicKey> fromPEM(std::string_view text);
    [[nodiscard]] static fnd::Result<RsaPublicKey> fromFile(const std::filesystem::path& path);

    // Modulus length in bytes (256 for a 2048-bit key).
    std::size_t size() const;
    // RSAES-PKCS1-v1_5: the bytes cut into chunks of at most size() - 11, each
    // encrypted into one size()-byte block, the blocks in order.
    [[nodiscard]] fnd::Result<std::vector<std::uint8_t>> encrypt(std::string_view plaintext) const;

    // The key the process uses: the value of the "rsaPublicKey" setting, installed
    // at start-up (or by a test). Empty until then.
    static void installSetting(std::string pemText);
    static std::string installedSetting();

    struct Key;

private:
    explicit RsaPublicKey(std::shared_ptr<const Key> key) : key_(std::move(key)) {}
    std::shared_ptr<const Key> key_;
};

// Standard Base64 (RFC 4648 alphabet, padded, no line breaks).
std::string base64Encode(const std::vector<std::uint8_t>& bytes);
