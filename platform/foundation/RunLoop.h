// The main run loop: a queue of tasks run on the main thread, in time order.
// Tasks due at the same time run in the order they were posted. post(),
// postAfter(), postAt() and requestStop() may be called from any thread;
// everything else runs on the loop's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

#include "foundation/Clock.h"

namespace fnd {

using Task = std::function<void()>;

class RunLoop {
public:
    // The loop of the main thread. The thread that first asks for it becomes
    // the main thread (tests rebind it with resetForTesting()).
    static RunLoop& main();

    void post(Task task);
    void postAfter(TimeInterval delay, Task task);
    // Posts for a monotonic time (Clock::monotonicNanos() units).
    void postAt(std::int64_t monotonicDueNanos, Task task);

    // Runs until stop() or requestStop(). Waits for the next task without
    // spinning; under a virtual clock only posted tasks (not the passage of
    // time) wake it.
    void run();
    // From a task of the loop: run() returns once that task is done. A stop()
    // made while no run() is running is dropped by the next run().
    void stop();
    // From any thread (a signal's, a worker's): the run() that is running
    // returns after the task in hand, or, made before the loop runs, the next
    // run() returns at once. Kept until a run() has returned for it.
    void requestStop();

    // Runs every task that is due now, including tasks those tasks post for
    // now. Returns how many ran. Never waits.
    std::size_t runUntilIdle();
    // Runs at most one due task. Returns whether one ran.
    bool runOne();
    // Blocks up to `realTimeout` real seconds for a task to be posted or to come due, or for a
    // stop asked for while it waits. A stop still pending from before (one that no run() has
    // taken) does not end the wait: a loop that pumps without run() would spin on it.
    void waitForWork(double realTimeout);

    // The monotonic due time (nanoseconds) of the earliest task, if any.
    std::optional<std::int64_t> nextDueTime() const;
    std::size_t pendingCount() const;

    bool isCurrentThread() const { return std::this_thread::get_id() == owner_.load(); }
    std::thread::id ownerThread() const { return owner_.load(); }

    // Drops every pending task and binds the loop to the calling thread.
    void resetForTesting();

    RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    struct Entry {
        std::int64_t due;
        std::uint64_t seq;
        Task task;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    // Takes the next due task, if any, from the ready FIFO or the delayed heap.
    bool takeNext(std::int64_t now, Task& out);
    std::size_t drain(bool honourStop);
    // waitForWork's wait; `untilStop` (run()'s) also ends it while a stop is pending.
    void waitLocked(std::unique_lock<std::mutex>& lock, double realTimeout, bool untilStop);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> ready_;  // posted for "now": due times never decrease
    std::priority_queue<Entry, std::vector<Entry>, Later> delayed_;
    std::uint64_t nextSeq_ = 0;
    bool stopRequested_ = false;
    bool stopPending_ = false;     // requestStop(): outlives run()'s entry
    std::uint64_t stopCount_ = 0;  // stops asked for so far
    std::atomic<std::thread::id> owner_;
};

// Debug-build check that UI objects are touched on the main thread only.
#ifndef NDEBUG
#define VELMOR_ASSERT_MAIN_THREAD() assert(::fnd::RunLoop::main().isCurrentThread())
#else
#define VELMOR_ASSERT_MAIN_THREAD() ((void)0)
#endif

}  // namespace fnd
