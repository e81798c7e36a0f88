// Number texts with the exact C-format behaviour the application shows and
// reads ("%0.f", "%.2f", "%.1f万", "%02d:%02d", integer parsing). Pure
// functions, independent of the process locale; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fnd::num {

// Fixed notation with `decimals` places, rounded to nearest with exact halves
// to the even neighbour, as printf's "%.Nf" does. A result that rounds to
// zero is written without a minus sign ("0", not "-0"). NaN and infinities
// give "nan", "inf", "-inf".
std::string formatFixed(double value, int decimals);
// "%0.f": 2.5 -> "2", 3.5 -> "4", 1767225600.4 -> "1767225600".
std::string formatRounded(double value);
// "%.2f".
std::string formatTwoDecimals(double value);
// "%.1f万" of value / 10000: 15000 -> "1.5万", 99999 -> "10.0万".
std::string formatTenThousands(double value);
// "%02d:%02d" of whole minutes and the remaining whole seconds, both
// truncated toward zero; minutes are not wrapped into hours (6000 -> "100:00").
// Negative or NaN durations show "00:00".
std::string formatMinutesSeconds(double seconds);

// Reads a signed decimal integer the way a text's integer value is read:
// leading white space and newlines skipped, an optional sign, then digits up
// to the first other character. No digits gives 0; overflow saturates at the
// int64 limits.
std::int64_t parseInt64(std::string_view text);

// True when the text, after leading white space and newlines, is an optional
// sign and at least one digit, followed by nothing but white space and
// newlines (a scanner's integer scan that ends at the end).
bool isPureInteger(std::string_view text);

}  // namespace fnd::num
