/*
 * Builds a signed request URL and the pieces it needs. buildURL gathers the time, device id and
 * settings, hashes their joined text, and then writes the same values into the query. The finished
 * text is checked before it is returned, so a caller must be ready for an empty string.
 */
#include "Reusable/CustomURLBuilder.h"

#include "Reusable/Constants.h"
#include "Reusable/SigningClock.h"
#include "foundation/Clock.h"
#include "foundation/Digest.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserDefaults.h"

std::string signingTimeText(double unixSeconds) {
    return fnd::num::formatRounded(unixSeconds);
}

// The parts are joined without separators, so their order is part of the signature: key "k",
// version "2" and path "a/b" begin "kv2a/b".
std::string signingInput(std::string_view signKey, std::string_view version, std::string_view path,
                         std::string_view appId, std::string_view deviceId, std::string_view channel,
                         std::string_view time) {
    std::string input;
    // The extra 1 is the room for the literal "v".
    input.reserve(signKey.size() + 1 + version.size() + path.size() + appId.size() + deviceId.size() +
                  channel.size() + time.size());
    input.append(signKey)
        .append("v")
        .append(version)
        .append(path)
        .append(appId)
        .append(deviceId)
        .append(channel)
        .append(time);
    return input;
}

std::string percentEncodeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: a negative char would index outside kHex. Byte 0xE4 gives digits
    // 14 and 4, so "%E4".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

namespace {

// A URL the transport can use: an http(s) scheme, a host, and nothing that a URL may
// not hold (the path and the encoded query are ASCII without spaces).
bool isUsableURL(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    const std::string scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") return false;
    if (schemeEnd + 3 >= url.size() || url[schemeEnd + 3] == '/') return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            return false;
    }
    return true;
}

}  // namespace

std::string CustomURLBuilder::buildURL(const std::string& path) const {
    // Read once, so that the hashed time and the "time" parameter are the same text.
    const std::string time = signingTimeText(SigningClock::unixNow());
    // A device id that was never stored counts as empty in both the hash and the query, where
    // "&deviceid=" still appears.
    const std::string deviceId = fnd::UserDefaults::standard().stringForKey(deviceIdKey).value_or("");
    const std::string hash =
        fnd::md5Hex(signingInput(apiSignKey(), appVersion(), path, apiAppId(), deviceId, apiChannel(), time));

    std::string url = baseURL();
    // The path goes in unencoded, so one that contains a space fails the final check and yields an
    // empty string.
    url.append("/v").append(appVersion()).append("/").append(path);
    url.append("?channel=").append(percentEncodeQueryValue(apiChannel()));
    url.append("&appid=").append(percentEncodeQueryValue(apiAppId()));
    url.append("&time=").append(time);
    url.append("&hash=").append(hash);
    url.append("&deviceid=").append(percentEncodeQueryValue(deviceId));
    return isUsableURL(url) ? url : std::string();
}
