/*
 * Computes an MD5 digest through OpenSSL and spells it in hexadecimal, or returns an empty string
 * if OpenSSL fails.
 */
#include "foundation/Digest.h"

#include <openssl/evp.h>

namespace fnd {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0x3F becomes "3", then "f".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

}  // namespace fnd
