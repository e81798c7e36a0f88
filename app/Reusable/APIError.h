// What a failure closure receives: the exchange as far as it got and, when the body
// was JSON, the server's `AppError`. Making one from a JSON body builds the
// `AppError` and so applies its status effects: main thread only.
#pragma once

#include <optional>
#include <string>

#include "Reusable/ApiResult.h"
#include "foundation/Result.h"
#include "net/HTTPTypes.h"

struct APIError {
    std::optional<net::Request> request;
    std::optional<net::HTTPResponse> response;
    std::optional<std::string> data;
    std::optional<fnd::Error> error;
    std::optional<AppError> errorModel;

    static APIError make(std::optional<net::Request> request, std::optional<net::HTTPResponse> response,
                         std::optional<std::string> data, std::optional<fnd::Error> error);
};
