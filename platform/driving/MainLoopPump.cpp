/*
 * Runs the main loop against two clocks: the virtual one that timers see, and a steady real one
 * that limits how long to wait. advance and advanceUntil settle before each jump of virtual time,
 * whereas waitReal never settles and lets virtual time follow real time.
 */
#include "driving/MainLoopPump.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "foundation/RunLoop.h"
#include "foundation/WorkInFlight.h"
#include "net/Session.h"

namespace harness {
namespace {

double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool dueNow(const fnd::RunLoop& loop, const fnd::VirtualClock& clock) {
    const auto next = loop.nextDueTime();
    return next && *next <= clock.monotonicNanos();
}

}  // namespace

MainLoopPump::MainLoopPump(std::shared_ptr<fnd::VirtualClock> clock, double realTimeout)
    : clock_(std::move(clock)), realTimeout_(realTimeout) {}

fnd::Status MainLoopPump::settle() {
    auto& loop = fnd::RunLoop::main();
    const double deadline = realNow() + realTimeout_;
    for (;;) {
        loop.runUntilIdle();
        // Work off the main thread (the pool's tasks, exchanges, the modules' own threads)
        // posts what it has for the main loop before it stops counting, and counts what it
        // starts before it stops: once the count reads zero, what is left to run is queued.
        if (fnd::workInFlight() == 0 && !dueNow(loop, *clock_)) return {};
        const double left = deadline - realNow();
        if (left <= 0) {
            const auto exchanges = net::Session::exchangesInFlight();
            // The two counters are read at different moments, so exchanges can exceed the total;
            // the comparison below then reports 0 other tasks instead of a difference below zero.
            const auto work = fnd::workInFlight();
            return fnd::makeError("harness.pump", 1,
                                  std::to_string(exchanges) + " network exchange(s) and " +
                                      std::to_string(work > exchanges ? work - exchanges : 0) +
                                      " other task(s) off the main thread still running after " +
                                      std::to_string(static_cast<int>(realTimeout_)) + " s");
        }
        // Waits at most 10 ms at a time, so the count is checked again even when work ends without
        // posting anything.
        loop.waitForWork(std::min(left, 0.01));
    }
}

fnd::Status MainLoopPump::advance(fnd::TimeInterval seconds) {
    auto done = advanceUntil([] { return false; }, seconds);
    if (!done.ok()) return done.error();
    return {};
}

fnd::Result<bool> MainLoopPump::advanceUntil(const std::function<bool()>& done, fnd::TimeInterval seconds) {
    auto& loop = fnd::RunLoop::main();
    // Fixed once, so tasks that schedule further tasks can't push the end back. Negative seconds
    // count as 0.
    const std::int64_t target = clock_->monotonicNanos() + fnd::secondsToNanos(std::max(0.0, seconds));
    for (;;) {
        VELMOR_TRY(settle());
        if (done()) return true;
        const auto next = loop.nextDueTime();
        // With tasks due in 2 s and 5 s and a span of 4 s, the clock stops at 2, settles, then
        // goes straight to 4. If `done` holds at 2, it stays there.
        if (!next || *next > target) break;
        clock_->advanceToMonotonicNanos(*next);
    }
    clock_->advanceToMonotonicNanos(target);
    VELMOR_TRY(settle());
    return done();
}

fnd::Status MainLoopPump::waitReal(double seconds) {
    auto& loop = fnd::RunLoop::main();
    const double start = realNow();
    const std::int64_t virtualStart = clock_->monotonicNanos();
    for (;;) {
        const double elapsed = realNow() - start;
        // The cap makes the last round land exactly on the requested time, and the loop runs once
        // more before returning.
        clock_->advanceToMonotonicNanos(virtualStart + fnd::secondsToNanos(std::min(elapsed, seconds)));
        loop.runUntilIdle();
        if (elapsed >= seconds) return {};
        loop.waitForWork(std::min(seconds - elapsed, 0.01));
    }
}

}  // namespace harness
