// Acceptance of an answer before its body is read: the status must lie in the
// acceptable range and, when there is a body, its MIME type must match one of
// the types the request's "Accept" header names. A refused answer gives an error
// of kValidationErrorDomain whose failure reason says why, in English.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "net/Session.h"

namespace net {

struct ValidationRules {
    int minimumStatus = 200;
    int maximumStatus = 299;
    // Types such as "application/json", "text/*" or "*/*"; empty accepts any type.
    std::vector<std::string> acceptableContentTypes;

    // The rules a request implies: 200...299 and the types of its "Accept" header.
    static ValidationRules forRequest(const Request& request);
};

// None when the result passes (or already failed in the transport: that error stands).
[[nodiscard]] std::optional<fnd::Error> validate(const TaskResult& result, const ValidationRules& rules);

}  // namespace net
