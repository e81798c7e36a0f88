/*
 * Keeps reset callbacks in a mutex-guarded map, one per key, and runs them in key order.
 */
#include "foundation/Testing.h"

#include <map>
#include <mutex>
#include <string>

namespace fnd {
namespace {
std::mutex& resetMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::function<void()>>& resets() {
    static std::map<std::string, std::function<void()>> r;
    return r;
}
}  // namespace

void registerTestingReset(const char* key, std::function<void()> reset) {
    std::lock_guard lock(resetMutex());
    resets()[key] = std::move(reset);
}

void runTestingResets() {
    std::map<std::string, std::function<void()>> copy;
    {
        std::lock_guard lock(resetMutex());
        // The copy lets callbacks run after the lock is released, so one may register another
        // without deadlock.
        copy = resets();
    }
    for (auto& [key, reset] : copy) reset();
}

}  // namespace fnd
