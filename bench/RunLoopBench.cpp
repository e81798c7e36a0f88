// Posting and running a million tasks on the main run loop, beside a plain
// mutex-and-condition-variable queue doing the same work in the same run.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <benchmark/benchmark.h>

#include "foundation/RunLoop.h"

namespace {

// Both benchmarks post a million small closures and then drain them on the same thread, one
// through the main run loop and one through PlainQueue. Each closure adds its index to a sum that
// DoNotOptimize keeps alive, and SetItemsProcessed turns the timing into tasks per second. Posting
// ends before draining starts, so PlainQueue's mutex is never contended here.
constexpr int kTasks = 1'000'000;

class PlainQueue {
public:
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        cv_.notify_one();
    }
    void runAll() {
        for (;;) {
            // The task is moved out under the lock and run after its release, so a task may post
            // to this queue without deadlocking, and this same call then runs what it posted.
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
};

void BM_RunLoopPostAndRun(benchmark::State& state) {
    auto& loop = fnd::RunLoop::main();
    // One iteration adds 499,999,500,000, far past the range of a 32-bit integer.
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTasks; ++i) loop.post([&sum, i] { sum += i; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_PlainQueuePostAndRun(benchmark::State& state) {
    PlainQueue queue;
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTasks; ++i) queue.post([&sum, i] { sum += i; });
        queue.runAll();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

}  // namespace

BENCHMARK(BM_RunLoopPostAndRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQueuePostAndRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
