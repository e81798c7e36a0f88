#include "Reusable/ApiResult.h"

#include "Reusable/AppSession.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "log/Log.h"

std::int64_t envelopeStatus(const json::Value& body) {
    return json::getInt64(body, "Status");
}

ApiResult::ApiResult(const json::Value& json) {
    if (const json::Value* r = json::member(json, "Result")) result = *r;
}

fnd::Result<ApiResult> ApiResult::from(const json::Value& body) {
    const std::int64_t status = envelopeStatus(body);
    // The masked copy of a large page costs more than its parse: only when it is written.
    if (vlog::logger().should_log(spdlog::level::debug)) VLOG_DEBUG("result {}", json::maskedDump(body));
    if (status == 200) return ApiResult(body);
    return fnd::Error{kApiStatusErrorDomain, status, {}, {}};
}

AppError::AppError(const json::Value& json) {
    msg = json::getString(json, "Result");
    status = envelopeStatus(json);
    if (status == 551 || status == 552) {
        AppSession::sharedInstance().userLogout();
    } else if (status == 553) {
        auto profile = std::make_shared<NProfileViewController>();
        profile->type = 1;
        if (auto navigation = curNavController()) navigation->pushViewController(profile, true);
    }
}
