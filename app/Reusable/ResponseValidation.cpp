/*
 * Decides whether an answer counts as a success, first by its status and then, if it has a body,
 * by its content type. validateResponse takes the accepted types from the request through
 * acceptableTypes, tries them one by one with matches, and returns either nothing or the error
 * that validationError builds. No state is kept between calls.
 */
#include "Reusable/ResponseValidation.h"

#include <vector>

#include "json/Json.h"
#include "net/URLError.h"

namespace {

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> acceptableTypes(const net::Request& request) {
    std::vector<std::string> types;
    std::string accept = request.headers.value("Accept").value_or("*/*");
    std::string_view rest = accept;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // With no comma the count is npos, which takes all that is left. The views point into
        // accept, which must outlive the loop.
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::string type = net::parseContentType(item).first;
        if (!type.empty()) types.push_back(trim(type));
    }
    return types;
}

bool matches(const std::string& acceptable, const std::string& actual) {
    if (acceptable == "*/*" || acceptable == "*") return true;
    const auto a = acceptable.find('/');
    const auto b = actual.find('/');
    if (a == std::string::npos || b == std::string::npos) return acceptable == actual;
    const bool typeMatches = acceptable.compare(0, a, actual, 0, b) == 0;
    const std::string sub = acceptable.substr(a + 1);
    return typeMatches && (sub == "*" || sub == actual.substr(b + 1));
}

fnd::Error validationError(net::ValidationErrorCode code, std::string reason, const net::Request& request) {
    fnd::Error e;
    e.domain = std::string(net::kValidationErrorDomain);
    e.code = static_cast<std::int64_t>(code);
    // Copies the reason before the move into userInfo below; the other way round the message would
    // be left without its text.
    e.message = reason;
    e.userInfo = json::Value::object();
    e.userInfo[net::kLocalizedFailureReasonKey] = std::move(reason);
    e.userInfo[net::kFailingURLStringKey] = request.url;
    return e;
}

}  // namespace

std::optional<fnd::Error> validateResponse(const net::Request& request, const net::HTTPResponse& response,
                                           const std::string& data) {
    // Redirects such as 304 are refused here as well, since only 200 to 299 pass.
    if (response.statusCode < 200 || response.statusCode > 299) {
        auto e = validationError(
            net::ValidationErrorCode::UnacceptableStatusCode,
            "Response status code was unacceptable: " + std::to_string(response.statusCode) + ".", request);
        e.userInfo[net::kStatusCodeKey] = response.statusCode;
        return e;
    }
    // Comes after the status test: an empty 204 passes without a content type, but an empty 404
    // has already failed.
    if (data.empty()) return std::nullopt;
    const auto types = acceptableTypes(request);
    const std::string& actual = response.mimeType;
    for (const auto& t : types) {
        if (!actual.empty() && matches(t, actual)) return std::nullopt;
    }
    std::string list;
    for (const auto& t : types) list += (list.empty() ? "" : ",") + t;
    if (actual.empty()) {
        return validationError(net::ValidationErrorCode::UnacceptableContentType,
                               "Response content type was missing and acceptable content types (" + list +
                                   ") do not match \"*/*\".",
                               request);
    }
    return validationError(
        net::ValidationErrorCode::UnacceptableContentType,
        "Response content type \"" + actual + "\" does not match any acceptable content types: " + list + ".",
        request);
}
