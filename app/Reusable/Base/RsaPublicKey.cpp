/*
 * Reads an RSA public key from PEM text and encrypts data with it through OpenSSL, splitting what
 * is too long for one block. fromPEM() cuts out the Base64 body, decodes it and puts the parsed
 * key into a shared owner, on which size() and encrypt() work. Separately, one process-wide key
 * text is kept behind a mutex; it is stored and returned without being parsed. Errors made here
 * carry code 1 for bad key text, 2 for encryption and 3 for lack of memory.
 */
#include "Reusable/Base/RsaPublicKey.h"

#include <mutex>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "foundation/Paths.h"
#include "foundation/Testing.h"

struct RsaPublicKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

constexpr const char* kDomain = "rsa";
constexpr std::string_view kBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kEnd = "-----END PUBLIC KEY-----";

std::mutex& settingMutex() {
    static std::mutex m;
    return m;
}

std::string& settingText() {
    static std::string text;
    return text;
}

fnd::Result<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    std::string clean;
    for (char c : text) {
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    }
    // Four characters give three bytes, and 3 more leave room for a remainder: 8 characters get 8
    // / 4 * 3 + 3 = 9 bytes. The buffer is cut to the decoded length at the end.
    std::vector<std::uint8_t> out(clean.size() / 4 * 3 + 3);
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (!ctx) return fnd::makeError(kDomain, 3, "out of memory");
    EVP_DecodeInit(ctx);
    int len = 0;
    int total = 0;
    int rc = EVP_DecodeUpdate(ctx, out.data(), &len, reinterpret_cast<const unsigned char*>(clean.data()),
                              static_cast<int>(clean.size()));
    total = len;
    // A failure in either decoding step ends as rc = -1, so the context is freed in one place
    // before the result is judged.
    if (rc >= 0 && EVP_DecodeFinal(ctx, out.data() + total, &len) == 1)
        total += len;
    else
        rc = -1;
    EVP_ENCODE_CTX_free(ctx);
    if (rc < 0) return fnd::makeError(kDomain, 1, "the public key is not Base64");
    out.resize(static_cast<std::size_t>(total));
    return out;
}

}  // namespace

fnd::Result<RsaPublicKey> RsaPublicKey::fromPEM(std::string_view text) {
    auto begin = text.find(kBegin);
    auto end = text.find(kEnd);
    // The last test keeps the length computed below from wrapping round when the end marker comes
    // first.
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin + kBegin.size()) {
        return fnd::makeError(kDomain, 1, "no public key between PEM markers");
    }
    VELMOR_TRY_ASSIGN(auto der,
                      base64Decode(text.substr(begin + kBegin.size(), end - begin - kBegin.size())));
    // d2i_PUBKEY() advances the pointer it is given, so it gets one of its own.
    const unsigned char* p = der.data();
    EVP_PKEY* pkey = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    if (!pkey) return fnd::makeError(kDomain, 1, "the public key is no SubjectPublicKeyInfo");
    // The owner takes the key before its type is checked, so the early return below frees it.
    auto key = std::make_shared<Key>();
    key->pkey = pkey;
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA)
        return fnd::makeError(kDomain, 1, "the public key is not RSA");
    return RsaPublicKey(std::move(key));
}

fnd::Result<RsaPublicKey> RsaPublicKey::fromFile(const std::filesystem::path& path) {
    VELMOR_TRY_ASSIGN(auto text, fnd::readFile(path));
    return fromPEM(text);
}

std::size_t RsaPublicKey::size() const {
    return static_cast<std::size_t>(EVP_PKEY_get_size(key_->pkey));
}

fnd::Result<std::vector<std::uint8_t>> RsaPublicKey::encrypt(std::string_view plaintext) const {
    const std::size_t k = size();
    if (k <= 11) return fnd::makeError(kDomain, 2, "the public key is too short");
    // PKCS #1 v1.5 padding needs at least 11 bytes of each block. A 2048-bit key has k = 256 and
    // takes 245 bytes at a time: 500 bytes go in as 245, 245 and 10 and come out as 3 * 256 = 768.
    const std::size_t chunk = k - 11;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_->pkey, nullptr);
    if (!ctx || EVP_PKEY_encrypt_init(ctx) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) <= 0) {
        EVP_PKEY_CTX_free(ctx);
        return fnd::makeError(kDomain, 2, "cannot set up RSA encryption");
    }
    std::vector<std::uint8_t> out;
    // An empty plaintext still gives one block, so the server always has something to decrypt.
    std::size_t offset = 0;
    do {
        std::size_t n = std::min(chunk, plaintext.size() - offset);
        std::vector<std::uint8_t> block(k);
        // Goes in as the room in the block and comes back as the bytes written.
        std::size_t outLen = k;
        if (EVP_PKEY_encrypt(ctx, block.data(), &outLen,
                             reinterpret_cast<const unsigned char*>(plaintext.data()) + offset, n) <= 0 ||
            outLen != k) {
            EVP_PKEY_CTX_free(ctx);
            return fnd::makeError(kDomain, 2, "RSA encryption failed");
        }
        out.insert(out.end(), block.begin(), block.end());
        offset += n;
    } while (offset < plaintext.size());
    EVP_PKEY_CTX_free(ctx);
    return out;
}

void RsaPublicKey::installSetting(std::string pemText) {
    // A static initialiser runs once, so repeated calls register a single reset. It runs before
    // the lock below is taken, so the mutex is not held while registering.
    static const bool registered = [] {
        fnd::registerTestingReset("RsaPublicKey", [] {
            std::lock_guard lock(settingMutex());
            settingText().clear();
        });
        return true;
    }();
    (void)registered;
    std::lock_guard lock(settingMutex());
    settingText() = std::move(pemText);
}

std::string RsaPublicKey::installedSetting() {
    std::lock_guard lock(settingMutex());
    return settingText();
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    // Each started group of three bytes gives four characters, and EVP_EncodeBlock() adds a
    // terminating zero: 5 bytes need 8 + 1. The returned length leaves the zero out, and the
    // resize drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}
