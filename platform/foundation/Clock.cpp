/*
 * Holds the process's installed clock in two forms: a shared pointer guarded by a mutex, and an
 * atomic raw pointer that Clock::current() reads without locking. Clock::install() changes both
 * under the mutex, and the Date functions read time through the raw one.
 */
#include "foundation/Clock.h"

#include <chrono>
#include <vector>

namespace fnd {
namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Clock>& installedClock() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Clocks once installed stay alive for the process, so a reference handed out
// by Clock::current() on a background thread never dangles when a test swaps clocks.
std::vector<std::shared_ptr<Clock>>& retiredClocks() {
    static std::vector<std::shared_ptr<Clock>> clocks;
    return clocks;
}

std::atomic<Clock*>& currentRaw() {
    static std::atomic<Clock*> raw{installedClock().get()};
    return raw;
}

}  // namespace

Date Date::now() {
    return Date(Clock::current().unixNow());
}

double Date::timeIntervalSinceNow() const {
    return seconds_ - Clock::current().unixNow();
}

Clock& Clock::current() {
    return *currentRaw().load(std::memory_order_acquire);
}

std::shared_ptr<Clock> Clock::currentShared() {
    std::lock_guard lock(clockMutex());
    return installedClock();
}

// The old clock is retired before it is replaced, and the raw pointer is published last, with a
// release that pairs with the acquire in current(). A null argument installs a fresh SystemClock.
void Clock::install(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(clockMutex());
    retiredClocks().push_back(installedClock());
    installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    currentRaw().store(installedClock().get(), std::memory_order_release);
}

void Clock::installSystemClock() {
    install(std::make_shared<SystemClock>());
}

double SystemClock::unixNow() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::monotonicNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::advanceBy(TimeInterval seconds) {
    if (seconds <= 0) return;
    elapsed_.fetch_add(secondsToNanos(seconds));
}

void VirtualClock::advanceToMonotonicNanos(std::int64_t target) {
    std::int64_t cur = elapsed_.load();
    // A failed exchange reloads cur, so the test runs again: going from 5 to 8 while another
    // thread reaches 9 ends the loop at 9.
    while (target > cur && !elapsed_.compare_exchange_weak(cur, target)) {
    }
}

}  // namespace fnd
