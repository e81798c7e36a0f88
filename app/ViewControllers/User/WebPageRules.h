// The in-app web page's rules for the addresses it loads and the requests its web
// view asks about: the address rewritten once at load, whether the member's token goes
// along as "Auth", and the decision on every request (allow, refuse, or load a
// replacement). The token goes only to https main-frame loads whose host lies within
// the product's web domain on a label boundary, so a look-alike host, another scheme
// or a frame of the page never receives it. Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include "net/HTTPTypes.h"

namespace webpage {

struct Addresses {
    std::string mobileWebSite;  // the product's mobile web site (about page)
    std::string webDomain;      // the product's web domain ("Auth" goes there)
    std::string oldMobileWeb;   // the older mobile web address (gets the marker)
    std::string version;        // the running application's version text
};

// Step 2 of loading: a blank address is the about page; an older-address one gets the
// marker appended; anything else stays.
std::string initialAddress(const std::string& url, const Addresses& addresses);

// Whether a load of `url` may carry the member's token.
bool carriesAuth(const std::string& url, bool mainFrame, const Addresses& addresses);

// The first request of the page: a plain GET, with "Auth" when it may carry it.
net::Request firstRequest(const std::string& url, const std::optional<std::string>& token,
                          const Addresses& addresses);

struct Decision {
    bool allow = true;
    std::optional<net::Request> replacement;  // loaded as the page when present
};

// The decision on a request the web view asks about. `userAgent` is the text a
// replacement for the product's site sends.
Decision decide(const net::Request& request, bool mainFrame, const std::optional<std::string>& token,
                const std::string& userAgent, const Addresses& addresses);

}  // namespace webpage
