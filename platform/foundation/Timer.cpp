#include "foundation/Timer.h"

#include "foundation/RunLoop.h"

namespace fnd {

Timer::Timer(TimeInterval interval, Repeat repeat, Callback callback)
    : interval_(interval > 0 ? interval : 0.0001),
      intervalNanos_(secondsToNanos(interval_)),
      repeat_(repeat),
      callback_(std::move(callback)) {}

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, Repeat repeat, Callback callback) {
    auto timer = std::make_shared<Timer>(interval, repeat, std::move(callback));
    timer->scheduleAt(Clock::current().monotonicNanos() + timer->intervalNanos_);
    return timer;
}

void Timer::scheduleAt(std::int64_t monotonicDue) {
    due_ = monotonicDue;
    suspended_ = false;
    const auto generation = ++generation_;
    // The loop's task holds the timer: a scheduled timer lives until it is
    // invalidated, like a timer retained by its run loop.
    RunLoop::main().postAt(monotonicDue,
                           [self = shared_from_this(), generation] { self->onDue(generation); });
}

void Timer::onDue(std::uint64_t generation) {
    if (!valid_ || generation != generation_) return;
    if (repeat_ == Repeat::Repeating) {
        // Next fire on the original schedule; missed fires are skipped, not bunched.
        const std::int64_t now = Clock::current().monotonicNanos();
        std::int64_t next = due_ + intervalNanos_;
        if (next <= now) next = now + intervalNanos_;
        scheduleAt(next);
    }
    fire();
}

void Timer::fire() {
    if (!valid_) return;
    auto self = shared_from_this();  // the callback may drop the last outside reference
    if (repeat_ == Repeat::Once) valid_ = false;
    // A copy runs, so the callback may invalidate (and so release) itself.
    if (Callback callback = callback_) callback(*this);
    if (!valid_) callback_ = nullptr;
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    ++generation_;
    callback_ = nullptr;  // releases captured owners at once
}

Date Timer::fireDate() const {
    if (suspended_) return Date::distantFuture();
    const Clock& clock = Clock::current();
    return Date(clock.unixNow() + static_cast<double>(due_ - clock.monotonicNanos()) * 1e-9);
}

void Timer::setFireDate(Date date) {
    if (!valid_) return;
    if (date >= Date::distantFuture()) {
        suspended_ = true;
        ++generation_;
        return;
    }
    const Clock& clock = Clock::current();
    std::int64_t due =
        clock.monotonicNanos() + secondsToNanos(date.timeIntervalSince1970() - clock.unixNow());
    if (date <= Date::distantPast()) due = clock.monotonicNanos();
    scheduleAt(due);
}

}  // namespace fnd
