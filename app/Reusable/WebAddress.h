// Addresses from the server's answers and from push payloads (pictures, audio, pages, icons) are
// opened only over http(s) with a host and nothing a URL may not hold.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline bool isWebAddress(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string scheme = address.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    const auto hostStart = schemeEnd + 3;
    if (hostStart >= address.size() || address[hostStart] == '/' || address[hostStart] == '?') return false;
    return std::none_of(address.begin(), address.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// The address itself when it may be opened, else the empty text (which loads nothing).
inline std::string webAddressOrEmpty(const std::string& address) {
    return isWebAddress(address) ? address : std::string();
}
