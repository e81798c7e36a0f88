// A media time as a rational number of seconds (value / timescale), so that
// callers computing positions in an item's own units get exact whole numbers.
// A timescale of 0 marks a time that is not known yet (an item's duration
// before it is ready).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace media {

struct MediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    // The timescale of every time the players report: whole milliseconds.
    static constexpr std::int32_t kDefaultTimescale = 1000;

    static constexpr MediaTime make(std::int64_t value, std::int32_t timescale) { return {value, timescale}; }
    static constexpr MediaTime zero() { return {0, kDefaultTimescale}; }
    static constexpr MediaTime invalid() { return {0, 0}; }
    static MediaTime fromSeconds(double seconds, std::int32_t timescale = kDefaultTimescale) {
        if (!std::isfinite(seconds)) return invalid();
        return {std::llround(seconds * timescale), timescale};
    }

    constexpr bool isValid() const { return timescale > 0; }
    // NaN for an invalid time.
    double seconds() const {
        return isValid() ? static_cast<double>(value) / timescale : std::numeric_limits<double>::quiet_NaN();
    }

    friend bool operator==(const MediaTime& a, const MediaTime& b) {
        if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
        return static_cast<__int128>(a.value) * b.timescale == static_cast<__int128>(b.value) * a.timescale;
    }
};

}  // namespace media
