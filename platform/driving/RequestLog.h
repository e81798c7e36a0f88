// What the server got, for the expect-request steps of a headless script: the request log
// of a test server as JSON lines, one request a line with "method", "route" (the versioned
// route, empty outside them), "path", and "query" and "form" as lists of [name, value]
// pairs (the fixture server's __admin/requests). A request's fields are its query's and its
// form body's together. The log is read afresh at each step; what an expectation found
// is consumed, so the next one looks only at what came after it. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Result.h"

namespace harness {

class RequestLog {
public:
    // Answers the whole log so far, or why it cannot be read.
    using Reader = std::function<fnd::Result<std::string>()>;
    explicit RequestLog(Reader reader) : reader_(std::move(reader)) {}

    struct Expected {
        std::string method;                                       // "POST"; compared without regard to case
        std::string route;                                        // a route, or a path outside the routes
        std::vector<std::pair<std::string, std::string>> fields;  // each must be among the request's
    };
    // The first request since the last one found that matches; the log is consumed up to it.
    [[nodiscard]] fnd::Status expect(const Expected& expected);
    // No request of `route` (any method) since the last one found.
    [[nodiscard]] fnd::Status expectNone(const std::string& route);

private:
    Reader reader_;
    std::size_t consumed_ = 0;  // lines of the log already looked past
};

}  // namespace harness
