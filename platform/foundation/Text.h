// Text helpers over UTF-8 std::string, counted in the units the application
// needs: UTF-16 code units for ranges and lengths, extended grapheme clusters
// for the characters a member sees. Backed by ICU.
// Every function is pure and safe to call from any thread; a Regex may be
// shared between threads. Invalid UTF-8 is read as U+FFFD, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Result.h"

namespace fnd::text {

// "No such place": the location of a range that was not found.
inline constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

// A span of UTF-16 code units.
struct Range {
    std::int64_t location = kNotFound;
    std::int64_t length = 0;

    constexpr bool found() const { return location != kNotFound; }
    constexpr std::int64_t end() const { return location + length; }
    constexpr bool operator==(const Range&) const = default;
};

// --- UTF-8 / UTF-16 ---------------------------------------------------------

std::u16string toUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string toUtf8(std::u16string_view utf16);
std::int64_t utf16Length(std::string_view utf8);

// The text of a UTF-16 range. The range is clamped to the text; a half of a
// surrogate pair cut off by the range becomes U+FFFD.
std::string substring(std::string_view utf8, Range range);
std::string substringFrom(std::string_view utf8, std::int64_t utf16Location);
std::string substringTo(std::string_view utf8, std::int64_t utf16Location);
// The text with a UTF-16 range replaced (clamped like substring).
std::string replacing(std::string_view utf8, Range range, std::string_view replacement);

// Offsets are clamped to the text. A UTF-16 offset inside a surrogate pair
// maps to the start of that character; a byte offset inside a UTF-8 sequence
// maps to the start of that sequence.
std::size_t utf8OffsetFromUtf16(std::string_view utf8, std::int64_t utf16Offset);
std::int64_t utf16OffsetFromUtf8(std::string_view utf8, std::size_t byteOffset);

// --- Grapheme clusters ------------------------------------------------------

// Characters as a member sees them (Unicode extended grapheme clusters):
// a Chinese character, an emoji ZWJ sequence, a flag, an emoji with its skin
// tone and a letter with its combining marks each count one.
std::int64_t graphemeCount(std::string_view utf8);
// The first n characters (all of the text when it has fewer; "" for n <= 0).
std::string graphemePrefix(std::string_view utf8, std::int64_t n);
// The texts of the clusters, in order.
std::vector<std::string> graphemes(std::string_view utf8);

// --- Normalisation and comparison -------------------------------------------

std::string nfd(std::string_view utf8);
std::string nfc(std::string_view utf8);
// Equal as Unicode text: canonically equivalent texts (precomposed and
// decomposed "é") are equal.
bool canonicallyEqual(std::string_view a, std::string_view b);
// True when the text starts with a canonically equivalent prefix that ends on
// a character boundary: "e" is not a prefix of "é" in either form.
bool canonicalHasPrefix(std::string_view text, std::string_view prefix);

// --- Case -------------------------------------------------------------------

// Case folding for case-insensitive comparison. `locale` is an ICU locale id
// ("" for the root locale); Turkish and Azeri fold dotted and dotless i their way.
std::string foldCase(std::string_view utf8, std::string_view locale = "");
std::string lowercase(std::string_view utf8, std::string_view locale = "");
std::string uppercase(std::string_view utf8, std::string_view locale = "");

// --- Trimming ---------------------------------------------------------------

// White space: the space separators (Zs) and tab.
bool isWhitespace(char32_t c);
// White space plus the line breaks U+000A..U+000D, U+0085, U+2028, U+2029.
bool isWhitespaceOrNewline(char32_t c);
std::string trimmingWhitespace(std::string_view utf8);
std::string trimmingWhitespaceAndNewlines(std::string_view utf8);

// --- Regular expressions ----------------------------------------------------

enum class RegexOptions : unsigned {
    None = 0,
    CaseInsensitive = 1u << 0,
    // "." also matches line breaks.
    DotMatchesLineSeparators = 1u << 1,
    // "^" and "$" match at every line.
    AnchorsMatchLines = 1u << 2,
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(RegexOptions set, RegexOptions o) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(o)) != 0;
}

struct RegexMatch {
    Range range;
    // One per capture group, group 1 first; a group that took no part in
    // the match has a range that is not found().
    std::vector<Range> groups;
};

// An ICU regular expression compiled once. Copies share the compiled pattern.
class Regex {
public:
    // A pattern ICU cannot compile gives an error in domain "regex" with the
    // ICU error code and the offset of the fault in userInfo["offset"].
    [[nodiscard]] static Result<Regex> compile(std::string_view pattern,
                                               RegexOptions options = RegexOptions::None);

    const std::string& pattern() const { return pattern_; }
    std::int64_t groupCount() const;

    // Every non-overlapping match, from the front.
    std::vector<RegexMatch> matches(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::int64_t numberOfMatches(std::string_view text) const;
    bool matchesAny(std::string_view text) const { return firstMatch(text).has_value(); }
    // True when the whole text matches.
    bool matchesWhole(std::string_view text) const;
    // Every match replaced by `replacementTemplate`, in which $0..$n name the
    // groups and a backslash quotes the next character. A template naming a
    // group the pattern lacks is an error.
    [[nodiscard]] Result<std::string> replacingMatches(std::string_view text,
                                                       std::string_view replacementTemplate) const;

private:
    struct Compiled;
    Regex(std::string pattern, std::shared_ptr<const Compiled> compiled)
        : pattern_(std::move(pattern)), compiled_(std::move(compiled)) {}

    std::string pattern_;
    std::shared_ptr<const Compiled> compiled_;
};

// --- Transliteration --------------------------------------------------------

// Han characters to Latin letters with tone marks, syllables separated by
// spaces: "张三" -> "zhāng sān". Other characters pass through.
std::string pinyin(std::string_view utf8);
// Removes combining marks after canonical decomposition, then recomposes:
// "zhāng sān" -> "zhang san", "é" -> "e".
std::string removingToneMarks(std::string_view utf8);

// --- Emoji ------------------------------------------------------------------

// True when the whole text is one emoji: a single emoji character in emoji
// presentation, a keycap, a flag, a skin-toned emoji or a ZWJ sequence.
// Digits, "#" and text-style symbols such as "©" without U+FE0F are not emoji.
bool isEmoji(std::string_view utf8);
// True when any character (grapheme cluster) of the text is an emoji.
bool containsEmoji(std::string_view utf8);

}  // namespace fnd::text
