// A bench's failure with a message made at run time, and the check that its set-up worked.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

namespace bench {

// The message must outlive the call: the library keeps the pointer.
inline void skipWithMessage(benchmark::State& state, std::string text) {
    static std::string message;
    message = std::move(text);
    state.SkipWithError(message.c_str());
}

// True when `error` is empty; else the bench fails with it.
inline bool setUpSucceeded(benchmark::State& state, const std::string& error) {
    if (error.empty()) return true;
    skipWithMessage(state, error);
    return false;
}

}  // namespace bench
