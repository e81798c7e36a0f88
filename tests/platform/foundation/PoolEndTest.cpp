// The pool's end, for the process's end. It cannot be undone, so each case runs in a child of
// its own (a death test re-run from the start, with a pool of its own).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/Dispatch.h"
#include "foundation/PoolEnd.h"

namespace {

// Sets its flag when the last copy goes: a task's captures ending.
struct Gone {
    std::atomic<bool>& flag;
    ~Gone() { flag = true; }
};

// A task that runs until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    void enter() {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }
    bool waitStarted() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return started; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// The end drains the pool: what runs, what waits and what they queue meanwhile all run first.
// Then the workers are joined, and what is queued after the end is dropped at once on the
// queueing thread, its captures released there, a serial queue's task too.
int endDrainsThePoolThenDropsWhatComesLater() {
    Gate gate;
    std::atomic<bool> finished{false}, queuedRan{false}, followUpRan{false}, lateRan{false}, lateGone{false},
        serialRan{false};
    // One gated task on every worker, so that the next one waits in the queue.
    const unsigned workers = std::max(4u, std::thread::hardware_concurrency());
    std::atomic<unsigned> running{0};
    for (unsigned i = 0; i < workers; ++i) {
        dispatch::global().async([&] {
            ++running;
            gate.enter();
            finished = true;
        });
    }
    if (!gate.waitStarted()) return 10;
    while (running.load() < workers) std::this_thread::yield();
    dispatch::global(dispatch::QoS::Background).async([&] {
        queuedRan = true;
        dispatch::global().async([&] { followUpRan = true; });
    });

    std::atomic<bool> drained{false};
    std::thread ender([&] { drained = dispatch::endPool(60); });
    gate.release();
    ender.join();
    if (!drained) return 11;
    if (!finished || !queuedRan || !followUpRan) return 12;
    dispatch::global().async([&, gone = std::shared_ptr<Gone>(new Gone{lateGone})] { lateRan = true; });
    if (!lateGone) return 13;
    auto serial = dispatch::makeSerial("after the end");
    serial->async([&] { serialRan = true; });
    // The workers are gone: nothing could run these any more.
    if (lateRan || serialRan) return 14;
    return 0;
}

// A task that does not finish in time: the end says so rather than waiting for ever.
int endTellsOfATaskThatRunsOn() {
    static Gate gate;  // the task stays in it while the process ends
    dispatch::global().async([] { gate.enter(); });
    if (!gate.waitStarted()) return 10;
    return dispatch::endPool(0.2) ? 11 : 0;
}

TEST(PoolEndTest, EndDrainsThePoolThenDropsWhatComesLater) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(endDrainsThePoolThenDropsWhatComesLater()), ::testing::ExitedWithCode(0), "");
}

TEST(PoolEndTest, EndTellsOfATaskThatRunsOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit: a worker still runs the task.
    EXPECT_EXIT(std::_Exit(endTellsOfATaskThatRunsOn()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
