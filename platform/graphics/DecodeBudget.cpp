#include "graphics/DecodeBudget.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/Testing.h"

namespace gfx {

DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        if (budget_) budget_->release(bytes_);
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

DecodeBudget::Reservation::~Reservation() {
    if (budget_) budget_->release(bytes_);
}

DecodeBudget& DecodeBudget::shared() {
    static DecodeBudget* budget = [] {
        auto* made = new DecodeBudget(kDecodeBudgetBytes);
        fnd::registerTestingReset("gfx.DecodeBudget", [made] {
            made->setCapacityForTesting(kDecodeBudgetBytes);
            made->resetHighestForTesting();
        });
        return made;
    }();
    return *budget;
}

fnd::Result<DecodeBudget::Reservation> DecodeBudget::reserve(std::uint64_t bytes, Wait wait) {
    const auto mib = [](std::uint64_t b) { return std::to_string((b + (1 << 20) - 1) >> 20) + " MiB"; };
    std::unique_lock lock(mutex_);
    if (bytes > capacity_) {
        return fnd::makeError(
            "gfx.image", 3, "a decode of " + mib(bytes) + " is past the decode budget of " + mib(capacity_));
    }
    if (reserved_ + bytes > capacity_) {
        if (wait == Wait::Never) {
            return fnd::makeError("gfx.image", 3,
                                  "no room in the decode budget for " + mib(bytes) + " now (" +
                                      mib(reserved_) + " of " + mib(capacity_) + " held)");
        }
        ++waiting_;
        roomMade_.wait(lock, [&] { return bytes <= capacity_ && reserved_ + bytes <= capacity_; });
        --waiting_;
    }
    reserved_ += bytes;
    highest_ = std::max(highest_, reserved_);
    return Reservation(this, bytes);
}

void DecodeBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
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

int DecodeBudget::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_;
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
    highest_ = reserved_;
}

}  // namespace gfx
