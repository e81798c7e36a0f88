// Deferring work: the main queue (the main run loop), global queues by quality
// of service (one shared thread pool) and serial background queues.
// Results computed off the main thread reach it through dispatch::main().
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Clock.h"

namespace dispatch {

using Task = std::function<void()>;

enum class QoS { UserInteractive, UserInitiated, Default, Utility, Background };

class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(Task task) = 0;
    virtual const std::string& label() const = 0;
};

// The main queue: tasks run on the main run loop in posting order.
class MainQueue final : public Queue {
public:
    void async(Task task) override;
    void after(fnd::TimeInterval delay, Task task);
    const std::string& label() const override;
};

MainQueue& main();

// A concurrent queue of the given quality of service. All qualities share one
// pool of worker threads; higher qualities are taken first.
Queue& global(QoS qos = QoS::Default);

// A queue whose tasks run one at a time, in order, on the shared pool. A producer
// that would otherwise wake a pool thread for a task may run it itself while the
// queue is idle (runHereOrAsync): the queue stays serial and in order, only the
// thread differs. Every method may be called from any thread.
class SerialQueue final : public Queue, public std::enable_shared_from_this<SerialQueue> {
public:
    SerialQueue(std::string label, QoS qos) : label_(std::move(label)), qos_(qos) {}

    void async(Task task) override;
    const std::string& label() const override { return label_; }
    // Runs `task` on the calling thread when nothing of the queue runs or waits, else
    // queues it behind the others. True when it ran here.
    bool runHereOrAsync(Task task);

private:
    // Runs the next queued task on the pool, then hands the queue on to the one after.
    // The pool task holds the queue so that queued work survives its owner.
    void schedule();
    // After a task: hands the queue to the pool for what was queued meanwhile, or frees it.
    void finishOne();

    const std::string label_;
    const QoS qos_;
    std::mutex mutex_;
    std::deque<Task> pending_;
    bool running_ = false;
};

std::shared_ptr<SerialQueue> makeSerial(std::string label, QoS qos = QoS::Default);

// Blocks until every task queued on the pool so far has run (tests and shutdown).
void waitForIdleForTesting();

using OnceFlag = std::once_flag;
template <typename F>
void once(OnceFlag& flag, F&& fn) {
    std::call_once(flag, std::forward<F>(fn));
}

}  // namespace dispatch
