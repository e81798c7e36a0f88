/*
 * Stores the body of a parsed response in the shared cache under a key made from the request's
 * URL, for GET requests only, whatever the letter case of the method.
 */
#include "Reusable/CachePlugin.h"

#include <algorithm>
#include <cctype>

#include "Reusable/ResponseCache.h"
#include "Reusable/String+Velmor.h"

void CachePlugin::didParseResponse(const net::Request* request, const net::HTTPResponse*,
                                   const std::string* data, const fnd::Error*) {
    if (!request || request->method.empty()) return;
    std::string method = request->method;
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (method != "GET") return;
    // A null body is stored as an empty string, so the store call is made either way.
    ResponseCache::sharedCache().setObject(data ? *data : std::string(), responseCacheKey(request->url));
}
