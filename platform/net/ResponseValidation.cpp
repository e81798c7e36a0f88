/*
 * Decides whether a finished exchange is acceptable and builds the error for a refusal. forRequest
 * derives the accepted types from the request; validate then checks for a transport error, a
 * missing response, the status and the content type, in that order. The first check that applies
 * decides, so a 404 of the wrong type is reported for its status.
 */
#include "net/ResponseValidation.h"

#include "net/URLError.h"

namespace net {
namespace {

bool matches(const std::string& acceptable, const std::string& mime) {
    const auto slash = acceptable.find('/');
    const auto mimeSlash = mime.find('/');
    // Without a slash on both sides the whole strings are compared, and "*" is then no wildcard.
    if (slash == std::string::npos || mimeSlash == std::string::npos)
        return equalsIgnoringCase(acceptable, mime);
    const std::string type = acceptable.substr(0, slash);
    const std::string sub = acceptable.substr(slash + 1);
    return (type == "*" || equalsIgnoringCase(type, mime.substr(0, mimeSlash))) &&
           (sub == "*" || equalsIgnoringCase(sub, mime.substr(mimeSlash + 1)));
}

// The reason names the fault for logs; the description is what a member may read.
fnd::Error validationError(ValidationErrorCode code, const std::string& reason, const TaskResult& result) {
    fnd::Error e;
    e.domain = std::string(kValidationErrorDomain);
    e.code = static_cast<std::int64_t>(code);
    e.message = std::string(code == ValidationErrorCode::UnacceptableStatusCode
                                ? describe(URLErrorCode::BadServerResponse)
                                : kUnreadableDataDescription);
    e.userInfo = nlohmann::json::object();
    e.userInfo[kLocalizedFailureReasonKey] = reason;
    e.userInfo[kLocalizedDescriptionKey] = e.message;
    if (result.response) {
        e.userInfo[kFailingURLStringKey] = result.response->url;
        e.userInfo[kStatusCodeKey] = result.response->statusCode;
    }
    return e;
}

}  // namespace

ValidationRules ValidationRules::forRequest(const Request& request) {
    ValidationRules rules;
    const std::string accept = request.headers.value("Accept").value_or("");
    // "text/html, application/json;q=0.9" gives two entries in that order. Without an Accept
    // header the loop does not run and the list stays empty.
    std::size_t start = 0;
    while (start < accept.size()) {
        auto comma = accept.find(',', start);
        std::string item =
            accept.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        item = parseContentType(item).first;  // drops ";q=..." and spaces
        // A stray comma leaves an empty item, which must not make the list non-empty and so switch
        // the type check on.
        if (!item.empty()) rules.acceptableContentTypes.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return rules;
}

std::optional<fnd::Error> validate(const TaskResult& result, const ValidationRules& rules) {
    // No error from here does not mean success: the caller still has to look at result.error.
    if (result.error) return std::nullopt;
    if (!result.response) {
        return makeURLError(URLErrorCode::BadServerResponse);
    }
    const HTTPResponse& response = *result.response;
    // Both ends pass: with the defaults 200 and 299 are accepted, 199 and 300 are not.
    if (response.statusCode < rules.minimumStatus || response.statusCode > rules.maximumStatus) {
        return validationError(
            ValidationErrorCode::UnacceptableStatusCode,
            "Response status code was unacceptable: " + std::to_string(response.statusCode), result);
    }
    // Without a body there is nothing to misread, so its type does not matter.
    if (result.data.empty() || rules.acceptableContentTypes.empty()) return std::nullopt;
    // A body of undeclared type counts as plain bytes and passes only if the rules name that type
    // or a wildcard covering it.
    const std::string mime =
        response.mimeType.empty() ? std::string("application/octet-stream") : response.mimeType;
    for (const auto& acceptable : rules.acceptableContentTypes)
        if (matches(acceptable, mime)) return std::nullopt;
    std::string list;
    for (const auto& acceptable : rules.acceptableContentTypes)
        list += (list.empty() ? "" : ",") + acceptable;
    return validationError(
        ValidationErrorCode::UnacceptableContentType,
        "Response content type \"" + mime + "\" does not match any acceptable content types: " + list,
        result);
}

}  // namespace net
