// A session's delegate queue: serial, its tasks run one at a time in queueing order
// on the shared pool. The network thread may also run a task itself when the queue
// is idle, which saves a thread hand-over for each completion of a sequential caller
// while keeping the queue serial and its order intact. Every method may be called
// from any thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Dispatch.h"

namespace net::detail {

class DelegateQueue final : public dispatch::Queue, public std::enable_shared_from_this<DelegateQueue> {
public:
    DelegateQueue(std::string label, dispatch::QoS qos) : label_(std::move(label)), qos_(qos) {}

    void async(dispatch::Task task) override;
    const std::string& label() const override { return label_; }

    // Runs `task` on the calling thread when nothing of the queue runs or waits, else
    // queues it behind the others. True when it ran here.
    bool runHereOrAsync(dispatch::Task task);

private:
    // Runs the next queued task on the pool, then hands the queue on to the one after.
    void schedule();
    // After a task: hands the queue to the pool for what was queued meanwhile, or frees it.
    void finishOne();

    const std::string label_;
    const dispatch::QoS qos_;
    std::mutex mutex_;
    std::deque<dispatch::Task> pending_;
    bool running_ = false;
};

}  // namespace net::detail
