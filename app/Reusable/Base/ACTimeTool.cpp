#include "Reusable/Base/ACTimeTool.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::string ACTimeTool::stringWithTime(double seconds) {
    std::int64_t n = 0;
    // 2^63 as a double: anything at or past it does not fit.
    if (std::isfinite(seconds) && std::fabs(seconds) < 9.2233720368547758e18)
        n = static_cast<std::int64_t>(seconds);
    std::int64_t m = n / 60;
    std::int64_t r = n - 60 * m;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02" PRId64 ":%02" PRId64, m, r);
    return buffer;
}
