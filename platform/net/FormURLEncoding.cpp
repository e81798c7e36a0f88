/*
 * Walks a JSON object depth first, writes each leaf as one key=value pair, and puts the resulting
 * string into a request's URL or body. formURLEncode starts a walk for each top-level key, and
 * appendComponents lengthens the bracketed key on the way down, so escaping happens once, at the
 * leaf. encodeParameters checks the parameters before it changes the request, so an error leaves
 * the request as it was.
 */
#include "net/FormURLEncoding.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

bool isAllowed(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
}

// Strings are taken raw because dump() would wrap them in JSON quotes.
std::string scalarText(const json::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_null()) return {};
    return v.dump();  // numbers in their shortest exact form
}

// Brackets join the key unescaped and are escaped with it at the leaf: {"b":{"c":1}} gets there as
// b[c] and is written b%5Bc%5D=1. An empty object or array has no leaf, so it writes nothing.
void appendComponents(const std::string& key, const json::Value& value, std::string& out) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) appendComponents(key + "[" + k + "]", v, out);
        return;
    }
    if (value.is_array()) {
        for (const auto& v : value) appendComponents(key + "[]", v, out);
        return;
    }
    // The whole walk shares out, so text in it means an earlier pair was written.
    if (!out.empty()) out += '&';
    out += percentEscape(key);
    out += '=';
    out += percentEscape(scalarText(value));
}

bool isQueryMethod(std::string_view method) {
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast a byte from 0x80 up could be negative, which isalnum does not accept
        // and which would index kHex out of range. Byte 0xE9 gives %E9.
        const auto c = static_cast<unsigned char>(ch);
        if (isAllowed(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string percentUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the percent sign; a shorter tail is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string formURLEncode(const json::Value& parameters) {
    std::string out;
    if (!parameters.is_object()) return out;
    // nlohmann's object keeps its keys sorted, which gives the ascending key order.
    for (const auto& [k, v] : parameters.items()) appendComponents(k, v, out);
    return out;
}

fnd::Status encodeParameters(Request& request, const json::Value& parameters,
                             ParameterDestination destination) {
    if (parameters.is_null()) return {};
    if (!parameters.is_object()) {
        return fnd::makeError("net.ParameterEncoding", 1, "parameters must be a dictionary");
    }
    if (parameters.empty()) return {};
    const std::string encoded = formURLEncode(parameters);
    const bool inQuery =
        destination == ParameterDestination::QueryString ||
        (destination == ParameterDestination::MethodDependent && isQueryMethod(request.method));
    if (inQuery) {
        // The fragment is cut off first and put back last, since a query behind '#' would belong
        // to the fragment: "/p?x=1#top" with a=2 becomes "/p?x=1&a=2#top".
        const auto hash = request.url.find('#');
        std::string fragment = hash == std::string::npos ? std::string{} : request.url.substr(hash);
        std::string base = request.url.substr(0, hash);
        // A URL that already ends in its '?' gets no separator.
        const auto q = base.find('?');
        if (q == std::string::npos) {
            base += '?';
        } else if (q + 1 != base.size()) {
            base += '&';
        }
        request.url = base + encoded + fragment;
    } else {
        if (!request.headers.contains("Content-Type")) {
            request.headers.set("Content-Type", std::string(kFormURLEncodedContentType));
        }
        request.body = encoded;
    }
    return {};
}

}  // namespace net
