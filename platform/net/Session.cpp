/*
 * Runs HTTP exchanges on one libcurl multi handle per session, driven by one network thread.
 * Session passes calls to a SessionCore, which posts commands to that thread through a locked
 * list. There a task goes from startTransfer through admit, perhaps by way of a queue for its
 * host, to completeTransfer, and deliver hands the result to the delegate queue. active_,
 * waiting_, hostLoad_ and idleHandles_ belong to the network thread and have no lock; tasks_,
 * commands_ and the stop flags are guarded by mutex_.
 */
#include "net/Session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <optional>

#include "foundation/WorkInFlight.h"
#include "log/Log.h"
#include "net/SessionsEnd.h"
#include "net/URLError.h"
#include "net/detail/SessionCore.h"

namespace net {

// ---- configuration ----------------------------------------------------------

SessionConfiguration SessionConfiguration::defaultConfiguration() {
    return SessionConfiguration{};
}

SessionConfiguration SessionConfiguration::backgroundConfiguration(std::string identifier) {
    SessionConfiguration c;
    c.identifier = std::move(identifier);
    return c;
}

namespace {

// One count for all sessions, changed only through holdExchange() so that each increment gets its
// decrement.
std::atomic<std::size_t> gExchangesInFlight{0};

// Counts one exchange until the last copy of the token goes.
// The exchange is also work in flight of the process (foundation/WorkInFlight.h).
std::shared_ptr<void> holdExchange() {
    // A shared_ptr made from null with a deleter still runs the deleter at its last release, which
    // turns it into a copyable counting token.
    gExchangesInFlight.fetch_add(1);
    return std::shared_ptr<void>(
        nullptr, [work = fnd::holdWorkInFlight()](void*) { gExchangesInFlight.fetch_sub(1); });
}

}  // namespace

// ---- Task -------------------------------------------------------------------

Task::Task(std::weak_ptr<detail::SessionCore> core, TaskIdentifier id, TaskKind kind, Request request,
           CompletionHandler completion, UploadProgressHandler progress)
    : core_(std::move(core)),
      identifier_(id),
      kind_(kind),
      request_(std::move(request)),
      completion_(std::move(completion)),
      progress_(std::move(progress)) {}

Task::~Task() = default;

// A task holds its core weakly, so once the core is gone resume() and cancel() do nothing.
void Task::resume() {
    if (auto core = core_.lock()) core->resume(shared_from_this());
}

void Task::cancel() {
    if (auto core = core_.lock()) {
        core->cancel(shared_from_this());
    }
}

// ---- Session ----------------------------------------------------------------

namespace {

// Every session's core, for endAllSessions(). Made once and never destroyed: a session may go while
// static objects go.
struct LiveCores {
    std::mutex mutex;
    std::vector<std::weak_ptr<detail::SessionCore>> cores;
    // Stays true once set, so sessions made later are shut down as soon as they start.
    bool ended = false;
};
LiveCores& liveCores() {
    static auto* live = new LiveCores();
    return *live;
}

}  // namespace

std::shared_ptr<Session> Session::create(SessionConfiguration configuration) {
    auto core = std::make_shared<detail::SessionCore>(std::move(configuration));
    bool ended = false;
    {
        auto& live = liveCores();
        std::lock_guard lock(live.mutex);
        // Cores give no notice when they go; without this sweep the list would grow with each
        // session made.
        std::erase_if(live.cores, [](const auto& c) { return c.expired(); });
        live.cores.push_back(core);
        // Read under the same lock as the registration: endAllSessions() running at the same time
        // either finds this core in the list or has already set the flag.
        ended = live.ended;
    }
    core->start();
    // The caller still gets a session, but tasks resumed on it complete as cancelled.
    if (ended) core->shutdown();
    return std::shared_ptr<Session>(new Session(std::move(core)));
}

void endAllSessions() {
    std::vector<std::shared_ptr<detail::SessionCore>> cores;
    {
        auto& live = liveCores();
        std::lock_guard lock(live.mutex);
        live.ended = true;
        for (const auto& weak : live.cores)
            if (auto core = weak.lock()) cores.push_back(std::move(core));
    }
    // Done outside the lock: shutdown joins a network thread, and a handler running there may
    // create a session, which needs this lock.
    for (const auto& core : cores) core->shutdown();
}

std::size_t Session::exchangesInFlight() {
    return gExchangesInFlight.load();
}

Session::Session(std::shared_ptr<detail::SessionCore> core) : core_(std::move(core)) {}

Session::~Session() {
    core_->shutdown();
}

const SessionConfiguration& Session::configuration() const {
    return core_->configuration;
}
const std::shared_ptr<dispatch::Queue>& Session::delegateQueue() const {
    return core_->delegateQueue;
}

std::shared_ptr<Task> Session::dataTask(Request request, CompletionHandler completion) {
    return core_->makeTask(TaskKind::Data, std::move(request), {}, std::move(completion), {});
}

std::shared_ptr<Task> Session::dataTask(Request request, CompletionHandler completion,
                                        DownloadProgressHandler progress) {
    auto task = core_->makeTask(TaskKind::Data, std::move(request), {}, std::move(completion), {});
    // Still suspended: the network thread first sees the task at resume(), through the core's lock.
    task->downloadProgress_ = std::move(progress);
    return task;
}

std::shared_ptr<Task> Session::uploadTask(Request request, std::string body, CompletionHandler completion,
                                          UploadProgressHandler progress) {
    return core_->makeTask(TaskKind::Upload, std::move(request), std::move(body), std::move(completion),
                           std::move(progress));
}

// The form is encoded and the task made on a global queue; onTaskCreated and resume() follow on
// the delegate queue. The core is held weakly, so a slow file read does not keep it alive. The
// hold token counts the exchange from this call until resume() has given the task a token of its
// own.
void Session::uploadMultipart(Request request, MultipartFormData form, MultipartUploadCallbacks callbacks) {
    std::weak_ptr<detail::SessionCore> weakCore = core_;
    auto queue = core_->delegateQueue;
    // Reading file parts may take a while: never on the caller's (often the main) thread.
    dispatch::global(dispatch::QoS::UserInitiated)
        .async([weakCore, queue, request = std::move(request), form = std::move(form),
                callbacks = std::move(callbacks), hold = holdExchange()]() mutable {
            auto body = form.encode();
            if (!body.ok()) {
                // No task was made, so the result carries identifier 0 and onTaskCreated is not
                // called.
                queue->async([callbacks = std::move(callbacks), error = body.takeError()] {
                    if (callbacks.onCompletion)
                        callbacks.onCompletion(TaskResult{0, std::nullopt, {}, error});
                });
                return;
            }
            // Replaces a type the request already names, since the receiver needs this form's
            // boundary.
            request.headers.set("Content-Type", form.contentType());
            auto core = weakCore.lock();
            if (!core) {
                queue->async([callbacks = std::move(callbacks), url = request.url] {
                    if (callbacks.onCompletion)
                        callbacks.onCompletion(
                            TaskResult{0, std::nullopt, {}, makeURLError(URLErrorCode::Cancelled, url)});
                });
                return;
            }
            auto task = core->makeTask(TaskKind::Upload, std::move(request), std::move(body).value(),
                                       std::move(callbacks.onCompletion), std::move(callbacks.onProgress));
            // Handed over on the delegate queue before it starts, so the caller holds it before
            // any progress or completion of it arrives there.
            queue->async([task, onCreated = std::move(callbacks.onTaskCreated), hold = std::move(hold)] {
                if (onCreated) onCreated(task);
                task->resume();
            });
        });
}

// The lists are taken at the call; when completion runs, some of their tasks may have finished.
void Session::getTasks(std::function<void(const TaskLists&)> completion) {
    auto lists = core_->snapshot();
    core_->delegateQueue->async([lists = std::move(lists), completion = std::move(completion)] {
        if (completion) completion(lists);
    });
}

void Session::getAllTasks(std::function<void(const std::vector<std::shared_ptr<Task>>&)> completion) {
    getTasks([completion = std::move(completion)](const TaskLists& lists) {
        std::vector<std::shared_ptr<Task>> all;
        for (const auto* list : {&lists.dataTasks, &lists.uploadTasks, &lists.downloadTasks})
            all.insert(all.end(), list->begin(), list->end());
        // Identifiers grow with creation, so the sort merges the three kinds back into the order
        // they were made in.
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a->taskIdentifier() < b->taskIdentifier(); });
        if (completion) completion(all);
    });
}

void Session::cancelAllTasks() {
    core_->cancelAll();
}
void Session::invalidateAndCancel() {
    core_->invalidate();
}

// ---- the engine -------------------------------------------------------------

namespace detail {
namespace {

std::once_flag gCurlInit;

// The core whose network thread this is, if any.
thread_local const SessionCore* tNetworkThreadCore = nullptr;

// How long the network thread keeps watching, awake, after it sent or delivered something.
constexpr auto kWatchAfterActivity = std::chrono::microseconds(300);

// Maps libcurl's codes to the module's own and keeps the original code and text in userInfo for
// diagnosis. It reads the transfer's error buffer, so it must run before the transfer is reset.
fnd::Error errorForTransfer(CURLcode code, long osErrno, const Transfer& t, const std::string& url) {
    URLErrorCode c = URLErrorCode::Unknown;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            c = URLErrorCode::TimedOut;
            break;
        case CURLE_COULDNT_CONNECT:
            // libcurl has one code for a failed connect; the system's errno tells a machine
            // without a network from a host that does not accept.
            c = (osErrno == ENETUNREACH || osErrno == ENETDOWN) ? URLErrorCode::NotConnectedToInternet
                                                                : URLErrorCode::CannotConnectToHost;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            c = URLErrorCode::CannotFindHost;
            break;
        case CURLE_URL_MALFORMAT:
            c = URLErrorCode::BadURL;
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            c = URLErrorCode::UnsupportedURL;
            break;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            c = URLErrorCode::NetworkConnectionLost;
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            c = URLErrorCode::CannotParseResponse;
            break;
        case CURLE_BAD_CONTENT_ENCODING:
            c = URLErrorCode::CannotDecodeContentData;
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            c = URLErrorCode::HTTPTooManyRedirects;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            c = URLErrorCode::DataLengthExceedsMaximum;
            break;
        case CURLE_WRITE_ERROR:
            // A short count from onBody ends as this code too, so the flag separates the size
            // limit from other write failures.
            c = t.sizeExceeded ? URLErrorCode::DataLengthExceedsMaximum : URLErrorCode::Unknown;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            c = URLErrorCode::ServerCertificateUntrusted;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            c = URLErrorCode::SecureConnectionFailed;
            break;
        default:
            break;
    }
    fnd::Error e = makeURLError(c, url, t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(code));
    e.userInfo[kTransportCodeKey] = static_cast<int>(code);
    e.userInfo[kTransportMessageKey] = curl_easy_strerror(code);
    return e;
}

// Whether a transfer that ends now wrote nothing of its request: it never got to sending
// (no connection made, so no pre-transfer time) and no byte of a request was issued.
bool nothingWritten(CURL* easy) {
    long requestSize = 0;
    curl_off_t pretransfer = 0;
    // Without figures from libcurl the answer is false, because true makes the error say that
    // nothing was sent.
    if (curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize) != CURLE_OK) return false;
    if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK) return false;
    return requestSize == 0 && pretransfer == 0;
}

// Called once for each piece of the body. The check includes what is already stored, so the limit
// holds even when no length was announced: with 900 bytes stored and a limit of 1000, a piece of
// 100 is taken and one of 101 ends the transfer.
std::size_t onBody(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (static_cast<std::int64_t>(t->data.size() + n) > t->maximumBytes) {
        t->sizeExceeded = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->data.append(ptr, n);
    return n;
}

std::string_view trimLine(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// libcurl passes one complete header line per call. Ignored lines must return n as well, because
// any other count aborts the transfer.
std::size_t onHeader(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(ptr, n);
    if (line.starts_with("HTTP/")) {
        t->responseHeaders = HTTPHeaders{};  // a new answer (after 100 Continue or a redirect)
        return n;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(trimLine(line.substr(0, colon)));
    std::string value(trimLine(line.substr(colon + 1)));
    if (equalsIgnoringCase(name, "Content-Length")) {
        char* end = nullptr;
        const long long length = std::strtoll(value.c_str(), &end, 10);
        // Only a hint that saves reallocations. A length above the limit is not reserved, and text
        // without a number gives 0 and reserves nothing.
        if (length > 0 && length <= t->maximumBytes) t->data.reserve(static_cast<std::size_t>(length));
    }
    // An answer may repeat a field, such as Set-Cookie, and set() would keep only the last.
    t->responseHeaders.add(std::move(name), std::move(value));
    return n;
}

}  // namespace

// easy is null when recycleHandle() took the handle back or none was assigned. The handle goes
// before the list, which it still points to.
Transfer::~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

// libcurl calls this often with unchanged numbers, so each direction reports only growth: after
// 100 bytes sent, a call with 250 gives a step of 150 and a total of 250. Handlers run on the
// delegate queue with copied values, so they do not need the transfer to exist any more.
int SessionCore::onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                            curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    Task* task = t->task;
    const std::int64_t previous = task->bytesSent_.load();
    if (ulnow > previous) {
        task->bytesSent_.store(ulnow);
        // ultotal is 0 while libcurl does not know the total; the body size set in makeTask() then
        // stays.
        if (ultotal > 0) task->bytesExpectedToSend_.store(ultotal);
        if (task->progress_) {
            auto core = task->core_.lock();
            if (core) {
                const std::int64_t expected = task->bytesExpectedToSend_.load();
                core->delegateQueue->async([progress = task->progress_, step = ulnow - previous,
                                            sent = static_cast<std::int64_t>(ulnow),
                                            expected] { progress(step, sent, expected); });
            }
        }
    }
    const std::int64_t received = task->bytesReceived_.load();
    if (dlnow > received) {
        task->bytesReceived_.store(dlnow);
        if (dltotal > 0) task->bytesExpectedToReceive_.store(dltotal);
        if (task->downloadProgress_) {
            if (auto core = task->core_.lock()) {
                core->delegateQueue->async(
                    [progress = task->downloadProgress_, got = static_cast<std::int64_t>(dlnow),
                     expected = task->bytesExpectedToReceive_.load()] { progress(got, expected); });
            }
        }
    }
    // Zero lets the transfer go on; cancelling goes through cancelOnNetworkThread() instead.
    return 0;
}

// The network thread is not started here, because weak_from_this(), which makeTask() and deliver()
// use, works only once a shared_ptr owns the core.
SessionCore::SessionCore(SessionConfiguration config)
    : configuration(std::move(config)),
      delegate(dispatch::makeSerial(
          "net.session." +
              (configuration.identifier.empty() ? std::string("default") : configuration.identifier),
          dispatch::QoS::UserInitiated)),
      delegateQueue(delegate) {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // libcurl reads 0 as no limit, so the floor of 1 matters. admit() applies the same floor, and
    // both counts agree.
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(std::max(1, configuration.maximumConnectionsPerHost)));
    // Idle connections kept for reuse. libcurl's default follows the number of transfers
    // running, so the end of a burst used to close connections the next burst reopened.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS,
                      static_cast<long>(std::max(8, 4 * configuration.maximumConnectionsPerHost)));
    // One request per connection at a time, so the per-host limit counts sockets.
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
}

SessionCore::~SessionCore() {
    shutdown();
    curl_multi_cleanup(multi_);
}

void SessionCore::start() {
    thread_ = std::thread([this] { run(); });
}

// May run more than once, for example from endAllSessions() and then from the destructor: the
// flags stay set, a joined thread is no longer joinable, and deliver() skips finished tasks.
void SessionCore::shutdown() {
    // Comes before stopping_ is set, so the cancel commands are in the list when the thread takes
    // its last batch.
    invalidate();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    // A handler on the network thread may end the session. A thread cannot join itself, so the
    // join is then left to a later call, at the latest the destructor's.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    // Suspended tasks never reached the thread: they still complete, as cancelled.
    std::vector<std::shared_ptr<Task>> left;
    {
        std::lock_guard lock(mutex_);
        // Copied, because deliver() takes the lock itself and erases from this map.
        for (auto& [id, task] : tasks_) left.push_back(task);
    }
    for (auto& task : left)
        deliver(task, TaskResult{task->taskIdentifier(),
                                 std::nullopt,
                                 {},
                                 makeURLError(URLErrorCode::Cancelled, task->request_.url)});
}

std::shared_ptr<Task> SessionCore::makeTask(TaskKind kind, Request request, std::string uploadBody,
                                            CompletionHandler completion, UploadProgressHandler progress) {
    TaskIdentifier id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextIdentifier_++;
    }
    std::shared_ptr<Task> task(
        new Task(weak_from_this(), id, kind, std::move(request), std::move(completion), std::move(progress)));
    task->transfer_ = std::make_unique<Transfer>();
    // For an upload the separate body counts, and request.body is not sent.
    if (kind == TaskKind::Upload) {
        task->transfer_->body = std::move(uploadBody);
    } else {
        task->transfer_->body = task->request_.body;
    }
    // A raw pointer is enough: the task owns the transfer, which cannot outlive it.
    task->transfer_->task = task.get();
    task->bytesExpectedToSend_.store(static_cast<std::int64_t>(task->transfer_->body.size()));
    {
        std::lock_guard lock(mutex_);
        // From here the core keeps the task alive, even if the caller drops it, until deliver()
        // erases it.
        tasks_.emplace(id, task);
    }
    return task;
}

// False means the network thread has taken its last commands; the caller must then complete the
// task itself.
bool SessionCore::post(std::function<void()> command) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        commands_.push_back(std::move(command));
        // Changed under the same lock as the list, so run() clears it only together with taking
        // the commands it announces.
        commandsPending_.store(true);
    }
    // A wake-up is needed only while the thread may be asleep in curl_multi_poll; otherwise it
    // sees the flag before it sleeps.
    if (polling_.load()) curl_multi_wakeup(multi_);
    return true;
}

void SessionCore::resume(const std::shared_ptr<Task>& task) {
    TaskState expected = TaskState::Suspended;
    // Only a suspended task passes, so a second resume() or one after cancel() does nothing.
    if (!task->state_.compare_exchange_strong(expected, TaskState::Running)) return;
    {
        std::lock_guard lock(mutex_);
        // Taken before the command is posted. Otherwise the task could be delivered first, and a
        // token set afterwards would stay with the task and keep the count up.
        task->inFlight_ = holdExchange();
    }
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        // This flag refuses work while the thread still runs; post() refuses it after the thread
        // has stopped.
        refused = invalidated_;
    }
    if (refused || !post([this, task] { startTransfer(task); })) {
        task->state_.store(TaskState::Canceling);
        deliver(task, TaskResult{task->taskIdentifier(),
                                 std::nullopt,
                                 {},
                                 makeURLError(URLErrorCode::Cancelled, task->request_.url)});
    }
}

// The state decides the race with the network thread. If Completed is set first, this returns; if
// Canceling is set first, completeTransfer() and failAtStart() no longer find Running and report a
// cancellation.
void SessionCore::cancel(const std::shared_ptr<Task>& task) {
    TaskState s = task->state_.load();
    // A failed exchange loads the current state into s, so each round tests it afresh.
    do {
        if (s == TaskState::Completed || s == TaskState::Canceling) return;
    } while (!task->state_.compare_exchange_weak(s, TaskState::Canceling));
    if (!post([this, task] { cancelOnNetworkThread(task); })) {
        deliver(task, TaskResult{task->taskIdentifier(),
                                 std::nullopt,
                                 {},
                                 makeURLError(URLErrorCode::Cancelled, task->request_.url)});
    }
}

void SessionCore::cancelAll() {
    std::vector<std::shared_ptr<Task>> all;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, task] : tasks_) all.push_back(task);
    }
    for (auto& task : all) cancel(task);
}

void SessionCore::invalidate() {
    {
        std::lock_guard lock(mutex_);
        // Set before the tasks are copied for cancelling, so one resumed too late to be in that
        // copy is refused.
        invalidated_ = true;
    }
    cancelAll();
}

TaskLists SessionCore::snapshot() {
    TaskLists lists;
    std::lock_guard lock(mutex_);
    for (auto& [id, task] : tasks_) {
        switch (task->kind()) {
            case TaskKind::Data:
                lists.dataTasks.push_back(task);
                break;
            case TaskKind::Upload:
                lists.uploadTasks.push_back(task);
                break;
            case TaskKind::Download:
                lists.downloadTasks.push_back(task);
                break;
        }
    }
    return lists;
}

// The ways a task can end meet here, and finished_ lets only the first through. The completion
// therefore runs at most once, even when cancel(), shutdown() and the network thread arrive
// together.
void SessionCore::deliver(const std::shared_ptr<Task>& task, TaskResult result) {
    CompletionHandler completion;
    UploadProgressHandler progress;
    std::shared_ptr<void> inFlight;
    {
        std::lock_guard lock(mutex_);
        if (task->finished_) return;
        task->finished_ = true;
        // Moved out under the lock but called and destroyed outside it, since a handler may call
        // back into the session.
        completion = std::move(task->completion_);
        progress = std::move(task->progress_);
        task->progress_ = nullptr;
        task->downloadProgress_ = nullptr;
        // The token travels with the completion, so the exchange counts as in flight until the
        // handler has returned.
        inFlight = std::move(task->inFlight_);
        tasks_.erase(task->taskIdentifier());
    }
    task->state_.store(TaskState::Completed);
    // The handlers are released inside the delegate queue's turn too.
    dispatch::Task handOver = [completion = std::move(completion), progress = std::move(progress),
                               result = std::move(result), inFlight = std::move(inFlight)]() mutable {
        if (completion) completion(result);
        // The handlers go before the token, so what they captured is released while the exchange
        // still counts.
        completion = nullptr;
        progress = nullptr;
        inFlight.reset();
    };
    if (tNetworkThreadCore == this) {
        deliveredThisTurn_ = true;
        // From the network thread, an idle delegate queue takes the completion right here:
        // a sequential caller gets its answer one thread hand-over sooner. The queue stays
        // serial and in order; only its thread differs.
        auto self = weak_from_this().lock();
        // Taken as stopping until shown otherwise: an empty self means the core is already being
        // destroyed, and the completion then goes through the queue.
        bool stopping = true;
        if (self) {
            std::lock_guard lock(mutex_);
            stopping = stopping_;
        }
        if (!stopping) {
            delegate->runHereOrAsync(std::move(handOver));
            // A handler may have held the last reference to the session: the core's end
            // joins this thread, so it must not run here.
            {
                std::lock_guard lock(mutex_);
                stopping = stopping_;
            }
            // The empty block only carries self away, so the last reference is dropped on a thread
            // that can join this one.
            if (stopping) dispatch::global(dispatch::QoS::UserInitiated).async([self = std::move(self)] {});
            return;
        }
    }
    delegateQueue->async(std::move(handOver));
}

void SessionCore::failAtStart(const std::shared_ptr<Task>& task, fnd::Error error) {
    TaskState expected = TaskState::Running;
    // If this fails, cancel() came first and the given error gives way to a cancellation.
    if (!task->state_.compare_exchange_strong(expected, TaskState::Completed)) {
        error = makeURLError(URLErrorCode::Cancelled, task->request_.url);
    }
    // Destroys the handle, the header list and the body, so callers must not use their reference
    // to the transfer after this call.
    task->transfer_.reset();
    // Nothing of the request was written: it fails before its transfer starts.
    deliver(task, TaskResult{task->taskIdentifier(), std::nullopt, {}, markedNotSent(std::move(error))});
}

// One turn runs the posted commands, lets libcurl work, collects finished transfers and expires
// waiting ones, then watches for a moment or sleeps.
void SessionCore::run() {
    tNetworkThreadCore = this;
    for (;;) {
        std::vector<std::function<void()>> commands;
        bool stopping = false;
        {
            // Commands and the stop flag are read under one lock, so what was posted before the
            // stop still runs in the last batch.
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
            commandsPending_.store(false);
            stopping = stopping_;
        }
        for (auto& command : commands) command();
        if (stopping) break;

        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            // The values are passed on rather than msg, which is no longer valid once the handle
            // is removed.
            if (msg->msg == CURLMSG_DONE) completeTransfer(msg->easy_handle, msg->data.result);
        }
        // Also the longest sleep: at most 1000 ms, less when a waiting task is due sooner.
        const int wait = expireWaiting();
        bool ready = false;
        if (deliveredThisTurn_ || !commands.empty()) {
            // Right after a request went out or an answer was handed over, the next event
            // (the answer of a nearby server, the caller's next request) is often only
            // microseconds away: watching for it a moment spares this thread a sleep and
            // the wake-up after it, which cost more than the watching.
            const auto until = std::chrono::steady_clock::now() + kWatchAfterActivity;
            while (!commandsPending_.load(std::memory_order_relaxed) &&
                   std::chrono::steady_clock::now() < until) {
                if (active_.empty()) {
                    std::this_thread::yield();
                    continue;
                }
                int events = 0;
                // The zero time-out makes this a look at the sockets and not a wait.
                curl_multi_wait(multi_, nullptr, 0, 0, &events);
                if (events > 0) {
                    ready = true;
                    break;
                }
                // The thread woken by what was sent may have been placed on this CPU.
                std::this_thread::yield();
            }
        }
        deliveredThisTurn_ = false;
        // Paired with post(): either it sees polling_ and wakes the poll, or this sees its command.
        polling_.store(true);
        if (!ready && !commandsPending_.load()) curl_multi_poll(multi_, nullptr, 0, wait, nullptr);
        polling_.store(false);
    }
    // Whatever still runs ends as cancelled; commands posted from now on are refused.
    {
        std::lock_guard lock(mutex_);
        // post() refuses from here on, so no command can arrive while the tables are emptied.
        stopped_ = true;
        commands_.clear();
    }
    std::vector<std::shared_ptr<Task>> active;
    // A handle must leave the multi handle before it is cleaned up, which happens when its
    // transfer is reset below.
    for (auto& [easy, task] : active_) {
        curl_multi_remove_handle(multi_, easy);
        active.push_back(task);
    }
    active_.clear();
    // A task dropped from these queues unfinished is still in tasks_, where shutdown() finds it.
    waiting_.clear();
    hostLoad_.clear();
    for (CURL* easy : idleHandles_) curl_easy_cleanup(easy);
    idleHandles_.clear();
    for (auto& task : active) {
        task->transfer_.reset();
        deliver(task, TaskResult{task->taskIdentifier(),
                                 std::nullopt,
                                 {},
                                 makeURLError(URLErrorCode::Cancelled, task->request_.url)});
    }
}

// Checks the address, sets up an easy handle and passes the task to admit(). It runs as a posted
// command, so a refusal reaches the caller through the completion and not from resume().
void SessionCore::startTransfer(const std::shared_ptr<Task>& task) {
    if (task->state_.load() != TaskState::Running || !task->transfer_) return;  // cancelled meanwhile
    const Request& request = task->request_;
    const std::string& url = request.url;

    if (url.empty()) return failAtStart(task, makeURLError(URLErrorCode::BadURL, url));
    CURLU* parsed = curl_url();
    const CURLUcode parseCode = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (parseCode == CURLUE_OK) {
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    }
    const std::string schemeText = scheme ? scheme : "";
    const std::string hostText = host ? host : "";
    const std::string portText = port ? port : "";
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    if (parseCode == CURLUE_UNSUPPORTED_SCHEME) {
        return failAtStart(task, makeURLError(URLErrorCode::UnsupportedURL, url));
    }
    // libcurl also parses schemes such as ftp, so a good parse alone is not enough.
    if (parseCode == CURLUE_OK && schemeText != "http" && schemeText != "https") {
        return failAtStart(task, makeURLError(URLErrorCode::UnsupportedURL, url));
    }
    if (parseCode != CURLUE_OK || hostText.empty()) {
        return failAtStart(task, makeURLError(URLErrorCode::BadURL, url));
    }
    const bool loopback = isLoopbackHost(hostText);
    if (schemeText == "http" && !loopback && configuration.plainHTTP != PlainHTTPPolicy::Allowed) {
        return failAtStart(task, makeURLError(URLErrorCode::SecureConnectionRequired, url));
    }

    Transfer& t = *task->transfer_;
    t.resumedAt = std::chrono::steady_clock::now();
    t.hostKey = hostText + ":" + portText;
    // Host names ignore case, so differently spelled addresses must count towards the same
    // connection limit.
    for (char& c : t.hostKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    t.maximumBytes = configuration.maximumResponseBytes;
    // A parked handle was reset when it was put away, so it starts from libcurl's defaults like a
    // new one.
    if (!idleHandles_.empty()) {
        t.easy = idleHandles_.back();
        idleHandles_.pop_back();
    } else {
        t.easy = curl_easy_init();
    }
    if (!t.easy) return failAtStart(task, makeURLError(URLErrorCode::Unknown, url, "no transfer handle"));
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps plain pointers to this buffer, to t and to the body below, so the Transfer
    // must stay in place until the handle has left the multi handle.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 16L);
    // A redirect must not lead a secure request, or a loopback one, onto plain http elsewhere.
    curl_easy_setopt(
        e, CURLOPT_REDIR_PROTOCOLS_STR,
        configuration.plainHTTP == PlainHTTPPolicy::Allowed || loopback ? "http,https" : "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!configuration.caBundlePath.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, configuration.caBundlePath.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Ends the transfer early when the server announces too large a body; onBody() covers answers
    // that announce no length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(configuration.maximumResponseBytes));

    const double idle = request.timeoutInterval.value_or(configuration.timeoutIntervalForRequest);
    const double resource = configuration.timeoutIntervalForResource;
    if (idle > 0) {
        // Connecting may take the idle time but no longer than the whole exchange: idle 60 and
        // resource 20 give 20000 ms.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::ceil(std::min(idle, resource > 0 ? resource : idle) * 1000)));
        // Less than one byte per second over this time ends the transfer, which makes it an idle
        // time-out. Whole seconds are needed, and 0 would switch the check off, so 0.4 becomes 1.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(idle))));
    }

    const std::string& method = request.method;
    if (method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // CURLOPT_POST sets up the sending of a body and this replaces only the method word, so a
        // PUT takes the same path as a POST.
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size is given because the body may hold zero bytes. CURLOPT_POSTFIELDS does not
        // copy, so t.body must not change while the transfer runs.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
    }
    // Uploads ask for progress even without a handler, which keeps the task's byte counts current.
    if (task->kind_ == TaskKind::Upload || task->downloadProgress_) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &SessionCore::onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    }

    HTTPHeaders headers = configuration.additionalHeaders;
    // set() lets a request's field replace the session's field of the same name.
    for (const auto& [name, value] : request.headers.fields()) headers.set(name, value);
    for (const auto& [name, value] : headers.fields()) {
        // A line break would let a value start a header of its own.
        if (name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            return failAtStart(task, makeURLError(URLErrorCode::BadURL, url, "invalid header " + name));
        }
        // libcurl takes "Name:" as an order to leave the header out, and "Name;" as a header with
        // an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    // Keeps libcurl from adding "Expect: 100-continue" itself, which can make it wait before it
    // sends the body.
    if (!headers.contains("Expect")) t.headers = curl_slist_append(t.headers, "Expect:");
    // The list is not copied, which is why t.headers keeps it until ~Transfer().
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    (void)admit(task);
}

// True means the task found its place, running or queued. False means it has already failed and
// took no slot, so release() can offer that slot to the next task.
bool SessionCore::admit(const std::shared_ptr<Task>& task) {
    Transfer& t = *task->transfer_;
    // With a limit of 6, a task that finds a load of 5 starts and one that finds 6 waits.
    int& load = hostLoad_[t.hostKey];
    // Transfers beyond the connection limit wait here, in order, rather than in libcurl,
    // whose queue of pending transfers is walked again each time a connection frees up.
    if (load >= std::max(1, configuration.maximumConnectionsPerHost)) {
        waiting_[t.hostKey].push_back(task);
        return true;
    }
    const double resource = configuration.timeoutIntervalForResource;
    if (resource > 0) {
        // The resource time-out counts from resume(), waiting included.
        const double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t.resumedAt).count();
        const double left = resource - waited;
        if (left <= 0) {
            failAtStart(task, makeURLError(URLErrorCode::TimedOut, task->request_.url));
            return false;
        }
        // With a limit of 30 seconds and 12 spent waiting, the transfer gets 18000 ms. The floor
        // of 1 matters because 0 means no time-out.
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(left * 1000))));
    }
    if (curl_multi_add_handle(multi_, t.easy) != CURLM_OK) {
        failAtStart(task,
                    makeURLError(URLErrorCode::Unknown, task->request_.url, "cannot start the transfer"));
        return false;
    }
    // Counted only once libcurl has taken the handle, so the failures above have nothing to give
    // back.
    ++load;
    active_.emplace(t.easy, task);
    return true;
}

// Fails tasks whose time ran out in a queue, where libcurl's timer does not reach them, and
// returns how many milliseconds the network thread may sleep.
int SessionCore::expireWaiting() {
    const double resource = configuration.timeoutIntervalForResource;
    if (resource <= 0 || waiting_.empty()) return 1000;
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(resource));
    auto next = now + std::chrono::seconds(1);
    std::vector<std::shared_ptr<Task>> expired;
    for (auto& [host, queue] : waiting_) {
        // Each queue is in resume order, so only its front can be due.
        while (!queue.empty()) {
            const auto& front = queue.front();
            // A cancelled task was reported when its cancel command ran, so here it only leaves
            // the queue.
            if (front->state_.load() != TaskState::Running || !front->transfer_) {
                queue.pop_front();
                continue;
            }
            const auto deadline = front->transfer_->resumedAt + limit;
            if (deadline > now) {
                next = std::min(next, deadline);
                break;
            }
            // The pointer is copied before pop_front() ends the reference. Failing waits until
            // after the loop, so no handler runs while the queues are walked.
            expired.push_back(front);
            queue.pop_front();
        }
    }
    std::erase_if(waiting_, [](const auto& entry) { return entry.second.empty(); });
    for (auto& task : expired) failAtStart(task, makeURLError(URLErrorCode::TimedOut, task->request_.url));
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    // The extra millisecond makes up for the fraction cut off, so the thread does not wake just
    // before a deadline: 249.6 ms becomes 250.
    return static_cast<int>(std::clamp<long long>(wait + 1, 1, 1000));
}

// Gives back one slot of the host and passes it to the next task still wanted. It must run once
// for each transfer that admit() started: more calls would break the limit, fewer would leave the
// host's queue stuck.
void SessionCore::release(const std::string& hostKey) {
    auto load = hostLoad_.find(hostKey);
    if (load != hostLoad_.end() && --load->second <= 0) hostLoad_.erase(load);
    auto waiting = waiting_.find(hostKey);
    while (waiting != waiting_.end() && !waiting->second.empty()) {
        // The slot just freed keeps the load below the limit, so admit() starts or fails this task
        // and does not queue it again.
        std::shared_ptr<Task> next = std::move(waiting->second.front());
        waiting->second.pop_front();
        if (next->state_.load() != TaskState::Running || !next->transfer_)
            continue;            // cancelled while waiting
        if (admit(next)) break;  // one that timed out while waiting frees the slot for the next
    }
    if (waiting != waiting_.end() && waiting->second.empty()) waiting_.erase(waiting);
}

// The order matters: the handle and the transfer are read first, because recycling resets the one
// and the reset after it destroys the other. Only then is the result delivered and the slot passed
// on.
void SessionCore::completeTransfer(CURL* easy, CURLcode code) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    std::shared_ptr<Task> task = it->second;
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    Transfer& t = *task->transfer_;
    // Copied, because release() needs it after the transfer is gone.
    const std::string hostKey = t.hostKey;

    TaskResult result;
    result.taskIdentifier = task->taskIdentifier();
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // 0 means no answer came. An answer is kept even when the transfer failed later, so a result
    // can hold both a response and an error.
    if (status > 0) {
        HTTPResponse response;
        response.statusCode = static_cast<int>(status);
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        response.url = effective ? effective : task->request_.url;
        response.headers = std::move(t.responseHeaders);
        if (auto type = response.headers.value("Content-Type")) {
            std::tie(response.mimeType, response.textEncodingName) = parseContentType(*type);
        }
        if (auto length = response.headers.value("Content-Length")) {
            char* end = nullptr;
            const long long n = std::strtoll(length->c_str(), &end, 10);
            // For text without digits strtoll gives 0 and leaves end at the start; the length then
            // stays unknown instead of 0.
            if (end != length->c_str() && n >= 0) response.expectedContentLength = n;
        }
        result.response = std::move(response);
    }
    if (code != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
        result.error = errorForTransfer(code, osErrno, t, task->request_.url);
        if (nothingWritten(easy)) result.error = markedNotSent(std::move(*result.error));
    } else {
        result.data = std::move(t.data);
    }
    // Ends at the size of the delivered body, so it falls back to 0 after a failure.
    task->bytesReceived_.store(static_cast<std::int64_t>(result.data.size()));
    recycleHandle(t);
    task->transfer_.reset();

    TaskState expected = TaskState::Running;
    if (!task->state_.compare_exchange_strong(expected, TaskState::Completed)) {
        // cancel() came first: the answer is dropped and the task reports only that.
        result = TaskResult{task->taskIdentifier(),
                            std::nullopt,
                            {},
                            makeURLError(URLErrorCode::Cancelled, task->request_.url)};
    }
    deliver(task, std::move(result));
    release(hostKey);
}

void SessionCore::recycleHandle(Transfer& t) {
    // A fresh handle costs its allocations and set-up again on the next request; the
    // connections themselves live in the multi handle either way.
    constexpr std::size_t kIdleHandles = 8;
    // A handle that is not taken stays in t and is freed by ~Transfer().
    if (!t.easy || idleHandles_.size() >= kIdleHandles) return;
    // Also clears the handle's pointers into t, which its callers destroy next.
    curl_easy_reset(t.easy);
    idleHandles_.push_back(t.easy);
    t.easy = nullptr;
}

// By now the task may be running, queued, not yet started or already finished; for a finished one
// deliver() does nothing.
void SessionCore::cancelOnNetworkThread(const std::shared_ptr<Task>& task) {
    // Set only if the task held a slot; a release for a queued task would lower the host's count
    // wrongly.
    std::optional<std::string> freed;
    // A task cancelled before its transfer began, or before it wrote anything, never left.
    bool notSent = true;
    if (task->transfer_ && task->transfer_->easy) {
        auto it = active_.find(task->transfer_->easy);
        if (it != active_.end()) {
            // Asked before the handle is recycled, since the reset clears its figures.
            notSent = nothingWritten(it->first);
            curl_multi_remove_handle(multi_, it->first);
            active_.erase(it);
            freed = task->transfer_->hostKey;
            recycleHandle(*task->transfer_);
        }
    }
    // A task still waiting for a connection stays in its queue; release() skips it.
    task->transfer_.reset();
    fnd::Error cancelled = makeURLError(URLErrorCode::Cancelled, task->request_.url);
    if (notSent) cancelled = markedNotSent(std::move(cancelled));
    deliver(task, TaskResult{task->taskIdentifier(), std::nullopt, {}, std::move(cancelled)});
    if (freed) release(*freed);
}

}  // namespace detail
}  // namespace net
