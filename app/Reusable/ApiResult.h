// The server's envelope {"Status", "Result"}: `ApiResult` is the success value of
// every route (Status 200), `AppError` the error value of a failure whose body was
// JSON. Building an `AppError` acts on the session: 551 and 552 sign the member out,
// 553 opens the profile-completion form. `AppError`s are built on the main thread.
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

    // init(json:): the whole answer.
    explicit ApiResult(const json::Value& json);
    virtual ~ApiResult() = default;
    ApiResult(const ApiResult&) = default;
    ApiResult& operator=(const ApiResult&) = default;

    // ApiDecodable.from, the response check: fails unless "Status" is 200. Any thread.
    [[nodiscard]] static fnd::Result<ApiResult> from(const json::Value& body);
};

class AppError {
public:
    std::string msg;          // the server's message: the text of "Result"
    std::int64_t status = 0;  // "Status"

    // init(json:): reads the answer and applies the status effects. Main thread.
    explicit AppError(const json::Value& json);
    virtual ~AppError() = default;
    AppError(const AppError&) = default;
    AppError& operator=(const AppError&) = default;

    // ErrorDecodable.from: any body, no status test; never fails.
    [[nodiscard]] static AppError from(const json::Value& body) { return AppError(body); }
};

// The whole-number value of an answer's "Status".
[[nodiscard]] std::int64_t envelopeStatus(const json::Value& body);
