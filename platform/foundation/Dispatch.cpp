#include "foundation/Dispatch.h"

#include <array>
#include <atomic>
#include <chrono>

#include "foundation/PoolEnd.h"
#include "foundation/RunLoop.h"
#include "foundation/WorkInFlight.h"

namespace dispatch {
namespace {

constexpr std::size_t kQoSCount = 5;

// One pool for every global and serial queue. Tasks of a higher quality of
// service are started first; within one quality, in queueing order.
//
// A new task wakes the worker that went idle last. A steady stream of short tasks
// (an answer to parse, then the page it built to take apart) then keeps landing on
// the same thread, whose caches and allocator free lists are still warm, instead of
// cycling through every worker of the pool as a shared condition variable would.
class ThreadPool {
public:
    static ThreadPool& shared() {
        // Never destroyed: until end() has joined its workers, tasks may run while static objects go.
        static ThreadPool* pool = new ThreadPool();
        return *pool;
    }

    void enqueue(QoS qos, Task task) {
        Worker* wake = nullptr;
        // Counted from here until the task and its captures are gone (see WorkInFlight.h).
        fnd::detail::beginWorkInFlight();
        {
            std::unique_lock lock(mutex_);
            if (ended_) {
                // The pool has ended: the task never runs. Its captures go here, outside the lock.
                lock.unlock();
                task = nullptr;
                fnd::detail::endWorkInFlight();
                return;
            }
            queues_[static_cast<std::size_t>(qos)].push_back(std::move(task));
            ++outstanding_;
            if (!idle_.empty()) {
                wake = idle_.back();
                idle_.pop_back();
                wake->woken = true;
            }
        }
        // Workers live as long as the pool, so waking outside the lock is safe.
        if (wake) wake->wake.notify_one();
    }

    void waitForIdle() {
        std::unique_lock lock(mutex_);
        allDone_.wait(lock, [&] { return outstanding_ == 0; });
    }

    bool end(double timeoutSeconds) {
        std::unique_lock lock(mutex_);
        // Drained: what runs and what is queued, with what they queue meanwhile, runs to its end.
        const bool drained = allDone_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                               [&] { return outstanding_ == 0; });
        // Then nothing starts any more, drained or not.
        ended_ = true;
        for (Worker* idle : idle_) {
            idle->woken = true;
            idle->wake.notify_one();
        }
        idle_.clear();
        if (!drained) return false;
        // Every worker is idle or on its way there: each leaves at once.
        exited_.wait(lock, [&] { return workersLeft_ == 0; });
        if (joined_) return true;
        joined_ = true;
        lock.unlock();
        for (auto& thread : threads_) thread.join();
        return true;
    }

private:
    struct Worker {
        std::condition_variable wake;
        bool woken = false;  // taken off the idle stack by enqueue; guarded by the pool's mutex
    };

    ThreadPool() {
        const unsigned n = std::max(4u, std::thread::hardware_concurrency());
        idle_.reserve(n);
        workersLeft_ = n;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }

    void work() {
        Worker self;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                // A worker woken for a task another worker already took goes back on the stack.
                while (!hasWork() && !ended_) {
                    self.woken = false;
                    idle_.push_back(&self);
                    self.wake.wait(lock, [&] { return self.woken; });
                }
                if (ended_) {
                    if (--workersLeft_ == 0) exited_.notify_all();
                    return;
                }
                for (auto& q : queues_) {
                    if (!q.empty()) {
                        task = std::move(q.front());
                        q.pop_front();
                        break;
                    }
                }
            }
            if (const auto delay = taskDelayForTesting_.load(std::memory_order_relaxed); delay > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
            task();
            task = nullptr;  // captures die before the task counts as done
            {
                std::lock_guard lock(mutex_);
                if (--outstanding_ == 0) allDone_.notify_all();
            }
            fnd::detail::endWorkInFlight();
        }
    }

    bool hasWork() const {
        for (const auto& q : queues_)
            if (!q.empty()) return true;
        return false;
    }

public:
    std::atomic<std::int64_t> taskDelayForTesting_{0};  // microseconds before each task

private:
    std::mutex mutex_;
    std::condition_variable allDone_;
    std::condition_variable exited_;  // the last worker left after the end
    std::vector<Worker*> idle_;       // the most recently idle worker last
    std::array<std::deque<Task>, kQoSCount> queues_;
    std::size_t outstanding_ = 0;
    bool ended_ = false;
    bool joined_ = false;
    std::size_t workersLeft_ = 0;
    std::vector<std::thread> threads_;  // joined by end(), else never: the pool lives on
};

class GlobalQueue final : public Queue {
public:
    GlobalQueue(QoS qos, std::string label) : qos_(qos), label_(std::move(label)) {}
    void async(Task task) override { ThreadPool::shared().enqueue(qos_, std::move(task)); }
    const std::string& label() const override { return label_; }

private:
    QoS qos_;
    std::string label_;
};

}  // namespace

void MainQueue::async(Task task) {
    fnd::RunLoop::main().post(std::move(task));
}

void MainQueue::after(fnd::TimeInterval delay, Task task) {
    fnd::RunLoop::main().postAfter(delay, std::move(task));
}

const std::string& MainQueue::label() const {
    static const std::string label = "main";
    return label;
}

MainQueue& main() {
    static MainQueue* queue = new MainQueue();  // never destroyed: workers may post to it at exit
    return *queue;
}

Queue& global(QoS qos) {
    // Never destroyed, like the pool: a worker may queue follow-up work at exit.
    static auto* queues = new std::array<GlobalQueue, kQoSCount>{
        GlobalQueue(QoS::UserInteractive, "global.user-interactive"),
        GlobalQueue(QoS::UserInitiated, "global.user-initiated"),
        GlobalQueue(QoS::Default, "global.default"),
        GlobalQueue(QoS::Utility, "global.utility"),
        GlobalQueue(QoS::Background, "global.background"),
    };
    return (*queues)[static_cast<std::size_t>(qos)];
}

// Each queued task is work in flight (foundation/WorkInFlight.h) until it has run: one waiting
// behind a task run on a producer's own thread (runHereOrAsync) is on no pool queue meanwhile.
void SerialQueue::async(Task task) {
    bool start = false;
    fnd::detail::beginWorkInFlight();  // ended by the pool task that runs it (schedule)
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(task));
        if (!running_) {
            running_ = true;
            start = true;
        }
    }
    if (start) schedule();
}

bool SerialQueue::runHereOrAsync(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (running_ || !pending_.empty()) {
            // The running one hands the queue on to this one, maybe only once the task it runs
            // on its producer's thread (whose count may already be gone) has returned.
            fnd::detail::beginWorkInFlight();
            pending_.push_back(std::move(task));
            return false;
        }
        running_ = true;
    }
    task();
    task = nullptr;  // its captures end inside the queue's turn, like those of queued tasks
    finishOne();
    return true;
}

void SerialQueue::schedule() {
    ThreadPool::shared().enqueue(qos_, [self = shared_from_this()] {
        Task task;
        {
            std::lock_guard lock(self->mutex_);
            task = std::move(self->pending_.front());
            self->pending_.pop_front();
        }
        task();
        task = nullptr;
        // Still inside the pool task, which counts until it returns, after finishOne has
        // handed the queue on.
        fnd::detail::endWorkInFlight();
        self->finishOne();
    });
}

void SerialQueue::finishOne() {
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        more = !pending_.empty();
        if (!more) running_ = false;
    }
    if (more) schedule();
}

std::shared_ptr<SerialQueue> makeSerial(std::string label, QoS qos) {
    return std::make_shared<SerialQueue>(std::move(label), qos);
}

void waitForIdleForTesting() {
    ThreadPool::shared().waitForIdle();
}

bool endPool(double timeoutSeconds) {
    return ThreadPool::shared().end(timeoutSeconds);
}

void setPoolTaskDelayForTesting(double seconds) {
    ThreadPool::shared().taskDelayForTesting_.store(static_cast<std::int64_t>(seconds * 1e6));
}

}  // namespace dispatch
