#include "Reusable/APIError.h"

#include "Reusable/NSData+Velmor.h"

APIError APIError::make(std::optional<net::Request> request, std::optional<net::HTTPResponse> response,
                        std::optional<std::string> data, std::optional<fnd::Error> error) {
    APIError e{std::move(request), std::move(response), std::move(data), std::move(error), std::nullopt};
    if (e.data) {
        if (auto body = parseToAnyObject(*e.data); body.ok()) e.errorModel = AppError::from(body.value());
    }
    return e;
}
