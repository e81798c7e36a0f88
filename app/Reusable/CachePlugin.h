// Stores the body of a parsed GET answer (Status 200, its model built) in the
// response cache under the URL's cache key, so the next send of the same list page
// can show it before the network answers. Runs on the processing queue.
#pragma once

#include "Reusable/RequestPlugin.h"

class CachePlugin : public RequestPlugin {
public:
    void didParseResponse(const net::Request* request, const net::HTTPResponse* response,
                          const std::string* data, const fnd::Error* error) override;
};
