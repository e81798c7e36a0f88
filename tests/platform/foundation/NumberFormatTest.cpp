/*
 * Pins the exact texts and values of the number helpers with tables of edge cases: ties, negative
 * zero, NaN, overflow and stray characters. The helpers are called directly on literals, so plain
 * TEST is enough and no harness is set up.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "foundation/NumberFormat.h"

namespace {

using namespace fnd::num;

// Exact ties go to the even digit: 2.5 gives 2 and 3.5 gives 4. A negative value that rounds to
// zero loses its sign, unlike in printf, so -0.4 gives "0", while "-0.40" keeps it because digits
// remain.
TEST(NumberFormatTest, RoundedAndFixedTexts) {
    struct Case {
        double value;
        const char* rounded;      // "%0.f"
        const char* twoDecimals;  // "%.2f"
    } cases[] = {
        {2.5, "2", "2.50"},
        {3.5, "4", "3.50"},
        {0.5, "0", "0.50"},
        {1.4999, "1", "1.50"},
        {2.675, "3", "2.67"},  // 2.675 is stored just below the half
        {1767225600.4, "1767225600", "1767225600.40"},
        {1767225600.5, "1767225600", "1767225600.50"},
        {-2.5, "-2", "-2.50"},
        {-0.4, "0", "-0.40"},
        {-0.001, "0", "0.00"},
        {0, "0", "0.00"},
        {1e20, "100000000000000000000", "100000000000000000000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatRounded(c.value), c.rounded) << c.value;
        EXPECT_EQ(formatTwoDecimals(c.value), c.twoDecimals) << c.value;
    }
    EXPECT_EQ(formatRounded(std::nan("")), "nan");
    EXPECT_EQ(formatRounded(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(formatFixed(0.125, 2), "0.12");
}

// Ten thousands round to one decimal, so 99999 becomes 10.0. Minutes and seconds cut the fraction
// (59.99 stays 00:59) and never turn into hours: 6000 s is 100:00. Negative and NaN durations read
// 00:00.
TEST(NumberFormatTest, TenThousandsAndMinutesSeconds) {
    struct Wan {
        double value;
        const char* text;
    } wan[] = {{10001, "1.0万"}, {15000, "1.5万"}, {123456, "12.3万"}, {99999, "10.0万"}, {12345, "1.2万"}};
    for (const auto& c : wan) EXPECT_EQ(formatTenThousands(c.value), c.text) << c.value;

    struct Clock {
        double seconds;
        const char* text;
    } clock[] = {{0, "00:00"},    {5, "00:05"},     {59.99, "00:59"}, {60, "01:00"},          {754, "12:34"},
                 {3600, "60:00"}, {6000, "100:00"}, {-5, "00:00"},    {std::nan(""), "00:00"}};
    for (const auto& c : clock) EXPECT_EQ(formatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

// Skips leading white space, takes one sign and reads digits up to the first other character.
// Overflow stops at the nearest limit. Text without a number gives 0, which a caller cannot tell
// from a real "0".
TEST(NumberFormatTest, ParsesSignedIntegersLikeAnIntegerValue) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"123", 123},
        {"  \t\n-42", -42},
        {"+7", 7},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"\u3000"
         "88",
         88},  // ideographic space
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"99999999999999999999999", kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {"007", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt64(c.text), c.value) << c.text;
}

// Stricter than parseInt64 about what follows the digits: "12a" fails here, though white space may
// stand on either side. Range is not checked, so twenty nines pass.
TEST(NumberFormatTest, PureIntegerScanner) {
    struct Case {
        const char* text;
        bool pure;
    } cases[] = {
        {"123", true},  {"  123", true},  {"-5", true},   {"+5", true},
        {"123 ", true}, {"\n12\n", true}, {"007", true},  {"99999999999999999999", true},
        {"12a", false}, {"1.5", false},   {"", false},    {"   ", false},
        {"-", false},   {"a12", false},   {"1 2", false}, {"１２", false},  // full-width digits
    };
    for (const auto& c : cases) EXPECT_EQ(isPureInteger(c.text), c.pure) << c.text;
}

}  // namespace
