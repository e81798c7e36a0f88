/*
 * Builds a request's headers in layers: the base builder lays the request's own headers over a
 * copy of the defaults, and the custom builder then sets the token and the user agent on top.
 */
#include "Reusable/CustomHeaderBuilder.h"

#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/UIDevice+Velmor.h"

net::HTTPHeaders HeaderBuilder::buildHeaders(AuthorizationRequirement,
                                             const HeaderDictionary& headers) const {
    net::HTTPHeaders result = defaults_;
    for (const auto& [name, value] : headers) result.set(name, value);
    return result;
}

net::HTTPHeaders CustomHeaderBuilder::buildHeaders(AuthorizationRequirement requirement,
                                                   const HeaderDictionary& headers) const {
    net::HTTPHeaders result = HeaderBuilder::buildHeaders(requirement, headers);
    // Without a member or a token, an "Auth" given by the defaults or the request stays in place.
    if (auto user = AppSession::sharedInstance().user(); user && user->auth) {
        // An empty token is still sent, as an empty "Auth".
        result.set("Auth", *user->auth);
    }
    // Set last, so it replaces a "User-Agent" supplied by the caller.
    result.set("User-Agent", userAgent());
    return result;
}

std::string CustomHeaderBuilder::userAgent() const {
    return deviceInfo() + "," + std::string(caseName(dataNetworkType()));
}
