// The time a request's signature and a password's time stamp carry: what the server compares
// with its own clock. It follows the app's clock unless a run installs another: a headless run
// moves the app's clock by its script's steps, so it signs with the real clock instead.
// Any thread.
#pragma once

#include <memory>

#include "foundation/Clock.h"

namespace SigningClock {

// Unix seconds of the installed signing clock, else of fnd::Clock::current().
[[nodiscard]] double unixNow();
// Null: follow the app's clock again (the testing reset does this too).
void install(std::shared_ptr<fnd::Clock> clock);

}  // namespace SigningClock
