/*
 * Carries a request from its parameters to a success or failure closure. A send builds the
 * request, starts the task, then calls willSend on the plugins; the validated answer waits until
 * the plugin list is fixed. From there it passes through the processing queue, where the model is
 * built, to the main thread, where plugins see it, and on to a delivery queue. The state of one
 * exchange lives in a shared Send, which the closures on those queues keep alive. Uploads join the
 * same path once their task exists.
 */
#include "Reusable/APIRequest.h"

#include <algorithm>
#include <mutex>

#include "Reusable/CachePlugin.h"
#include "Reusable/LoadingIndicatorPlugin.h"
#include "Reusable/NSData+Velmor.h"
#include "Reusable/RequestClient.h"
#include "Reusable/ResponseCache.h"
#include "Reusable/String+Velmor.h"
#include "foundation/SharedFrom.h"
#include "log/Log.h"
#include "net/FormURLEncoding.h"
#include "net/ResponseValidation.h"
#include "net/URLError.h"

const char* toString(HTTPMethod method) {
    switch (method) {
        case HTTPMethod::OPTIONS:
            return "OPTIONS";
        case HTTPMethod::GET:
            return "GET";
        case HTTPMethod::HEAD:
            return "HEAD";
        case HTTPMethod::POST:
            return "POST";
        case HTTPMethod::PUT:
            return "PUT";
        case HTTPMethod::PATCH:
            return "PATCH";
        case HTTPMethod::DELETE:
            return "DELETE";
        case HTTPMethod::TRACE:
            return "TRACE";
        case HTTPMethod::CONNECT:
            return "CONNECT";
    }
    // Reached only by a value cast to HTTPMethod from outside its enumerators; the listed ones
    // return above.
    return "GET";
}

namespace {

constexpr const char* kRequestErrorDomain = "APIRequest";
constexpr const char* kHTMLContentTypeReason =
    "Response content type \"text/html\" does not match any acceptable";
constexpr const char* kHTMLReplacementDescription = "数据解析失败，网络环境异常";
constexpr std::int64_t kHTMLReplacementCode = -6002;

// The failure of an HTML page answered with a 2xx status reads as a network problem.
fnd::Error replacedHTMLError(fnd::Error error) {
    // Without an object there is no failure reason to compare, so the error passes through
    // unchanged.
    if (!error.userInfo.is_object()) return error;
    const std::string reason = json::getString(error.userInfo, "NSLocalizedFailureReason");
    // rfind from position 0 is a prefix test: whatever follows the matched text, such as a list of
    // accepted types, plays no part.
    if (reason.rfind(kHTMLContentTypeReason, 0) != 0) return error;
    // Nothing is taken over from the old error, so its code, message and failure reason are gone
    // for whoever receives this one.
    fnd::Error replaced;
    replaced.domain = std::string(net::kValidationErrorDomain);
    replaced.code = kHTMLReplacementCode;
    replaced.message = kHTMLReplacementDescription;
    replaced.userInfo = json::Value::object();
    replaced.userInfo[net::kLocalizedDescriptionKey] = kHTMLReplacementDescription;
    return replaced;
}

// A handle for a send that never reached the HTTP client.
class FailedRequestHandle : public RequestHandle {
public:
    explicit FailedRequestHandle(std::string description) : description_(std::move(description)) {}
    // No task stands behind this handle, and its failure is already queued when the handle is
    // returned, so cancel does not hold that failure back.
    void cancel() override {}
    std::string description() const override { return description_; }
    std::string debugDescription() const override { return "not sent: " + description_; }

private:
    std::string description_;
};

}  // namespace

// Everything the response handler needs, captured when the send starts; the request
// object itself is not read afterwards.
struct APIRequest::Send {
    SuccessHandler success;
    FailureHandler failure;
    RequestDispatcher dispatcher;
    ResponseBuilder responseBuilder;
    ErrorBuilder errorBuilder;
    net::Request request;

    // The plugin list is fixed once willSend ran; the answer waits for it.
    std::mutex mutex;
    // Written under the mutex before registerHandler and read later without it. This works because
    // the answer is processed only after registered was set under the same mutex, which puts the
    // write ahead of those reads.
    std::vector<std::shared_ptr<RequestPlugin>> plugins;
    // registered and pending form a handoff: whichever comes second, the answer or the
    // registration, starts the processing. An answer that comes first is parked in pending.
    bool registered = false;
    std::optional<net::TaskResult> pending;
    // Used by uploads: tells a result that belongs to a real task from a form that failed before
    // there was one.
    bool taskCreated = false;
    bool observesParsed = true;  // some plugin wants didParseResponse; fixed with the plugins

    // Takes the raw result of the task, adds an error when the answer is not acceptable, and parks
    // it or sends it on. The caller passes self because the queued work has to share ownership of
    // this object, which cannot be derived from a plain this here.
    void complete(const std::shared_ptr<Send>& self, net::TaskResult result) {
        // Validation of the answer, unless the transport already failed.
        if (!result.error) {
            if (result.response) {
                result.error = net::validate(result, net::ValidationRules::forRequest(request));
            } else {
                // A result with neither error nor response becomes an error as well, so later
                // steps can take a missing error to mean that a response exists.
                result.error = net::makeURLError(net::URLErrorCode::BadServerResponse, request.url);
            }
        }
        {
            std::lock_guard lock(mutex);
            if (!registered) {
                pending = std::move(result);
                return;
            }
        }
        APIRequest::processResponse(self, std::move(result));
    }

    // Must run after plugins is set and willSend has been called on them, because from here on an
    // answer can reach didReceiveResponse.
    void registerHandler(const std::shared_ptr<Send>& self) {
        std::optional<net::TaskResult> early;
        {
            std::lock_guard lock(mutex);
            registered = true;
            // Worked out under the lock that sets registered, so handleResponse reads the value
            // that fits the list. An empty list gives false.
            observesParsed = std::any_of(plugins.begin(), plugins.end(), [](const auto& plugin) {
                return plugin->observesParsedResponses();
            });
            early = std::move(pending);
            // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
            pending.reset();
        }
        if (early) APIRequest::processResponse(self, std::move(*early));
    }
};

// The client's builders, stubbing flag and dispatcher are copied now, so replacing them on the
// client later does not touch this request. The client's plugins are read at send time instead.
// With a null owner the object can be built, but a send ends in a failure.
APIRequest::APIRequest(std::string path, const std::shared_ptr<RequestClient>& owner)
    : path(std::move(path)) {
    if (owner) {
        headerBuilder = owner->headerBuilder;
        urlBuilder = owner->urlBuilder;
        stubbingEnabled = owner->stubbingEnabled;
        dispatcher = owner->dispatcher;
    }
    // Held weakly: the request does not keep its client alive, and a send has to lock it first.
    client = owner;
    // The body is the builder's own: "Result" moves into the model, the page is never copied.
    responseBuilder = [](json::Value body) { return ApiResult::from(std::move(body)); };
    errorBuilder = [](std::optional<net::Request> request, std::optional<net::HTTPResponse> response,
                      std::optional<std::string> data, std::optional<fnd::Error> error) {
        return APIError::make(std::move(request), std::move(response), std::move(data), std::move(error));
    };
    // Appended first, so the logger runs ahead of plugins added by enableCache or withHUD, and
    // ahead of the client's own, which a send puts last.
    plugins.push_back(std::make_shared<RequestLoggerPlugin>(true, true));
}

// getCache alone decides whether send looks for a stored answer; the plugin takes part through the
// plugin calls. A second call adds a second plugin. The request must be owned by a shared_ptr, or
// shared_from_this throws.
std::shared_ptr<APIRequest> APIRequest::enableCache() {
    plugins.push_back(std::make_shared<CachePlugin>());
    getCache = true;
    return shared_from_this();
}

std::shared_ptr<APIRequest> APIRequest::withHUD(std::optional<std::string> progressTitle,
                                                std::string successTitle,
                                                std::optional<std::string> errorTitle) {
    plugins.push_back(std::make_shared<LoadingIndicatorPlugin>(
        std::move(progressTitle), std::move(successTitle), std::move(errorTitle)));
    return shared_from_this();
}

net::Request APIRequest::buildBaseRequest() const {
    net::Request request;
    request.method = toString(method);
    request.url = urlBuilder ? urlBuilder->buildURL(path) : std::string();
    // The request's own headers go out only by way of the builder; without one the header set
    // stays as net::Request creates it.
    if (headerBuilder) request.headers = headerBuilder->buildHeaders(authorizationRequirement, headers);
    return request;
}

// Copies the closures, queues and builders so that later changes to the request do not reach an
// exchange under way. request and plugins are left for the caller to fill in.
std::shared_ptr<APIRequest::Send> APIRequest::prepareSend(SuccessHandler success, FailureHandler failure) {
    auto send = std::make_shared<Send>();
    send->success = std::move(success);
    send->failure = std::move(failure);
    send->dispatcher = dispatcher;
    send->responseBuilder = responseBuilder;
    send->errorBuilder = errorBuilder;
    return send;
}

std::shared_ptr<RequestHandle> APIRequest::perform(SuccessHandler success, FailureHandler failure) {
    return send(std::move(success), std::move(failure));
}

// The task starts before the plugins hear of it, so the answer may arrive at any point below
// resume; Send holds it until registerHandler is called.
std::shared_ptr<RequestHandle> APIRequest::send(SuccessHandler success, FailureHandler failure) {
    auto owner = client.lock();
    // success is copied, not moved, because the cache lookup below needs it too.
    auto pending = prepareSend(success, std::move(failure));
    if (!owner) {
        // Cannot happen with the two process-long clients; fail rather than hang.
        deliverFailure(pending,
                       net::markedNotSent(
                           fnd::makeError(kRequestErrorDomain, 1, "the request's client no longer exists")),
                       std::nullopt, std::nullopt);
        return std::make_shared<FailedRequestHandle>(path);
    }

    net::Request request = buildBaseRequest();
    // Encoding changes the request in place, so the copy kept in pending is taken afterwards. On
    // failure it is kept as far as it got, and the APIError can still show which request it was.
    if (auto encoded = net::encodeParameters(request, parameters); !encoded.ok()) {
        pending->request = request;
        deliverFailure(pending, net::markedNotSent(encoded.error()), std::nullopt, std::nullopt);
        return std::make_shared<FailedRequestHandle>(path);
    }
    pending->request = request;

    // The closure owns pending, so the exchange can finish after this method has returned and the
    // APIRequest itself is gone.
    auto task = owner->sessionManager->dataTask(
        request, [pending](const net::TaskResult& result) { pending->complete(pending, result); });
    task->resume();

    // A hit bypasses the plugins and does not stop the network exchange, so success can run twice:
    // once for the stored answer and once for the fresh one.
    if (getCache) readCachedResponse(success, request);

    // Works on a copy, so the client's plugins join for this send and the request's own list does
    // not grow.
    auto sendPlugins = plugins;
    sendPlugins.insert(sendPlugins.end(), owner->plugins.begin(), owner->plugins.end());
    for (const auto& plugin : sendPlugins) plugin->willSend(&request);
    {
        std::lock_guard lock(pending->mutex);
        pending->plugins = std::move(sendPlugins);
    }
    pending->registerHandler(pending);
    return std::make_shared<TaskRequestHandle>(std::move(task));
}

// A miss, an unreadable body or one the builder turns down simply returns. The network answer is
// still under way and reports its own outcome, so no failure is raised from here.
void APIRequest::readCachedResponse(SuccessHandler success, const net::Request& request) {
    // enableCache on a POST therefore adds its plugin but reads nothing back here.
    if (method != HTTPMethod::GET) return;
    ResponseCache::sharedCache().objectForKey(
        responseCacheKey(request.url), [success = std::move(success), builder = responseBuilder](
                                           const std::string&, const std::optional<std::string>& value) {
            if (!value) return;
            auto body = parseToAnyObject(*value);
            if (!body.ok()) return;
            auto model = builder(std::move(body).value());
            if (!model.ok()) return;
            ApiResult result = std::move(model).value();
            // Lets a handler tell a stored answer from a fresh one. Only an object can take the
            // key, so a list or a plain value goes out unmarked.
            if (result.result.is_object()) result.result["cache"] = 1;
            // Goes straight to the main queue, not to successDeliveryQueue, so choosing another
            // delivery queue does not move cached answers.
            dispatch::main().async([success, result = std::move(result)] { success(result); });
        });
}

void APIRequest::processResponse(const std::shared_ptr<Send>& send, net::TaskResult result) {
    // The answer is parsed and its model built before the main thread sees it: the main
    // thread then runs the plugins and the handler in one turn, and the page is never
    // copied on its way there.
    send->dispatcher.processingQueue->async([send, result = std::move(result)]() mutable {
        // At most one of these two is set: model for an accepted body, parseError for a rejected
        // one, and neither when the result already carries an error.
        std::shared_ptr<const ApiResult> model;
        std::optional<fnd::Error> parseError;
        if (!result.error) {
            // A body that cannot be read fails as the platform describes unreadable data; the
            // reader's own text stays in the failure reason, for the logs. A readable body that is
            // no accepted envelope fails with the builder's status error.
            auto body = parseToAnyObject(result.data);
            if (!body.ok()) {
                parseError = net::makeUnreadableDataError(body.error().message);
            } else if (auto built = send->responseBuilder(std::move(body).value()); built.ok()) {
                // From here on the queues hand over a pointer to one read-only model.
                model = std::make_shared<const ApiResult>(std::move(built).value());
            } else {
                parseError = built.takeError();
            }
        }
        dispatch::main().async([send, result = std::move(result), model = std::move(model),
                                parseError = std::move(parseError)]() mutable {
            handleResponse(send, std::move(result), std::move(model), std::move(parseError));
        });
    });
}

void APIRequest::handleResponse(const std::shared_ptr<Send>& send, net::TaskResult result,
                                std::shared_ptr<const ApiResult> model,
                                std::optional<fnd::Error> parseError) {
    // These pointers lead into result, which is moved from further down, so a plugin may use them
    // only during its call.
    const net::HTTPResponse* response = result.response ? &*result.response : nullptr;
    const fnd::Error* error = result.error ? &*result.error : nullptr;
    // error covers transport and validation failures only. When the body could not be parsed or
    // was turned down, plugins get null here although a failure is delivered next.
    for (const auto& plugin : send->plugins)
        plugin->didReceiveResponse(&send->request, response, &result.data, error);

    if (result.error) {
        // A transport failure has no body worth keeping; an answer keeps its body.
        std::optional<std::string> data;
        // The kept body is what APIError::make reads the server's message from, so an answer
        // rejected by validation can still yield an AppError, while a lost connection yields none.
        if (result.response) data = std::move(result.data);
        deliverFailure(send, *result.error, std::move(result.response), std::move(data));
        return;
    }
    if (parseError) {
        deliverFailure(send, std::move(*parseError), std::move(result.response), std::move(result.data));
        return;
    }
    if (!send->observesParsed) {
        deliverSuccess(send, std::move(model));
        return;
    }
    // Goes back to the processing queue so that didParseResponse runs off the main thread with the
    // default queues. Success is queued after the last plugin has returned.
    send->dispatcher.processingQueue->async(
        [send, result = std::move(result), model = std::move(model)]() mutable {
            const net::HTTPResponse* response = result.response ? &*result.response : nullptr;
            for (const auto& plugin : send->plugins)
                plugin->didParseResponse(&send->request, response, &result.data, nullptr);
            deliverSuccess(send, std::move(model));
        });
}

// Runs the closure, then passes the model to the processing queue if this closure is its last
// owner. A higher count means another closure still holds the model and will release it.
void APIRequest::deliverSuccess(const std::shared_ptr<Send>& send, std::shared_ptr<const ApiResult> model) {
    send->dispatcher.successDeliveryQueue->async([send, model = std::move(model)]() mutable {
        if (send->success) send->success(*model);
        // Taking a large page apart is left to the processing queue, off the delivery thread.
        if (model.use_count() == 1) send->dispatcher.processingQueue->async([model = std::move(model)] {});
    });
}

void APIRequest::deliverFailure(const std::shared_ptr<Send>& send, fnd::Error error,
                                std::optional<net::HTTPResponse> response, std::optional<std::string> data) {
    // applyStatusEffects asserts the main thread, so failureDeliveryQueue has to be one that runs
    // there.
    send->dispatcher.failureDeliveryQueue->async(
        [send, error = std::move(error), response = std::move(response), data = std::move(data)]() mutable {
            // Replaced this late, the plugins have already seen the original error in
            // didReceiveResponse.
            fnd::Error delivered = replacedHTMLError(std::move(error));
            if (!send->failure) return;
            std::optional<net::Request> request;
            // Both fields empty means the send failed before a request was built, for example
            // because the client was gone; the APIError then carries no request.
            if (!send->request.url.empty() || !send->request.method.empty()) request = send->request;
            APIError apiError = send->errorBuilder(std::move(request), std::move(response), std::move(data),
                                                   std::move(delivered));
            // Comes before the closure, so a handler told of a 551 runs after any logout which
            // that status caused.
            applyStatusEffects(apiError);
            send->failure(apiError);
        });
}

// ---- MultipartAPIRequest ----------------------------------------------------

MultipartAPIRequest::MultipartAPIRequest(std::string path, const std::shared_ptr<RequestClient>& client)
    : APIRequest(std::move(path), client) {
    multipartParameters.clear();
}

// No request is built here, so the APIError carries the error alone. The closure runs from the
// failure queue, not inside this call.
std::shared_ptr<RequestHandle> MultipartAPIRequest::perform(SuccessHandler success, FailureHandler failure) {
    VLOG_ERROR("programming error: the upload {} was sent with perform instead of performMultipart", path);
    auto pending = prepareSend(std::move(success), std::move(failure));
    deliverFailure(
        pending,
        fnd::makeError(kRequestErrorDomain, 2, "a multipart request must be sent with performMultipart"),
        std::nullopt, std::nullopt);
    return std::make_shared<FailedRequestHandle>(path);
}

void MultipartAPIRequest::appendPart(std::string data, std::string name, std::optional<std::string> fileName,
                                     std::optional<std::string> mimeType) {
    // A file name without a type makes a plain part.
    if (!mimeType) fileName.reset();
    // Order counts: the form takes the parts in the order they were appended.
    multipartParameters.push_back(
        FormPart{std::move(data), std::move(name), std::move(fileName), std::move(mimeType)});
}

// Follows the steps of send, but the task exists only after the form is encoded, so the later
// steps sit in onTaskCreated. For that reason no handle is returned: handleCallback receives it,
// and is not called when the client is gone or the form fails.
void MultipartAPIRequest::performMultipart(
    SuccessHandler success, FailureHandler failure, ProgressHandler progress,
    std::function<void(std::shared_ptr<RequestHandle>)> handleCallback) {
    auto owner = client.lock();
    auto pending = prepareSend(std::move(success), std::move(failure));
    if (!owner) {
        deliverFailure(pending,
                       net::markedNotSent(
                           fnd::makeError(kRequestErrorDomain, 1, "the request's client no longer exists")),
                       std::nullopt, std::nullopt);
        return;
    }
    net::Request request = buildBaseRequest();
    // Holds the place until onTaskCreated puts in the request the task really uses.
    pending->request = request;

    net::MultipartFormData form;
    // Only an object has names to give to parts; parameters of another JSON type are left out.
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) form.append(key, json::getString(value));
    }
    for (const auto& part : multipartParameters) {
        // multipartParameters is public, so a part with a file name but no type can get in without
        // appendPart; it ends in the last branch and goes out without its file name.
        if (part.fileName && part.mimeType) {
            form.append(part.name, part.data, *part.fileName, *part.mimeType);
        } else if (part.mimeType) {
            form.append(part.name, part.data, *part.mimeType);
        } else {
            form.append(part.name, part.data);
        }
    }

    // Keeps this request alive until the task is created, when its plugins and builders are read.
    auto self = fnd::sharedFrom(this);
    net::MultipartUploadCallbacks callbacks;
    callbacks.onTaskCreated = [self, owner, pending, handleCallback](const std::shared_ptr<net::Task>& task) {
        // The plugin list and builders are read once the form is encoded.
        auto sendPlugins = self->plugins;
        sendPlugins.insert(sendPlugins.end(), owner->plugins.begin(), owner->plugins.end());
        net::Request sent = task->originalRequest();
        {
            std::lock_guard lock(pending->mutex);
            // Set before the plugins run, so a result arriving from now on goes through complete
            // and waits there for the registration.
            pending->taskCreated = true;
            pending->request = sent;
            // Read again here, so builders changed since performMultipart was called still count;
            // the closures and queues stay those captured at the start.
            pending->responseBuilder = self->responseBuilder;
            pending->errorBuilder = self->errorBuilder;
        }
        // The lock is released while plugins run, so an answer can be parked in the meantime
        // without waiting for them.
        for (const auto& plugin : sendPlugins) plugin->willSend(&sent);
        {
            std::lock_guard lock(pending->mutex);
            pending->plugins = std::move(sendPlugins);
        }
        pending->registerHandler(pending);
        if (handleCallback) {
            auto handle = std::make_shared<TaskRequestHandle>(task);
            dispatch::main().async([handleCallback, handle] { handleCallback(handle); });
        }
    };
    // Without a progress closure the callback stays unset, and no work is queued on the main
    // thread for the steps.
    if (progress) {
        callbacks.onProgress = [progress](std::int64_t step, std::int64_t sent, std::int64_t expected) {
            dispatch::main().async([progress, step, sent, expected] { progress(step, sent, expected); });
        };
    }
    callbacks.onCompletion = [pending](const net::TaskResult& result) {
        // The flag is copied out and the lock released first, because complete locks the same
        // mutex and a std::mutex must not be locked twice by one thread.
        bool created = false;
        {
            std::lock_guard lock(pending->mutex);
            created = pending->taskCreated;
        }
        if (created) {
            pending->complete(pending, result);
            return;
        }
        // The form could not be encoded: the failure holds only that error.
        if (!pending->failure) return;
        // value_or covers a result that names no error, so the closure still receives one.
        fnd::Error error = result.error.value_or(net::makeURLError(net::URLErrorCode::CannotReadFile));
        dispatch::main().async([pending, error] {
            // Built directly, without errorBuilder, plugins or status effects: nothing was sent,
            // so there is no server status to act on.
            pending->failure(APIError{std::nullopt, std::nullopt, std::nullopt, error, std::nullopt});
        });
    };
    owner->sessionManager->uploadMultipart(std::move(request), std::move(form), std::move(callbacks));
}
