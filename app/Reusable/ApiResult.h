// The server's envelope {"Status", "Result"}: `ApiResult` is the success value of
// every route (Status 200), `AppError` the error value of a failure whose body was
// JSON. Both are plain values (any thread); what a status does to the session (551
// and 552 sign the member out, 553 asks for the profile form) is the request layer's,
// once per delivered failure (applyStatusEffects, APIError.h).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/Result.h"
#include "json/Json.h"

// Domain of the failure of the response check; its code is the answer's status.
inline constexpr const char* kApiStatusErrorDomain = "Api is error status is not 200";

class ApiResult {
public:
    // "Result" of the answer (null when absent). A cached answer carries "cache" = 1.
    json::Value result;

    // init(json:): the whole answer; an answer handed over whole gives up its "Result" (no copy).
    explicit ApiResult(const json::Value& json);
    explicit ApiResult(json::Value&& json);
    virtual ~ApiResult() = default;
    ApiResult(const ApiResult&) = default;
    ApiResult& operator=(const ApiResult&) = default;
    ApiResult(ApiResult&&) noexcept = default;
    ApiResult& operator=(ApiResult&&) noexcept = default;

    // ApiDecodable.from, the response check: fails unless "Status" is 200. Any thread.
    [[nodiscard]] static fnd::Result<ApiResult> from(const json::Value& body);
    [[nodiscard]] static fnd::Result<ApiResult> from(json::Value&& body);
};

class AppError {
public:
    std::string msg;          // the server's message: the text of "Result"
    std::int64_t status = 0;  // "Status"

    // init(json:): reads the answer.
    explicit AppError(const json::Value& json);
    virtual ~AppError() = default;
    AppError(const AppError&) = default;
    AppError& operator=(const AppError&) = default;
    AppError(AppError&&) noexcept = default;
    AppError& operator=(AppError&&) noexcept = default;

    // ErrorDecodable.from: any body, no status test; never fails.
    [[nodiscard]] static AppError from(const json::Value& body) { return AppError(body); }
};

// The whole-number value of an answer's "Status".
[[nodiscard]] std::int64_t envelopeStatus(const json::Value& body);
