// The check most benches end with: our code beside a baseline in one measurement,
// alternating, so machine noise hits both alike. The ratio of the summed times is the
// "ratio" counter; past the limit the bench fails with a message saying by how much.
// The slow benches that run only a few rounds compare each round's ratio instead.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Skip.h"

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
        char figures[64];
        std::snprintf(figures, sizeof figures, " took %.2fx (limit %gx)", r, limit);
        skipWithMessage(state, what + figures);
    }
}

// `rounds` rounds per iteration, each the baseline then ours back to back; the median ratio of
// ours to the baseline is the "ratio_median" counter. Afterwards the bench fails with `failed`
// when the runs counted `failures`, else past the limit with a message saying by how much
// `what` took the time of `against`. Answers the ratios, sorted.
inline std::vector<double> checkMedianRatio(benchmark::State& state, int rounds,
                                            const std::function<double()>& ours,
                                            const std::function<double()>& baseline, const int& failures,
                                            const char* failed, double limit, const std::string& what,
                                            const std::string& against) {
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double theirs = baseline();
            ratios.push_back(ours() / theirs);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    state.counters["ratio_median"] = median;
    if (failures > 0) {
        state.SkipWithError(failed);
    } else if (median > limit) {
        char limitText[32];
        std::snprintf(limitText, sizeof limitText, "%g", limit);
        skipWithMessage(state, what + " took " + std::to_string(median) + "x the time of " + against +
                                   " (limit " + limitText + "x)");
    }
    return ratios;
}

}  // namespace bench
