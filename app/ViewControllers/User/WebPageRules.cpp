/*
 * Turns page addresses into requests and rules on the requests a web view asks about. The
 * unnamed-namespace helpers parse and test addresses, and the exported functions build on them.
 * firstRequest and decide both go through carriesAuth, so the first load and later ones follow one
 * token rule. Nothing is kept between calls.
 */
#include "ViewControllers/User/WebPageRules.h"

#include <algorithm>
#include <cctype>

#include "ViewControllers/User/ProfileRules.h"
#include "webview/WebView.h"

namespace webpage {

namespace {

// An empty prefix matches nothing; otherwise an empty oldMobileWeb would claim every address.
bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first, since the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string schemeOf(const std::string& url) {
    const auto end = url.find("://");
    if (end == std::string::npos) return {};
    std::string scheme = url.substr(0, end);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// An address a request can be made for: http(s), a host, no blanks or control characters.
bool isLoadable(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") return false;
    if (ui::hostOfURL(url).empty()) return false;
    // Taking bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
    // count as below 0x20.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool withinDomain(const std::string& url, const Addresses& addresses) {
    const std::string host = ui::hostOfURL(url);
    return !host.empty() && !addresses.webDomain.empty() && ui::hostIsWithinDomain(host, addresses.webDomain);
}

net::Request plainGet(const std::string& url) {
    net::Request request;
    request.url = url;
    return request;
}

}  // namespace

std::string initialAddress(const std::string& url, const Addresses& addresses) {
    if (profile::isBlank(url)) return profile::aboutAddress(addresses.mobileWebSite, addresses.version);
    if (startsWith(url, addresses.oldMobileWeb)) return url + profile::kAppMarker;
    return url;
}

bool carriesAuth(const std::string& url, bool mainFrame, const Addresses& addresses) {
    return mainFrame && schemeOf(url) == "https" && withinDomain(url, addresses);
}

net::Request firstRequest(const std::string& url, const std::optional<std::string>& token,
                          const Addresses& addresses) {
    net::Request request = plainGet(url);
    if (token && carriesAuth(url, true, addresses)) request.headers.set("Auth", *token);
    return request;
}

Decision decide(const net::Request& request, bool mainFrame, const std::optional<std::string>& token,
                const std::string& userAgent, const Addresses& addresses) {
    const std::string& address = request.url;
    if (startsWith(address, addresses.oldMobileWeb)) {
        // An address already marked passes, so the marked replacement is not marked again.
        if (endsWith(address, profile::kAppMarker)) return {};
        const std::string marked = address + profile::kAppMarker;
        if (!isLoadable(marked)) return {};
        return Decision{false, plainGet(marked)};
    }
    if (!withinDomain(address, addresses)) return {};
    // Frames are recorded, never fetched: they neither get nor lose a token.
    if (!mainFrame) return {};
    const std::optional<std::string> expected =
        carriesAuth(address, mainFrame, addresses) ? token : std::nullopt;
    const std::optional<std::string> sent = request.headers.value("Auth");
    // Two empty optionals are equal too, so this catches a missing, outdated or unwanted token
    // alike. An http address in the domain expects none: sent with "Auth", it is replaced by a
    // request without it, which then passes here.
    if (sent == expected) return {};
    if (!isLoadable(address)) return {};
    net::Request replacement = plainGet(address);
    if (expected) replacement.headers.set("Auth", *expected);
    replacement.headers.set("User-Agent", userAgent);
    // Here allow is true although a replacement is present, while the marker case sets it false,
    // so allow alone does not tell whether one exists.
    return Decision{true, replacement};
}

}  // namespace webpage
