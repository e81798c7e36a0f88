/*
 * Turns doubles into display texts and reads signed integers out of text. The display helpers
 * leave rounding to formatFixed, except for minutes and seconds, which are truncated and split as
 * integers. Both readers skip leading space with the same helper; parseInt64 takes the digits it
 * finds, while isPureInteger judges only the form of the whole text.
 */
#include "foundation/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <unicode/utf8.h>

#include "foundation/Text.h"

namespace fnd::num {
namespace {

// Ill-formed bytes read as U+FFFD, which is no space.
char32_t peek(std::string_view s, std::size_t i, std::size_t& length) {
    // i must lie below s.size(). U8_NEXT then moves at least one byte forward, also over
    // ill-formed input, so the loop in skipSpace cannot stand still.
    const auto start = static_cast<int32_t>(i);
    int32_t next = start;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), next, static_cast<int32_t>(s.size()), c);
    length = static_cast<std::size_t>(next - start);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        std::size_t len = 1;
        if (!text::isWhitespaceOrNewline(peek(s, i, len))) break;
        i += len;
    }
    return i;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (decimals < 0) decimals = 0;
    // Large enough for the widest double (309 digits) plus the places.
    char buffer[400 + 64];
    // With 64 places the longest result is 1 + 309 + 1 + 64 = 375 characters, which fits the
    // buffer's 464.
    if (decimals > 64) decimals = 64;
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    std::string out(buffer, end);
    // Only zeros and a point follow the minus: -0.04 with one place comes out as "-0.0" and
    // becomes "0.0", while "-0.1" keeps its sign.
    if (out.front() == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

std::string formatRounded(double value) {
    return formatFixed(value, 0);
}

std::string formatTwoDecimals(double value) {
    return formatFixed(value, 2);
}

std::string formatTenThousands(double value) {
    return formatFixed(value / 10000.0, 1) + "万";
}

std::string formatMinutesSeconds(double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also NaN
    // The cap keeps the cast to int64 defined for huge values and infinity. 125.9 gives total 125,
    // minutes 2 and rest 5, hence "02:05".
    const double whole = std::trunc(std::min(seconds, 9.0e15));
    const auto total = static_cast<std::int64_t>(whole);
    const std::int64_t minutes = total / 60;
    const std::int64_t rest = total - minutes * 60;
    auto twoDigits = [](std::int64_t v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

std::int64_t parseInt64(std::string_view text) {
    std::size_t i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate toward the sign so that the minimum value needs no overflow.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int d = text[i] - '0';
        if (negative) {
            // Tested before multiplying, so nothing overflows. At value -922337203685477580 the
            // digit 8 passes and gives exactly kMin; the digit 9 moves the bound to
            // -922337203685477579 and saturates.
            if (value < (kMin + d) / 10) return kMin;
            value = value * 10 - d;
        } else {
            if (value > (kMax - d) / 10) return kMax;
            value = value * 10 + d;
        }
    }
    return value;
}

// The range is not tested: a digit run too long for int64 still counts as an integer, and
// parseInt64 saturates on it.
bool isPureInteger(std::string_view text) {
    std::size_t i = skipSpace(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == digitsStart) return false;
    return skipSpace(text, i) == text.size();
}

}  // namespace fnd::num
