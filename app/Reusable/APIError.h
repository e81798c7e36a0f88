// What a failure closure receives: the exchange as far as it got and, when the body
// was JSON, the server's `AppError`. A plain value; the status effects are applied by
// the request layer where it delivers the failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// What the member is told when a failure brings no text of its own.
inline constexpr std::string_view kNoNetworkFallbackMessage = "无法连接到网络，请稍后重试";

// The text a member reads of a failure: the server's message when the server answered (the
// fallback when that message is blank), else `noAnswer`: the screen's own text for a failure
// without a server answer. Never empty.
[[nodiscard]] std::string memberMessage(const APIError& error,
                                        std::string_view noAnswer = kNoNetworkFallbackMessage);
// The server's message of a refusal, or the fallback when it is blank.
[[nodiscard]] std::string memberMessage(const AppError& error);
