/*
 * Builds and tears down the world of one test, and drives its main run loop. Virtual time moves
 * only through advance(), while runUntil() measures its limit in real time, since the virtual
 * clock stands still there.
 */
#include "testing/TestEnvironment.h"

#include <chrono>
#include <cstdlib>

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"

namespace harness {
namespace fs = std::filesystem;

namespace {
double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Environment::Environment() : clock_(std::make_shared<fnd::VirtualClock>()) {
    std::string tmpl = (fs::temp_directory_path() / "velmor-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a test home folder";
    }
    home_ = tmpl;
    fnd::Paths::setHome(home_);
    // The virtual clock goes in before the resets, so whatever they rebuild finds it installed.
    fnd::Clock::install(clock_);
    fnd::RunLoop::main().resetForTesting();
    fnd::NotificationCenter::defaultCenter().resetForTesting();
    fnd::runTestingResets();
}

Environment::~Environment() {
    // Background work of this test finishes before its folder goes away.
    dispatch::waitForIdleForTesting();
    fnd::RunLoop::main().resetForTesting();
    fnd::runTestingResets();
    fnd::NotificationCenter::defaultCenter().resetForTesting();
    fnd::Clock::installSystemClock();
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(home_, ec);
}

void Environment::drain() {
    fnd::RunLoop::main().runUntilIdle();
}

void Environment::advance(fnd::TimeInterval seconds) {
    auto& loop = fnd::RunLoop::main();
    const std::int64_t target = clock_->monotonicNanos() + fnd::secondsToNanos(seconds);
    // Stepping to each due time lets work scheduled on the way fire too. With a timer repeating
    // every second, advance(2.5) fires it at 1 and 2, then leaves the clock at 2.5; work due
    // exactly at the target also runs.
    for (;;) {
        loop.runUntilIdle();
        const auto next = loop.nextDueTime();
        if (!next || *next > target) break;
        clock_->advanceToMonotonicNanos(*next);
    }
    clock_->advanceToMonotonicNanos(target);
    loop.runUntilIdle();
}

bool Environment::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    auto& loop = fnd::RunLoop::main();
    const double deadline = realNow() + realTimeoutSeconds;
    for (;;) {
        loop.runUntilIdle();
        if (done()) return true;
        const double left = deadline - realNow();
        if (left <= 0) {
            ADD_FAILURE() << "runUntil: condition not met within " << realTimeoutSeconds << " s";
            return false;
        }
        // Waiting in slices of at most 0.05 s rechecks the condition even if nothing wakes the
        // loop.
        loop.waitForWork(std::min(left, 0.05));
    }
}

}  // namespace harness
