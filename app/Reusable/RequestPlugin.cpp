#include "Reusable/RequestPlugin.h"

#include "Reusable/NSData+Velmor.h"
#include "log/Log.h"

std::string loggableBody(const std::string& data) {
    if (auto body = parseToAnyObject(data); body.ok()) return json::maskedDump(body.value());
    return data;
}

namespace {

std::string describeResponse(const net::HTTPResponse* response) {
    if (!response) return "(none)";
    return "status " + std::to_string(response->statusCode) + " " + response->mimeType;
}

std::string describeError(const fnd::Error& error) {
    return error.domain + " " + std::to_string(error.code) + " " + error.message;
}

}  // namespace

void RequestLoggerPlugin::didReceiveResponse(const net::Request* request, const net::HTTPResponse* response,
                                             const std::string* data, const fnd::Error* error) {
    const std::string url = request ? request->url : std::string();
    if (!error) {
        if (logSuccess) VLOG_DEBUG("[Request] success\n ->  {}", url);
        return;
    }
    if (logFailures) {
        VLOG_ERROR("[Request] error\n ->  {}) \n Response: {}\n ResponseString: {} \n Error: {}", url,
                   describeResponse(response), data ? loggableBody(*data) : std::string(),
                   describeError(*error));
    }
}
