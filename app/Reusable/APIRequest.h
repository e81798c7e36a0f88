// The one object through which every call to the server travels. A route builder
// makes it on a client, callers decorate it (enableCache, withHUD) and perform it
// once. perform builds the signed URL and the headers, starts the exchange, answers a
// request marked for the cache from the response cache as well, calls the plugins at
// their three points, parses off the main thread and delivers on the main thread:
// success at most once for the network answer (plus once for a cached answer),
// failure at most once. perform may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/APIError.h"
#include "Reusable/ApiResult.h"
#include "Reusable/CustomHeaderBuilder.h"
#include "Reusable/CustomURLBuilder.h"
#include "Reusable/RequestHandle.h"
#include "Reusable/RequestPlugin.h"
#include "foundation/Dispatch.h"
#include "json/Json.h"

class RequestClient;

enum class HTTPMethod { OPTIONS, GET, HEAD, POST, PUT, PATCH, DELETE, TRACE, CONNECT };
[[nodiscard]] const char* toString(HTTPMethod method);

// How parameters travel: only URL form encoding exists (query for GET, body otherwise).
enum class ParameterEncoding { URLForm };

using SuccessHandler = std::function<void(const ApiResult&)>;
using FailureHandler = std::function<void(const APIError&)>;
using ProgressHandler = std::function<void(std::int64_t, std::int64_t, std::int64_t)>;

// Builds the success model from a decoded body (the response check); the body is its own.
using ResponseBuilder = std::function<fnd::Result<ApiResult>(json::Value body)>;
// Builds the APIError of a failure (and with it the AppError).
using ErrorBuilder = std::function<APIError(std::optional<net::Request>, std::optional<net::HTTPResponse>,
                                            std::optional<std::string>, std::optional<fnd::Error>)>;

// The queues a client's requests use.
struct RequestDispatcher {
    dispatch::Queue* processingQueue = &dispatch::global(dispatch::QoS::UserInitiated);
    dispatch::Queue* successDeliveryQueue = &dispatch::main();
    dispatch::Queue* failureDeliveryQueue = &dispatch::main();
};

class APIRequest : public std::enable_shared_from_this<APIRequest> {
public:
    APIRequest(std::string path, const std::shared_ptr<RequestClient>& client);
    virtual ~APIRequest() = default;
    APIRequest(const APIRequest&) = delete;
    APIRequest& operator=(const APIRequest&) = delete;

    const std::string path;
    HTTPMethod method = HTTPMethod::GET;
    json::Value parameters = json::Value::object();
    ParameterEncoding encoding = ParameterEncoding::URLForm;
    HeaderDictionary headers;
    AuthorizationRequirement authorizationRequirement = AuthorizationRequirement::None;
    std::shared_ptr<HeaderBuilder> headerBuilder;
    std::shared_ptr<URLBuilder> urlBuilder;
    ResponseBuilder responseBuilder;
    ErrorBuilder errorBuilder;
    bool stubbingEnabled = false;
    RequestDispatcher dispatcher;
    std::weak_ptr<RequestClient> client;
    std::vector<std::shared_ptr<RequestPlugin>> plugins;
    bool getCache = false;

    // Returns at once. `failure` may be empty: the failure is then dropped silently,
    // with no APIError and no AppError (and so no status effects). A delivered failure
    // applies its status effects (applyStatusEffects) just before `failure` runs.
    virtual std::shared_ptr<RequestHandle> perform(SuccessHandler success, FailureHandler failure = {});

    // Decorations: append a plugin and return the same request for chaining.
    std::shared_ptr<APIRequest> enableCache();
    std::shared_ptr<APIRequest> withHUD(std::optional<std::string> progressTitle,
                                        std::string successTitle = "Success",
                                        std::optional<std::string> errorTitle = std::nullopt);

protected:
    struct Send;
    // The network send step of perform.
    virtual std::shared_ptr<RequestHandle> send(SuccessHandler success, FailureHandler failure);
    virtual void readCachedResponse(SuccessHandler success, const net::Request& request);

    std::shared_ptr<Send> prepareSend(SuccessHandler success, FailureHandler failure);
    // Parses and builds the model on the processing queue, then hands over to handleResponse.
    static void processResponse(const std::shared_ptr<Send>& send, net::TaskResult result);
    // On the main thread: the plugins, then the failure or (after didParseResponse, when a
    // plugin wants it) the success.
    static void handleResponse(const std::shared_ptr<Send>& send, net::TaskResult result,
                               std::shared_ptr<const ApiResult> model, std::optional<fnd::Error> parseError);
    static void deliverSuccess(const std::shared_ptr<Send>& send, std::shared_ptr<const ApiResult> model);
    static void deliverFailure(const std::shared_ptr<Send>& send, fnd::Error error,
                               std::optional<net::HTTPResponse> response, std::optional<std::string> data);
    // The request that would go out, URL and headers built (parameters not yet added).
    net::Request buildBaseRequest() const;
};

// An upload: parameters go as plain form parts ahead of the appended parts.
class MultipartAPIRequest : public APIRequest {
public:
    struct FormPart {
        std::string data;
        std::string name;
        std::optional<std::string> fileName;
        std::optional<std::string> mimeType;
    };

    MultipartAPIRequest(std::string path, const std::shared_ptr<RequestClient>& client);

    std::vector<FormPart> multipartParameters;

    // Uploads must go through performMultipart; perform fails at once (logged as a
    // programming error) rather than sending a half-formed request.
    std::shared_ptr<RequestHandle> perform(SuccessHandler success, FailureHandler failure = {}) override;

    // With file name and type: a file part; with a type only: a typed part; else a plain part.
    void appendPart(std::string data, std::string name, std::optional<std::string> fileName = std::nullopt,
                    std::optional<std::string> mimeType = std::nullopt);
    // Progress (bytes this step, total sent, total expected) and handleCallback run on
    // the main thread. A multipart request never reads the response cache.
    void performMultipart(SuccessHandler success, FailureHandler failure = {}, ProgressHandler progress = {},
                          std::function<void(std::shared_ptr<RequestHandle>)> handleCallback = {});
};
