// The one source of time. Unix time ("now") stamps records and signatures;
// monotonic time drives timers, delayed tasks and animations. Tests install a
// VirtualClock whose time moves only when told.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace fnd {

using TimeInterval = double;  // seconds

// A point in time as Unix seconds.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    static constexpr Date distantPast() { return Date(-63114076800.0); }   // year 0
    static constexpr Date distantFuture() { return Date(64092211200.0); }  // year 4001
    static constexpr Date fromTimeIntervalSince1970(double s) { return Date(s); }

    constexpr double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceNow() const;
    constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(TimeInterval s) const { return Date(seconds_ + s); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double unixNow() const = 0;
    // Monotonic time in whole nanoseconds: the run loop orders work on these,
    // so sums of delays never drift by rounding.
    virtual std::int64_t monotonicNanos() const = 0;
    double monotonicNow() const { return static_cast<double>(monotonicNanos()) * 1e-9; }
    virtual bool isVirtual() const { return false; }

    // The installed clock (the system clock unless a test installed another).
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void install(std::shared_ptr<Clock> clock);
    static void installSystemClock();
};

class SystemClock final : public Clock {
public:
    double unixNow() const override;
    std::int64_t monotonicNanos() const override;
};

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
inline std::int64_t secondsToNanos(double s) {
    return std::llround(s * 1e9);
}

// Time that stands still until advanced. Thread-safe to read from any thread.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double unixStart = 1767225600.0 /* 2026-01-01 00:00 UTC */)
        : unixStart_(unixStart) {}

    double unixNow() const override { return unixStart_ + static_cast<double>(elapsed_.load()) * 1e-9; }
    std::int64_t monotonicNanos() const override { return elapsed_.load(); }
    bool isVirtual() const override { return true; }

    // Moves time forward (never backward). Run-loop work due in between is
    // fired by the caller (fnd::testing::TestEnvironment::advance does both).
    void advanceBy(TimeInterval seconds);
    void advanceToMonotonicNanos(std::int64_t monotonic);

private:
    double unixStart_;
    std::atomic<std::int64_t> elapsed_{0};
};

}  // namespace fnd
