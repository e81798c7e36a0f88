/*
 * Stores header fields in a plain vector and reads Content-Type values and host names. Each header
 * operation that takes a name scans the vector and compares through equalsIgnoringCase, so order
 * and spelling stay as given. The two parsers work on views of their input and copy only what they
 * return or pass to inet_pton.
 */
#include "net/HTTPTypes.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>

namespace net {
namespace {
// tolower is defined only for EOF and unsigned char values, hence the cast.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string toLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}
}  // namespace

// The sizes must be compared first, because std::equal reads b for as long as a lasts.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) set(name, value);
}

// A replaced field loses its place and goes to the end.
void HTTPHeaders::set(std::string name, std::string value) {
    remove(name);
    fields_.emplace_back(std::move(name), std::move(value));
}

void HTTPHeaders::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void HTTPHeaders::remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
}

// Gives the first match; further fields of the name are seen only through fields().
std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& f : fields_)
        if (equalsIgnoringCase(f.first, name)) return f.second;
    return std::nullopt;
}

std::pair<std::string, std::string> parseContentType(std::string_view value) {
    std::string mime;
    std::string charset;
    const auto semi = value.find(';');
    mime = toLower(trim(value.substr(0, semi)));
    std::string_view rest = semi == std::string_view::npos ? std::string_view{} : value.substr(semi + 1);
    while (!rest.empty()) {
        const auto next = rest.find(';');
        std::string_view param = trim(rest.substr(0, next));
        // Moves on before the checks below, so that continue reaches the next parameter.
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        const auto eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        if (equalsIgnoringCase(trim(param.substr(0, eq)), "charset")) {
            std::string_view v = trim(param.substr(eq + 1));
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            charset = toLower(v);
        }
    }
    return {mime, charset};
}

bool isLoopbackHost(std::string_view host) {
    // inet_pton rejects the brackets a URL puts around an IPv6 host, so "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (equalsIgnoringCase(host, "localhost")) return true;
    const std::string h(host);
    in_addr v4{};
    if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

}  // namespace net
