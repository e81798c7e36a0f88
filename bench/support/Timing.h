// The pieces most benches time with: seconds since a start, iterations timed by what a run
// reports, and the main loop driven until something is done. Main thread only.
#pragma once

#include <chrono>
#include <functional>

#include <benchmark/benchmark.h>

#include "foundation/RunLoop.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration takes the seconds `run` reports (for manual-time benches).
inline void timed(benchmark::State& state, const std::function<double()>& run) {
    for (auto _ : state) state.SetIterationTime(run());
}

// Runs the main loop, sleeping for work in between, until `done()` holds; a template, so that
// a timed loop pays no call through a std::function for each check.
template <typename Done>
void runMainLoopUntil(const Done& done) {
    auto& loop = fnd::RunLoop::main();
    while (!done()) {
        loop.runUntilIdle();
        if (!done()) loop.waitForWork(1.0);
    }
}

}  // namespace bench
