// A one-shot or repeating timer on the main run loop. The loop keeps a
// scheduled timer alive until it is invalidated (or, one-shot, has fired).
// Setting the fire date to Date::distantFuture() suspends it; distantPast()
// fires it at the next turn of the loop. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Clock.h"

namespace fnd {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;
    enum class Repeat { Once, Repeating };

    // Creates and schedules a timer that first fires after `interval` seconds.
    static std::shared_ptr<Timer> scheduled(TimeInterval interval, Repeat repeat, Callback callback);

    void invalidate();
    bool isValid() const { return valid_; }

    // Fires now (the callback runs; a one-shot timer is then invalidated).
    void fire();

    Date fireDate() const;
    void setFireDate(Date date);

    TimeInterval timeInterval() const { return interval_; }
    bool repeats() const { return repeat_ == Repeat::Repeating; }

    Timer(TimeInterval interval, Repeat repeat, Callback callback);

private:
    void scheduleAt(std::int64_t monotonicDue);
    void onDue(std::uint64_t generation);

    TimeInterval interval_;
    std::int64_t intervalNanos_;
    Repeat repeat_;
    Callback callback_;
    bool valid_ = true;
    bool suspended_ = false;
    std::int64_t due_ = 0;  // monotonic nanoseconds
    std::uint64_t generation_ = 0;
};

}  // namespace fnd
