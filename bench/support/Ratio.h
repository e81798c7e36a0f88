// The check most benches end with: our code beside a baseline in one measurement,
// alternating, so machine noise hits both alike. The ratio of the summed times is the
// "ratio" counter; past the limit the bench fails with a message saying by how much.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace bench {

// `ours` and `baseline` return the seconds one run took; each runs once first to warm up.
inline void checkRatio(benchmark::State& state, const std::function<double()>& ours,
                       const std::function<double()>& baseline, int rounds, double limit,
                       const std::string& what) {
    ours();
    baseline();
    double a = 0, b = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            b += baseline();
            a += ours();
        }
    }
    const double r = a / b;
    state.counters["ratio"] = r;
    if (r > limit) {
        // The message must outlive the call: the library keeps the pointer.
        static std::string message;
        char figures[64];
        std::snprintf(figures, sizeof figures, " took %.2fx (limit %gx)", r, limit);
        message = what + figures;
        state.SkipWithError(message.c_str());
    }
}

}  // namespace bench
