#include "Reusable/ApiResult.h"

#include "Reusable/RequestPlugin.h"
#include "log/Log.h"

std::int64_t envelopeStatus(const json::Value& body) {
    return json::getInt64(body, "Status");
}

ApiResult::ApiResult(const json::Value& json) {
    if (const json::Value* r = json::member(json, "Result")) result = *r;
}

ApiResult::ApiResult(json::Value&& json) {
    // A feed page is thousands of nodes: its "Result" is taken, not copied.
    if (json.is_object()) {
        if (auto it = json.find("Result"); it != json.end()) result = std::move(*it);
    }
}

namespace {

// The response check's status, with the answer in the debug log.
std::int64_t checkedStatus(const json::Value& body) {
    // The masked copy of a large page costs more than its parse: only when it is written.
    if (vlog::logger().should_log(spdlog::level::debug)) VLOG_DEBUG("result {}", loggableJSON(body));
    return envelopeStatus(body);
}

}  // namespace

fnd::Result<ApiResult> ApiResult::from(const json::Value& body) {
    const std::int64_t status = checkedStatus(body);
    if (status == 200) return ApiResult(body);
    return fnd::Error{kApiStatusErrorDomain, status, {}, {}};
}

fnd::Result<ApiResult> ApiResult::from(json::Value&& body) {
    const std::int64_t status = checkedStatus(body);
    if (status == 200) return ApiResult(std::move(body));
    return fnd::Error{kApiStatusErrorDomain, status, {}, {}};
}

AppError::AppError(const json::Value& json)
    : msg(json::getString(json, "Result")), status(envelopeStatus(json)) {}
