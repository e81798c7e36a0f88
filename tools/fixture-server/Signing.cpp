/*
 * Rebuilds a request's signature from the server's settings plus the request's own time and device
 * id, and refuses a request whose values differ. signatureProblem checks the plain items first and
 * then compares the hash with signatureFor, which joins the parts in a fixed order and passes them
 * to md5Hex. percentEncode takes no part in that check.
 */
#include "Signing.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>

#include "Routes.h"

namespace fixture {

std::string md5Hex(const std::string& input) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The high half of each byte goes first and zeros are kept, so 0x0A gives "0a" and the 16
    // bytes of an MD5 give 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

std::string percentEncode(const std::string& s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char because std::isalnum needs a non-negative value and the shift must not
    // carry a sign: "é" in UTF-8 becomes "%C3%A9".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string signatureFor(const ServerSettings& s, const std::string& route, const std::string& time,
                         const std::string& deviceId) {
    return md5Hex(s.signKey + "v" + s.version + route + s.appId + deviceId + s.channel + time);
}

std::optional<nlohmann::json> signatureProblem(const ServerSettings& s, const RecordedRequest& r,
                                               const std::string& version, const std::string& route) {
    // This loop must stay first: the checks below dereference queryValue's result without testing
    // it again.
    for (const char* item : {"channel", "appid", "time", "hash", "deviceid"}) {
        if (!r.queryValue(item)) return envelope(403, std::string("缺少签名参数 ") + item);
    }
    if (version != s.version) return envelope(403, "版本不存在");
    const std::string time = *r.queryValue("time");
    if (time.empty() ||
        !std::all_of(time.begin(), time.end(), [](unsigned char c) { return std::isdigit(c); }))
        return envelope(403, "时间参数错误");
    if (*r.queryValue("channel") != s.channel || *r.queryValue("appid") != s.appId)
        return envelope(403, "应用参数错误");
    if (*r.queryValue("hash") != signatureFor(s, route, time, *r.queryValue("deviceid")))
        return envelope(403, "签名错误");
    return std::nullopt;
}

}  // namespace fixture
