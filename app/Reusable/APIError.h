// What a failure closure receives: the exchange as far as it got and, when the body
// was JSON, the server's `AppError`. A plain value; the status effects are applied by
// the request layer where it delivers the failure.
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

// What the server's status of a failure does to the session: 551 and 552 sign the
// member out, 553 shows the profile-completion form (AppShellHooks). The request layer
// runs it once for each failure it hands to a failure closure. Main thread.
void applyStatusEffects(const APIError& error);
