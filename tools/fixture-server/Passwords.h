// Opening the passwords the app encrypts with the server's public key.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <openssl/evp.h>

namespace fixture {

using PrivateKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The PEM key at `file`, or the test key when `file` is empty (then none is no error:
// only plain forms are understood). False with `error` set when a given key is unusable.
bool loadPasswordKey(const std::filesystem::path& file, PrivateKey& key, std::string* error);
// The wire form: Base64 of RSAES-PKCS1-v1_5 blocks of "<unix seconds>|<password>".
std::optional<std::string> openPassword(EVP_PKEY* key, const std::string& wire);

}  // namespace fixture
