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

// A queue whose tasks run one at a time, in order, on the shared pool.
std::shared_ptr<Queue> makeSerial(std::string label, QoS qos = QoS::Default);

// Blocks until every task queued on the pool so far has run (tests and shutdown).
void waitForIdleForTesting();

using OnceFlag = std::once_flag;
template <typename F>
void once(OnceFlag& flag, F&& fn) {
    std::call_once(flag, std::forward<F>(fn));
}

}  // namespace dispatch
