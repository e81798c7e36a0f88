// Work running off the main thread whose outcome the main loop may still be sent: the
// shared pool's tasks, network exchanges until their completion handler returned, and
// what a module runs on a thread of its own (a prober, a reader). Each piece is counted
// from before it starts until after what it posts to the main queue is queued, and work
// that starts more work raises the count for it before lowering its own. So a count of
// zero, read on the main thread, means nothing is left to arrive but what the main loop
// already holds. A headless run settles on this before it moves its virtual clock.
// Every function may be called from any thread.
#pragma once

#include <cstddef>
#include <memory>

namespace fnd {

// Counts one piece of work until the last copy of the token goes.
[[nodiscard]] std::shared_ptr<void> holdWorkInFlight();
// The pieces counted now.
[[nodiscard]] std::size_t workInFlight();

namespace detail {
// Raising and lowering without a token, for the pool's tasks.
void beginWorkInFlight();
void endWorkInFlight();
}  // namespace detail

}  // namespace fnd
