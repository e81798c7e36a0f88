// The engine behind net::Session: one network thread driving a libcurl multi
// handle. Transfers (easy handles and their buffers) are touched on that thread
// only; the table of unfinished tasks is guarded by a mutex so that listing and
// cancelling work from any thread. The thread never owns the core: the core's
// destructor joins it.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <thread>
#include <unordered_map>

#include <curl/curl.h>

#include "net/Session.h"

namespace net::detail {

struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // what is sent; lives as long as the easy handle
    std::string data;  // what arrived
    HTTPHeaders responseHeaders;
    std::int64_t maximumBytes = 0;
    bool sizeExceeded = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string hostKey;  // "host:port", for the per-host limit
    std::chrono::steady_clock::time_point resumedAt;
    Task* task = nullptr;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();
};

class SessionCore : public std::enable_shared_from_this<SessionCore> {
public:
    explicit SessionCore(SessionConfiguration configuration);
    ~SessionCore();
    SessionCore(const SessionCore&) = delete;
    SessionCore& operator=(const SessionCore&) = delete;

    void start();
    // Cancels every task, refuses new ones and joins the network thread.
    void shutdown();

    std::shared_ptr<Task> makeTask(TaskKind kind, Request request, std::string uploadBody,
                                   CompletionHandler completion, UploadProgressHandler progress);
    void resume(const std::shared_ptr<Task>& task);
    void cancel(const std::shared_ptr<Task>& task);
    void cancelAll();
    void invalidate();
    TaskLists snapshot();

    const SessionConfiguration configuration;
    const std::shared_ptr<dispatch::SerialQueue> delegate;
    const std::shared_ptr<dispatch::Queue> delegateQueue;  // `delegate`, as the public type

private:
    // Runs `command` on the network thread; false once the thread has stopped.
    bool post(std::function<void()> command);
    void run();
    void startTransfer(const std::shared_ptr<Task>& task);
    // Adds a prepared transfer to libcurl, or queues it while its host is at the limit.
    // False when it failed at once (its completion has been delivered).
    bool admit(const std::shared_ptr<Task>& task);
    // A transfer to `hostKey` ended: starts the next one waiting for that host.
    void release(const std::string& hostKey);
    // Fails waiting transfers whose resource time-out passed; returns how long (ms) the
    // loop may sleep before the next one falls due.
    int expireWaiting();
    void completeTransfer(CURL* easy, CURLcode code);
    // Keeps a finished transfer's handle (removed from the multi handle) for the next one.
    void recycleHandle(Transfer& t);
    void cancelOnNetworkThread(const std::shared_ptr<Task>& task);
    // Hands the one result of a task to its completion handler; later calls do nothing.
    void deliver(const std::shared_ptr<Task>& task, TaskResult result);
    void failAtStart(const std::shared_ptr<Task>& task, fnd::Error error);
    static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);

    CURLM* multi_ = nullptr;
    std::thread thread_;

    std::mutex mutex_;
    std::vector<std::function<void()>> commands_;
    // Set with commands_ (under mutex_); read by the network thread without it while it waits.
    std::atomic<bool> commandsPending_{false};
    // True while the network thread sleeps, or is about to, in curl_multi_poll: only then
    // does a new command need curl_multi_wakeup's write.
    std::atomic<bool> polling_{false};
    bool deliveredThisTurn_ = false;  // network thread only
    bool stopping_ = false;
    bool stopped_ = false;
    bool invalidated_ = false;
    std::map<TaskIdentifier, std::shared_ptr<Task>> tasks_;  // not yet completed
    TaskIdentifier nextIdentifier_ = 1;

    std::unordered_map<CURL*, std::shared_ptr<Task>> active_;                     // network thread only
    std::vector<CURL*> idleHandles_;                                              // network thread only
    std::unordered_map<std::string, int> hostLoad_;                               // network thread only
    std::unordered_map<std::string, std::deque<std::shared_ptr<Task>>> waiting_;  // network thread only
};

}  // namespace net::detail
