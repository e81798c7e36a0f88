// Hooks that let the test harness put singletons back into their first state.
// Production code never calls runTestingResets().
#pragma once

#include <functional>

namespace fnd {

// Registers a reset to run before each test (idempotent per key).
void registerTestingReset(const char* key, std::function<void()> reset);
void runTestingResets();

}  // namespace fnd
