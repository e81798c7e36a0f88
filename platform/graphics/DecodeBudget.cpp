/*
 * Counts the bytes that decodes hold and makes callers wait, or refuses them, when there is no
 * room. A successful reserve hands out a Reservation, whose destructor returns the bytes through
 * release, which wakes the waiters. Waiters stand in a line of tickets, and the condition variable
 * wakes them all so that the front one can recheck for room. The main thread's reserve is counted
 * apart and never waits. One mutex guards the counters and the line.
 */
#include "graphics/DecodeBudget.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/Testing.h"

namespace gfx {

// The source is left with no budget, so the bytes are given back once, by the new holder.
DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      fromReserve_(other.fromReserve_) {}

DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept {
    // Without this check a self-move would give the bytes back and still go on holding them.
    if (this != &other) {
        if (budget_) budget_->release(bytes_, fromReserve_);
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        fromReserve_ = other.fromReserve_;
    }
    return *this;
}

DecodeBudget::Reservation::~Reservation() {
    if (budget_) budget_->release(bytes_, fromReserve_);
}

DecodeBudget& DecodeBudget::shared() {
    static DecodeBudget* budget = [] {
        auto* made = new DecodeBudget(kDecodeBudgetBytes, kMainThreadDecodeReserveBytes);
        fnd::registerTestingReset("gfx.DecodeBudget", [made] {
            made->setCapacityForTesting(kDecodeBudgetBytes);
            made->resetHighestForTesting();
        });
        return made;
    }();
    return *budget;
}

namespace {

std::string mib(std::uint64_t bytes) {
    // Rounds up, so a single byte reads "1 MiB" and a small request never shows as zero.
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

}  // namespace

fnd::Result<DecodeBudget::Reservation> DecodeBudget::reserve(std::uint64_t bytes, Wait wait) {
    std::unique_lock lock(mutex_);
    // Refused before joining the line: a request that can never fit would block everyone behind
    // it.
    if (bytes > capacity_) {
        return fnd::makeError(
            "gfx.image", 3, "a decode of " + mib(bytes) + " is past the decode budget of " + mib(capacity_));
    }
    const auto fits = [&] { return reserved_ + bytes <= capacity_; };
    // A request that would fit still queues when others are waiting; otherwise it would overtake
    // them.
    if (!waiters_.empty() || !fits()) {
        if (wait == Wait::Never) {
            return fnd::makeError("gfx.image", 3,
                                  "no room in the decode budget for " + mib(bytes) + " now (" +
                                      mib(reserved_) + " of " + mib(capacity_) + " held)");
        }
        // In line behind the earlier waiters: only the first in line is served, so a later small
        // decode never takes the room a large one waits for.
        const std::uint64_t ticket = nextTicket_++;
        waiters_.push_back(ticket);
        // The lock is released while waiting, so the capacity may change meanwhile; if it drops
        // below `bytes`, the front waiter stays until it is raised again.
        roomMade_.wait(lock, [&] { return waiters_.front() == ticket && bytes <= capacity_ && fits(); });
        waiters_.pop_front();
    }
    reserved_ += bytes;
    highest_ = std::max(highest_, reserved_);
    // The next in line may fit in what is left.
    if (!waiters_.empty()) roomMade_.notify_all();
    return Reservation(this, bytes, false);
}

fnd::Result<DecodeBudget::Reservation> DecodeBudget::reserveForMainThread(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    // reserveHeld_ never exceeds reserve_, so the subtraction cannot wrap, whereas adding a huge
    // `bytes` could.
    if (bytes > reserve_ - reserveHeld_) {
        return fnd::makeError("gfx.image", 3,
                              "no room in the main thread's decode reserve for " + mib(bytes) + " (" +
                                  mib(reserveHeld_) + " of " + mib(reserve_) + " held)");
    }
    reserveHeld_ += bytes;
    return Reservation(this, bytes, true);
}

void DecodeBudget::release(std::uint64_t bytes, bool fromReserve) {
    {
        std::lock_guard lock(mutex_);
        if (fromReserve) {
            reserveHeld_ -= std::min(bytes, reserveHeld_);
            // Nobody waits for the reserve, so there is no one to wake.
            return;
        }
        reserved_ -= std::min(bytes, reserved_);
    }
    roomMade_.notify_all();
}

std::uint64_t DecodeBudget::capacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

std::uint64_t DecodeBudget::reserved() const {
    std::lock_guard lock(mutex_);
    return reserved_;
}

std::uint64_t DecodeBudget::highestReserved() const {
    std::lock_guard lock(mutex_);
    return highest_;
}

std::uint64_t DecodeBudget::mainThreadReserved() const {
    std::lock_guard lock(mutex_);
    return reserveHeld_;
}

int DecodeBudget::waitingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiters_.size());
}

void DecodeBudget::setCapacityForTesting(std::uint64_t capacity) {
    {
        std::lock_guard lock(mutex_);
        capacity_ = capacity;
    }
    roomMade_.notify_all();
}

void DecodeBudget::resetHighestForTesting() {
    std::lock_guard lock(mutex_);
    // Starts from what is still held, not zero, so the mark is never below the current use.
    highest_ = reserved_;
}

}  // namespace gfx
