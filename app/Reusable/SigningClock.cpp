/*
 * Holds one replaceable clock behind a mutex; unixNow() reads it, or the app's clock when none is
 * installed.
 */
#include "Reusable/SigningClock.h"

#include <mutex>

#include "foundation/Testing.h"

namespace {

struct Slot {
    std::mutex mutex;
    std::shared_ptr<fnd::Clock> clock;
};

Slot& slot() {
    static Slot s;
    return s;
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.SigningClock", [] { SigningClock::install(nullptr); });
    return true;
}();

}  // namespace

namespace SigningClock {

double unixNow() {
    std::shared_ptr<fnd::Clock> clock;
    {
        // Copying the pointer keeps the clock alive if another thread installs a new one
        // meanwhile, and lets it run outside the lock.
        std::lock_guard lock(slot().mutex);
        clock = slot().clock;
    }
    return clock ? clock->unixNow() : fnd::Clock::current().unixNow();
}

void install(std::shared_ptr<fnd::Clock> clock) {
    std::lock_guard lock(slot().mutex);
    slot().clock = std::move(clock);
}

}  // namespace SigningClock
