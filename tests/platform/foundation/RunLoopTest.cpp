#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "foundation/WorkInFlight.h"
#include "testing/TestEnvironment.h"

namespace {

using fnd::Date;
using fnd::RunLoop;
using fnd::Timer;

class RunLoopTest : public harness::TestEnvironment {};

TEST_F(RunLoopTest, DelayedTasksRunInTimeOrderThenPostingOrder) {
    std::vector<int> order;
    auto& loop = RunLoop::main();
    loop.postAfter(0.5, [&] { order.push_back(3); });
    loop.postAfter(0.1, [&] { order.push_back(1); });
    loop.postAfter(0.5, [&] { order.push_back(4); });  // same time: after 3
    loop.post([&] { order.push_back(0); });
    loop.postAfter(0.2, [&] { order.push_back(2); });

    drain();
    EXPECT_EQ(order, (std::vector<int>{0}));
    advance(0.15);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    advance(1.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RunLoopTest, TaskPostedDuringAdvanceForAnEarlierTimeRunsBeforeLaterOnes) {
    std::vector<std::string> order;
    auto& loop = RunLoop::main();
    loop.postAfter(1.0, [&] {
        order.push_back("a@1");
        loop.postAfter(0.5, [&] { order.push_back("c@1.5"); });
    });
    loop.postAfter(2.0, [&] { order.push_back("b@2"); });
    advance(3.0);
    EXPECT_EQ(order, (std::vector<std::string>{"a@1", "c@1.5", "b@2"}));
}

TEST_F(RunLoopTest, AdvanceMovesVirtualTimeToEachDueTask) {
    std::vector<double> seenAt;
    const double start = fnd::Clock::current().monotonicNow();
    for (double d : {0.3, 0.01, 1.5}) {
        dispatch::main().after(d, [&] { seenAt.push_back(fnd::Clock::current().monotonicNow() - start); });
    }
    advance(2.0);
    ASSERT_EQ(seenAt.size(), 3u);
    EXPECT_DOUBLE_EQ(seenAt[0], 0.01);
    EXPECT_DOUBLE_EQ(seenAt[1], 0.3);
    EXPECT_DOUBLE_EQ(seenAt[2], 1.5);
    EXPECT_DOUBLE_EQ(fnd::Clock::current().monotonicNow() - start, 2.0);
}

TEST_F(RunLoopTest, BackgroundPostReachesMainLoop) {
    std::atomic<bool> ranOnMain{false};
    const auto mainId = std::this_thread::get_id();
    dispatch::global(dispatch::QoS::UserInitiated).async([&] {
        EXPECT_NE(std::this_thread::get_id(), mainId);
        dispatch::main().async([&] { ranOnMain = std::this_thread::get_id() == mainId; });
    });
    EXPECT_TRUE(runUntil([&] { return ranOnMain.load(); }, 5.0));
}

// Four tasks that can only finish together need four workers awake at once; tasks
// queued while every worker is busy, and from several threads at once, must all run.
TEST_F(RunLoopTest, GlobalQueueRunsTasksSideBySideAndLosesNone) {
    auto& queue = dispatch::global(dispatch::QoS::UserInitiated);
    std::mutex mutex;
    std::condition_variable met;
    int arrived = 0;
    std::atomic<int> together{0}, ran{0};
    for (int i = 0; i < 4; ++i) {
        queue.async([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            met.notify_all();
            if (met.wait_for(lock, std::chrono::seconds(5), [&] { return arrived == 4; })) ++together;
            queue.async([&] { ++ran; });
        });
    }
    std::vector<std::thread> producers;
    producers.reserve(4);
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) queue.async([&] { ++ran; });
        });
    }
    for (auto& producer : producers) producer.join();
    dispatch::waitForIdleForTesting();
    EXPECT_EQ(together.load(), 4);
    EXPECT_EQ(ran.load(), 1004);
}

TEST_F(RunLoopTest, SerialQueueRunsTasksOneAtATimeInOrder) {
    auto queue = dispatch::makeSerial("test.serial");
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> done{0};
    for (int i = 0; i < 50; ++i) {
        queue->async([&, i] {
            if (inside.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            inside.fetch_sub(1);
            done.fetch_add(1);
        });
    }
    EXPECT_TRUE(runUntil([&] { return done.load() == 50; }, 5.0));
    EXPECT_FALSE(overlapped.load());
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
}

// A task queued behind one that its producer runs on a thread of its own (the network thread
// hands a completion over so) is on no pool queue until that one returns. It is work in flight
// all the while, or a headless settle would move virtual time past it.
TEST_F(RunLoopTest, ATaskWaitingOnASerialQueueIsWorkInFlightUntilItHasRun) {
    ASSERT_EQ(fnd::workInFlight(), 0u);
    auto queue = dispatch::makeSerial("test.serial.counted");
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool release = false;
    std::atomic<int> ran{0};
    std::thread producer([&] {
        EXPECT_TRUE(queue->runHereOrAsync([&] {
            std::unique_lock lock(mutex);
            started = true;
            wake.notify_all();
            wake.wait(lock, [&] { return release; });
        }));
    });
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return started; });
    }
    queue->async([&] { ran.fetch_add(1); });
    EXPECT_FALSE(queue->runHereOrAsync([&] { ran.fetch_add(1); }));
    EXPECT_EQ(fnd::workInFlight(), 2u);  // the two waiting; the producer's own thread counts nothing
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    wake.notify_all();
    producer.join();
    EXPECT_TRUE(runUntil([&] { return ran.load() == 2 && fnd::workInFlight() == 0; }, 5.0));
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromATask) {
    auto& loop = RunLoop::main();
    int ran = 0;
    loop.post([&] { ++ran; });
    loop.post([&] { loop.stop(); });
    loop.post([&] { ++ran; });  // stays queued: stop comes first
    loop.run();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(loop.pendingCount(), 1u);
}

// Runs the main loop, ended by a stop from a guard after `realSeconds` of real time if nothing
// else ends it first; answers whether something else did.
bool runEndedWithoutTheGuard(RunLoop& loop, double realSeconds) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool guardStopped = false;
    std::thread guard([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return done; })) {
            guardStopped = true;
            loop.requestStop();
        }
    });
    loop.run();
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    guard.join();
    return !guardStopped;
}

// A stop asked for by another thread (a signal's) before the loop runs, as during start-up, is
// kept for the loop: the run returns at once, and the request is spent on it.
TEST_F(RunLoopTest, AStopRequestedFromAnotherThreadBeforeTheRunEndsIt) {
    auto& loop = RunLoop::main();
    int ran = 0;
    std::thread([&] { loop.requestStop(); }).join();
    loop.post([&] { ++ran; });
    EXPECT_TRUE(runEndedWithoutTheGuard(loop, 30.0));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.pendingCount(), 1u);

    // Spent: the next run runs what waits and goes on until its own end, here a request made
    // from another thread while it runs.
    loop.post([&] {
        ++ran;
        std::thread([&] { loop.requestStop(); }).detach();
    });
    EXPECT_TRUE(runEndedWithoutTheGuard(loop, 30.0));
    EXPECT_EQ(ran, 2);
}

// A stop asked for by another thread waits for a run() to take it. Meanwhile a loop that pumps
// without run() (the test harness's, the window's pump) still waits for its work rather than
// returning at once from every wait and spinning; a task posted ends the wait, and the stop is
// still there for the next run().
TEST_F(RunLoopTest, AWaitForWorkWaitsWhileAStopIsPending) {
    auto& loop = RunLoop::main();
    loop.runUntilIdle();
    std::thread([&] { loop.requestStop(); }).join();
    const auto start = std::chrono::steady_clock::now();
    loop.waitForWork(0.25);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited.count(), 0.24) << "the wait returned at once while the stop was pending";

    int ran = 0;
    std::thread poster([&] { loop.post([&] { ++ran; }); });
    loop.waitForWork(30.0);
    poster.join();
    loop.runUntilIdle();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(runEndedWithoutTheGuard(loop, 30.0));
}

TEST_F(RunLoopTest, OnceRunsOnlyOnce) {
    dispatch::OnceFlag flag;
    int count = 0;
    for (int i = 0; i < 3; ++i) dispatch::once(flag, [&] { ++count; });
    EXPECT_EQ(count, 1);
}

class TimerTest : public harness::TestEnvironment {};

TEST_F(TimerTest, OneShotAndRepeatingFireOnSchedule) {
    int once = 0, repeating = 0;
    auto t1 = Timer::scheduled(1.0, Timer::Repeat::Once, [&](Timer&) { ++once; });
    auto t2 = Timer::scheduled(0.2, Timer::Repeat::Repeating, [&](Timer&) { ++repeating; });
    advance(0.99);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeating, 4);
    advance(0.01);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 5);
    EXPECT_FALSE(t1->isValid());
    advance(5.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 30);
    t2->invalidate();
}

TEST_F(TimerTest, InvalidatedTimersNeverFire) {
    int fired = 0;
    auto t = Timer::scheduled(0.5, Timer::Repeat::Repeating, [&](Timer&) { ++fired; });
    t->invalidate();
    advance(3.0);
    EXPECT_EQ(fired, 0);
    t->setFireDate(Date::distantPast());  // no effect on an invalid timer
    advance(1.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, TimerMayInvalidateItselfInsideItsCallback) {
    int fired = 0;
    auto t = Timer::scheduled(1.0, Timer::Repeat::Repeating, [&](Timer& self) {
        if (++fired == 3) self.invalidate();
    });
    advance(10.0);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, SuspendAndResumeThroughFireDate) {
    int fired = 0;
    auto t = Timer::scheduled(1.0, Timer::Repeat::Repeating, [&](Timer&) { ++fired; });
    advance(2.0);
    EXPECT_EQ(fired, 2);

    t->setFireDate(Date::distantFuture());
    EXPECT_EQ(t->fireDate(), Date::distantFuture());
    advance(10.0);
    EXPECT_EQ(fired, 2);

    t->setFireDate(Date::distantPast());  // fire at the next turn, then keep the interval
    drain();
    EXPECT_EQ(fired, 3);
    advance(1.0);
    EXPECT_EQ(fired, 4);
    EXPECT_TRUE(t->isValid());
    t->invalidate();
}

TEST_F(TimerTest, FireDateReadsAsWallTime) {
    auto t = Timer::scheduled(60.0, Timer::Repeat::Once, [](Timer&) {});
    EXPECT_DOUBLE_EQ(t->fireDate().timeIntervalSinceNow(), 60.0);
    advance(15.0);
    EXPECT_DOUBLE_EQ(t->fireDate().timeIntervalSinceNow(), 45.0);
    t->setFireDate(Date::now().addingTimeInterval(5.0));
    advance(5.0);
    EXPECT_FALSE(t->isValid());
}

}  // namespace
