// The HTTP client's answer validation that every request adds: the status must lie in
// 200 to 299, and an answer with a body must carry a content type that the request's
// "Accept" header names. Failures are errors of net::kValidationErrorDomain with an
// English failure reason.
#pragma once

#include <optional>
#include <string>

#include "foundation/Result.h"
#include "net/HTTPTypes.h"

[[nodiscard]] std::optional<fnd::Error> validateResponse(const net::Request& request,
                                                         const net::HTTPResponse& response,
                                                         const std::string& data);
