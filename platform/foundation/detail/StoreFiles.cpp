/*
 * Renames damaged store files to an unused name beside the original, and converts bytes to and
 * from Base64 with OpenSSL's block functions, correcting the lengths these report.
 */
#include "foundation/detail/StoreFiles.h"

#include <cstdio>

#include <openssl/evp.h>

#include "foundation/Clock.h"

namespace fnd::detail {
namespace fs = std::filesystem;

std::optional<fs::path> moveAside(const fs::path& file) {
    const auto seconds = static_cast<long long>(Clock::current().unixNow());
    const std::string base = file.string() + ".corrupt-" + std::to_string(seconds);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // rename would replace an existing file on POSIX, so taken names are skipped: "-1" to
        // "-999" follow the plain name when several files are set aside in one second.
        if (fs::exists(target, ec)) continue;
        if (std::rename(file.c_str(), target.c_str()) == 0) return target;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    // Five bytes need 4 * ((5 + 2) / 3) = 8 characters; the extra one holds the terminating NUL
    // that EVP_EncodeBlock writes but does not count.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> out(3 * (text.size() / 4));
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t size = static_cast<std::size_t>(n);
    // Eight characters ending in "==" decode to a reported 6 bytes, of which 4 are real.
    if (text.back() == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

}  // namespace fnd::detail
