/*
 * Keeps one atomic count of running work, raised and lowered directly or through a shared token.
 */
#include "foundation/WorkInFlight.h"

#include <atomic>

namespace fnd {
namespace {

std::atomic<std::size_t> gWorkInFlight{0};

}  // namespace

// The pointer is null, yet shared_ptr still runs its deleter when the last copy goes.
std::shared_ptr<void> holdWorkInFlight() {
    detail::beginWorkInFlight();
    return std::shared_ptr<void>(nullptr, [](void*) { detail::endWorkInFlight(); });
}

std::size_t workInFlight() {
    return gWorkInFlight.load();
}

namespace detail {

void beginWorkInFlight() {
    gWorkInFlight.fetch_add(1);
}

void endWorkInFlight() {
    gWorkInFlight.fetch_sub(1);
}

}  // namespace detail
}  // namespace fnd
