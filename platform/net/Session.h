// HTTP sessions over libcurl's multi interface. A Session runs its transfers on
// a network thread of its own, shares connections between its tasks (at most
// `maximumConnectionsPerHost` open per host) and reports completions, upload
// progress and task listings on its delegate queue, a serial background queue:
// never on the main thread. Callers hop to dispatch::main() themselves. The delegate
// queue's work runs on the shared pool, or on the network thread for a completion that
// finds the queue idle: handlers should be short and hand heavier work on.
// Every method may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Dispatch.h"
#include "foundation/Result.h"
#include "net/HTTPTypes.h"
#include "net/MultipartFormData.h"

namespace net {

namespace detail {
class SessionCore;
struct Transfer;
}  // namespace detail

enum class PlainHTTPPolicy {
    LoopbackOnly,  // http:// only to localhost, 127.0.0.0/8 and ::1; https everywhere
    Allowed,       // the settings explicitly allow plain http to any host
};

struct SessionConfiguration {
    std::string identifier;                   // a background session's identifier; empty for the default one
    HTTPHeaders additionalHeaders;            // sent unless the request sets the same name
    double timeoutIntervalForRequest = 60.0;  // longest wait for the next bytes
    double timeoutIntervalForResource = 604800.0;  // longest a whole task may take
    int maximumConnectionsPerHost = 6;
    // Answers above this size fail with DataLengthExceedsMaximum instead of filling memory.
    std::int64_t maximumResponseBytes = 32LL * 1024 * 1024;
    PlainHTTPPolicy plainHTTP = PlainHTTPPolicy::LoopbackOnly;
    // Extra trust anchors (PEM file) for TLS; the system store when empty. Verification stays on.
    std::string caBundlePath;

    static SessionConfiguration defaultConfiguration();
    static SessionConfiguration backgroundConfiguration(std::string identifier);
};

using TaskIdentifier = std::uint64_t;

enum class TaskKind { Data, Upload, Download };
enum class TaskState { Suspended, Running, Canceling, Completed };

struct TaskResult {
    TaskIdentifier taskIdentifier = 0;
    std::optional<HTTPResponse> response;  // present once headers arrived
    std::string data;                      // the body bytes, unchanged
    std::optional<fnd::Error> error;       // a URL-loading error, or none

    bool ok() const { return !error.has_value(); }
};

using CompletionHandler = std::function<void(const TaskResult&)>;
// (bytes sent in this step, total bytes sent, total bytes expected)
using UploadProgressHandler = std::function<void(std::int64_t, std::int64_t, std::int64_t)>;
// (body bytes received so far, body bytes expected or -1 when the answer does not say); each
// report has more bytes than the one before, and all come before the completion.
using DownloadProgressHandler = std::function<void(std::int64_t, std::int64_t)>;

// One exchange. Created suspended; resume() starts it. Its completion handler runs
// exactly once, on the session's delegate queue: with -999 when cancel() came
// first, and then with nothing else.
class Task : public std::enable_shared_from_this<Task> {
public:
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    TaskIdentifier taskIdentifier() const { return identifier_; }
    TaskKind kind() const { return kind_; }
    TaskState state() const { return state_.load(); }
    const Request& originalRequest() const { return request_; }

    void resume();
    void cancel();

    std::int64_t countOfBytesSent() const { return bytesSent_.load(); }
    std::int64_t countOfBytesExpectedToSend() const { return bytesExpectedToSend_.load(); }
    std::int64_t countOfBytesReceived() const { return bytesReceived_.load(); }
    // -1 until the answer says.
    std::int64_t countOfBytesExpectedToReceive() const { return bytesExpectedToReceive_.load(); }

private:
    friend class detail::SessionCore;
    friend class Session;
    Task(std::weak_ptr<detail::SessionCore> core, TaskIdentifier id, TaskKind kind, Request request,
         CompletionHandler completion, UploadProgressHandler progress);

    std::weak_ptr<detail::SessionCore> core_;
    const TaskIdentifier identifier_;
    const TaskKind kind_;
    const Request request_;
    std::atomic<TaskState> state_{TaskState::Suspended};
    std::atomic<std::int64_t> bytesSent_{0};
    std::atomic<std::int64_t> bytesExpectedToSend_{0};
    std::atomic<std::int64_t> bytesReceived_{0};
    std::atomic<std::int64_t> bytesExpectedToReceive_{-1};
    // Held from resume() until the completion handler has returned (see exchangesInFlight()).
    std::shared_ptr<void> inFlight_;
    // Touched on the network thread only.
    CompletionHandler completion_;
    UploadProgressHandler progress_;
    DownloadProgressHandler downloadProgress_;
    std::unique_ptr<detail::Transfer> transfer_;
    bool finished_ = false;
};

struct TaskLists {
    std::vector<std::shared_ptr<Task>> dataTasks;
    std::vector<std::shared_ptr<Task>> uploadTasks;
    std::vector<std::shared_ptr<Task>> downloadTasks;
};

// Callbacks of a multipart upload; every one runs on the delegate queue.
struct MultipartUploadCallbacks {
    std::function<void(const std::shared_ptr<Task>&)> onTaskCreated;  // once the task exists and runs
    UploadProgressHandler onProgress;
    CompletionHandler onCompletion;  // also for a form that cannot be encoded (taskIdentifier 0)
};

class Session : public std::enable_shared_from_this<Session> {
public:
    [[nodiscard]] static std::shared_ptr<Session> create(SessionConfiguration configuration);
    // Exchanges of every session of the process that are resumed (or whose form is being
    // encoded) and whose completion handler has not yet returned. A headless run waits
    // for this to reach zero before it moves its virtual clock, so answers land first.
    [[nodiscard]] static std::size_t exchangesInFlight();
    // Cancels what still runs and stops the network thread.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const SessionConfiguration& configuration() const;
    const std::shared_ptr<dispatch::Queue>& delegateQueue() const;

    // A suspended task; call resume().
    [[nodiscard]] std::shared_ptr<Task> dataTask(Request request, CompletionHandler completion);
    // The same, reporting the answer's body as it arrives.
    [[nodiscard]] std::shared_ptr<Task> dataTask(Request request, CompletionHandler completion,
                                                 DownloadProgressHandler progress);
    // A suspended task sending `body` (request.body is replaced).
    [[nodiscard]] std::shared_ptr<Task> uploadTask(Request request, std::string body,
                                                   CompletionHandler completion,
                                                   UploadProgressHandler progress = {});
    // Encodes the form off the calling thread, then creates, starts and hands over the
    // upload task. The request's method is kept; its Content-Type is set to the form's.
    void uploadMultipart(Request request, MultipartFormData form, MultipartUploadCallbacks callbacks);

    // The tasks not yet completed, answered on the delegate queue.
    void getTasks(std::function<void(const TaskLists&)> completion);
    void getAllTasks(std::function<void(const std::vector<std::shared_ptr<Task>>&)> completion);
    // Cancels every task not yet completed (each completes with -999).
    void cancelAllTasks();
    // Cancels everything and refuses new tasks (they complete with -999 at resume()).
    void invalidateAndCancel();

private:
    explicit Session(std::shared_ptr<detail::SessionCore> core);
    std::shared_ptr<detail::SessionCore> core_;
};

}  // namespace net
