/*
 * Measures, cuts, compares, transforms and searches UTF-8 text, with ICU doing the Unicode work.
 * Range, case and regex functions convert the input to an ICU UTF-16 string and work in its code
 * units, while offset mapping and trimming step through the UTF-8 one code point at a time.
 * Cluster functions share one callback-driven walk over a per-thread break iterator, so a callback
 * must not start another walk. Normalisation and pinyin return the text unchanged when ICU fails,
 * whereas compiling a regex and replacing its matches return an error.
 */
#include "foundation/Text.h"

#include <algorithm>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "foundation/detail/IcuText.h"
#include "log/Log.h"

namespace fnd::text {
namespace {

using detail::fromUnicode;
using detail::toUnicode;

// Decodes one code point at `i`, reading an ill-formed sequence as U+FFFD.
char32_t nextCodePoint(std::string_view s, int32_t& i) {
    UChar32 c;
    // U8_NEXT reads at i without checking that it lies inside the text, so callers must ensure i <
    // s.size(). It moves i forward even over ill-formed bytes, which is what lets the callers'
    // loops end.
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Mirror of nextCodePoint: moves i back to the start of the code point that ends there. i must be
// greater than 0 on entry.
char32_t previousCodePoint(std::string_view s, int32_t& i) {
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, i, c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// The part of a UTF-16 range that lies inside [0, length].
std::pair<int32_t, int32_t> clampRange(Range r, int32_t length) {
    // A range that is not found, or starts at or past the end, collapses to an empty span at the
    // end. substring then gives an empty text, and replacing appends.
    if (!r.found() || r.location >= length) return {length, length};
    const std::int64_t len = std::max<std::int64_t>(0, r.length);
    // location < length here, so the sum only overflows for absurd lengths.
    const std::int64_t rawEnd = len > length - r.location ? length : r.location + len;
    // The end was computed from the unclamped location, so units before the text use up part of
    // the length: {-2, 5} on a text of 10 units gives rawEnd 3 and the span [0, 3), not [0, 5).
    const std::int64_t start = std::max<std::int64_t>(0, r.location);
    const std::int64_t end = std::clamp<std::int64_t>(rawEnd, start, length);
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}

// One character break iterator per thread: creating one loads rule data,
// and an instance must not be shared between threads.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // The initialiser runs once per thread, so a failure is remembered as well: later calls on
        // that thread get null without another attempt or log line.
        if (U_FAILURE(status)) {
            VLOG_ERROR("grapheme break iterator unavailable: {}", u_errorName(status));
            it.reset();
        }
        return it;
    }();
    return iterator.get();
}

// Calls `onBoundary(byteOffset)` for each cluster end until it returns false.
template <typename F>
void forEachGraphemeEnd(std::string_view utf8, F&& onBoundary) {
    if (utf8.empty()) return;
    icu::BreakIterator* it = characterIterator();
    if (it == nullptr) {
        // Without break rules, code points are the best we have.
        int32_t i = 0;
        while (i < static_cast<int32_t>(utf8.size())) {
            nextCodePoint(utf8, i);
            if (!onBoundary(static_cast<std::size_t>(i))) return;
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The UText reads the caller's bytes in place and indexes them by byte, so the iterator's
    // boundaries are byte offsets that callers can use directly to cut the UTF-8 view.
    UText* ut = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return;
    it->setText(ut, status);
    if (U_SUCCESS(status)) {
        // first() rests on offset 0, which is not reported. next() then yields the cluster ends,
        // the last being the text's size: "ab" reports 1, then 2.
        it->first();
        for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
            if (!onBoundary(static_cast<std::size_t>(b))) break;
        }
    }
    // Detach the iterator from the UText before closing it.
    static const char16_t kEmpty[1] = {0};
    // A fresh status is needed because ICU functions do nothing when handed a failing one, and the
    // earlier setText may have failed. The iterator outlives this call and goes on referring to
    // kEmpty, hence the static storage.
    UErrorCode resetStatus = U_ZERO_ERROR;
    UText* empty = utext_openUChars(nullptr, kEmpty, 0, &resetStatus);
    it->setText(empty, resetStatus);
    utext_close(empty);
    utext_close(ut);
}

// Takes ICU's instance getter as a parameter so that nfd and nfc share one error path, which
// returns a copy of the input. ICU owns the Normalizer2 it hands out, so it must not be deleted
// here.
std::string normalize(std::string_view utf8, const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = instance(status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(utf8.size()));
    n->normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink, nullptr,
                     status);
    if (U_FAILURE(status)) return std::string(utf8);
    return out;
}

bool isBoundaryAt(std::string_view utf8, std::size_t offset) {
    if (offset == 0 || offset >= utf8.size()) return true;
    bool boundary = false;
    forEachGraphemeEnd(utf8, [&](std::size_t b) {
        // The first cluster end at or past the offset settles the answer, and only an exact hit
        // counts. For "\r\n", a single cluster, offset 1 meets the end 2 first and is no boundary.
        if (b >= offset) {
            boundary = b == offset;
            return false;
        }
        return true;
    });
    return boundary;
}

icu::Locale localeFor(std::string_view id) {
    if (id.empty()) return icu::Locale::getRoot();
    return icu::Locale(std::string(id).c_str());
}

bool isTurkic(std::string_view locale) {
    // Parsing through icu::Locale reduces an id such as "tr_TR" to its language, so a region or
    // script in the id does not matter.
    const std::string language(icu::Locale(std::string(locale).c_str()).getLanguage());
    return language == "tr" || language == "az";
}

// Scans inwards from both ends, moving start or end only after a whole code point has passed the
// predicate, so a cut never splits a sequence. The back scan stops at start, so a text made up of
// trimmed characters gives an empty result. For " a " the scans leave start 1 and end 2.
template <typename Pred>
std::string trimming(std::string_view utf8, Pred&& trimmed) {
    int32_t start = 0;
    const int32_t size = static_cast<int32_t>(utf8.size());
    while (start < size) {
        int32_t next = start;
        if (!trimmed(nextCodePoint(utf8, next))) break;
        start = next;
    }
    int32_t end = size;
    while (end > start) {
        int32_t prev = end;
        if (!trimmed(previousCodePoint(utf8, prev))) break;
        end = prev;
    }
    return std::string(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

}  // namespace

// --- UTF-8 / UTF-16 ---------------------------------------------------------

std::u16string toUtf16(std::string_view utf8) {
    const icu::UnicodeString u = toUnicode(utf8);
    return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    return fromUnicode(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::int64_t utf16Length(std::string_view utf8) {
    // Adds 1 for a code point up to U+FFFF and 2 for one above it, without building the UTF-16
    // text: "a" followed by U+1F600 gives 3.
    std::int64_t units = 0;
    int32_t i = 0;
    while (i < static_cast<int32_t>(utf8.size())) units += U16_LENGTH(nextCodePoint(utf8, i));
    return units;
}

std::string substring(std::string_view utf8, Range range) {
    const icu::UnicodeString u = toUnicode(utf8);
    const auto [start, end] = clampRange(range, u.length());
    return fromUnicode(icu::UnicodeString(u, start, end - start));
}

std::string substringFrom(std::string_view utf8, std::int64_t utf16Location) {
    // kNotFound - 1 stands for "to the end". clampRange compares the length with what remains
    // before adding it to the location, so this huge value cannot overflow the sum.
    return substring(utf8, Range{std::max<std::int64_t>(0, utf16Location), kNotFound - 1});
}

std::string substringTo(std::string_view utf8, std::int64_t utf16Location) {
    // A negative location becomes a negative length, which clampRange raises to 0, so the result
    // is empty.
    return substring(utf8, Range{0, utf16Location});
}

std::string replacing(std::string_view utf8, Range range, std::string_view replacement) {
    icu::UnicodeString u = toUnicode(utf8);
    const auto [start, end] = clampRange(range, u.length());
    // An empty span makes this an insertion at start. The replacement is converted separately, so
    // its length has no bearing on the clamping.
    u.replace(start, end - start, toUnicode(replacement));
    return fromUnicode(u);
}

std::size_t utf8OffsetFromUtf16(std::string_view utf8, std::int64_t utf16Offset) {
    std::int64_t units = 0;
    int32_t i = 0;
    const int32_t size = static_cast<int32_t>(utf8.size());
    while (i < size) {
        int32_t next = i;
        const auto n = U16_LENGTH(nextCodePoint(utf8, next));
        // The test comes before i advances, so an offset inside a surrogate pair stops in front of
        // it. For U+1F600, offset 1 gives 0 + 2 > 1 and byte 0, while offset 2 gives byte 4. A
        // negative offset stops at once and gives 0.
        if (units + n > utf16Offset) break;
        units += n;
        i = next;
    }
    return static_cast<std::size_t>(i);
}

std::int64_t utf16OffsetFromUtf8(std::string_view utf8, std::size_t byteOffset) {
    const int32_t limit = static_cast<int32_t>(std::min(byteOffset, utf8.size()));
    std::int64_t units = 0;
    int32_t i = 0;
    while (i < limit) {
        // Decoding sees the whole text rather than just the bytes up to limit, so a sequence that
        // straddles limit is read in full and carries i past it. With a two-byte "é" and
        // byteOffset 1, i becomes 2 and the result stays 0.
        const char32_t c = nextCodePoint(utf8, i);
        if (i > limit) break;  // the offset falls inside this sequence
        units += U16_LENGTH(c);
    }
    return units;
}

// --- Grapheme clusters ------------------------------------------------------

std::int64_t graphemeCount(std::string_view utf8) {
    std::int64_t count = 0;
    forEachGraphemeEnd(utf8, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string graphemePrefix(std::string_view utf8, std::int64_t n) {
    if (n <= 0) return {};
    // Starts at the full size and changes only when the nth cluster end arrives, so a shorter text
    // comes back whole. For "abc" and n = 2 the ends 1 and 2 are seen, cut becomes 2 and the walk
    // stops.
    std::size_t cut = utf8.size();
    std::int64_t seen = 0;
    forEachGraphemeEnd(utf8, [&](std::size_t b) {
        if (++seen < n) return true;
        cut = b;
        return false;
    });
    return std::string(utf8.substr(0, cut));
}

std::vector<std::string> graphemes(std::string_view utf8) {
    std::vector<std::string> out;
    std::size_t start = 0;
    forEachGraphemeEnd(utf8, [&](std::size_t b) {
        out.emplace_back(utf8.substr(start, b - start));
        start = b;
        return true;
    });
    return out;
}

// --- Normalisation and comparison -------------------------------------------

std::string nfd(std::string_view utf8) {
    return normalize(utf8, &icu::Normalizer2::getNFDInstance);
}
std::string nfc(std::string_view utf8) {
    return normalize(utf8, &icu::Normalizer2::getNFCInstance);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes skip the cost of normalising. Otherwise both sides are decomposed, since
    // canonically equivalent texts share one NFD form.
    return a == b || nfd(a) == nfd(b);
}

bool canonicalHasPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    const std::string t = nfd(text);
    const std::string p = nfd(prefix);
    if (t.size() < p.size() || t.compare(0, p.size(), p) != 0) return false;
    // Once decomposed, "é" is "e" plus U+0301 and does begin with the byte of "e". The boundary
    // check rejects that match, because offset 1 lies inside the three-byte cluster. It must look
    // at t, as p.size() is an offset into the decomposed text.
    return isBoundaryAt(t, p.size());
}

// --- Case -------------------------------------------------------------------

std::string foldCase(std::string_view utf8, std::string_view locale) {
    icu::UnicodeString u = toUnicode(utf8);
    // ICU's foldCase takes an option instead of a locale. The Turkic option folds "I" to dotless
    // "ı" and "İ" to "i", where the default folds "I" to "i".
    u.foldCase(isTurkic(locale) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    return fromUnicode(u);
}

std::string lowercase(std::string_view utf8, std::string_view locale) {
    icu::UnicodeString u = toUnicode(utf8);
    u.toLower(localeFor(locale));
    return fromUnicode(u);
}

std::string uppercase(std::string_view utf8, std::string_view locale) {
    icu::UnicodeString u = toUnicode(utf8);
    u.toUpper(localeFor(locale));
    return fromUnicode(u);
}

// --- Trimming ---------------------------------------------------------------

bool isWhitespace(char32_t c) {
    // Tab needs its own test because Unicode classes it as a control character, not a space
    // separator.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    // These are listed by value because their categories are control, line separator and paragraph
    // separator, which the space separator test does not cover. The range also takes in vertical
    // tab and form feed.
    return isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trimmingWhitespace(std::string_view utf8) {
    return trimming(utf8, isWhitespace);
}
std::string trimmingWhitespaceAndNewlines(std::string_view utf8) {
    return trimming(utf8, isWhitespaceOrNewline);
}

// --- Regular expressions ----------------------------------------------------

// RegexPattern is immutable once compiled and may be used from any thread;
// each search makes its own matcher.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Result<Regex> Regex::compile(std::string_view pattern, RegexOptions options) {
    uint32_t flags = 0;
    if (hasOption(options, RegexOptions::CaseInsensitive)) flags |= UREGEX_CASE_INSENSITIVE;
    if (hasOption(options, RegexOptions::DotMatchesLineSeparators)) flags |= UREGEX_DOTALL;
    if (hasOption(options, RegexOptions::AnchorsMatchLines)) flags |= UREGEX_MULTILINE;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        Error e =
            makeError("regex", status, std::string("invalid regular expression: ") + u_errorName(status));
        e.userInfo = {{"pattern", std::string(pattern)}, {"offset", parseError.offset}};
        return e;
    }
    auto c = std::make_shared<Compiled>();
    c->pattern = std::move(compiled);
    return Regex(std::string(pattern), std::move(c));
}

std::int64_t Regex::groupCount() const {
    UErrorCode status = U_ZERO_ERROR;
    // The count is read from a throwaway matcher that has no input text. If ICU cannot create one,
    // the status check keeps the null pointer from being used and the answer is 0.
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) ? m->groupCount() : 0;
}

namespace {
// Reads the matcher's current match, so a successful find() must come directly before the call.
// Offsets are in UTF-16 units because the matcher's input is a UnicodeString.
RegexMatch matchAt(icu::RegexMatcher& m) {
    UErrorCode status = U_ZERO_ERROR;
    RegexMatch match;
    const int32_t start = m.start(status);
    match.range = Range{start, m.end(status) - start};
    const int32_t groups = m.groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups));
    for (int32_t g = 1; g <= groups; ++g) {
        const int32_t gs = m.start(g, status);
        // ICU gives -1 as the start of a group that took no part. Pushing a default Range keeps
        // groups[g - 1] in step with group g: (a)|(b) on "b" gives a not-found range, then {0, 1}.
        if (gs < 0) {
            match.groups.push_back(Range{});
        } else {
            match.groups.push_back(Range{gs, m.end(g, status) - gs});
        }
    }
    return match;
}
}  // namespace

std::vector<RegexMatch> Regex::matches(std::string_view text) const {
    std::vector<RegexMatch> out;
    // The matcher refers to this string without copying it, so the string must be a named local
    // declared before the matcher and outlive it. The other search methods follow the same order.
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return out;
    while (m->find(status) && U_SUCCESS(status)) out.push_back(matchAt(*m));
    // find() resumes after the previous match and steps past an empty one, so the loop comes to an
    // end. An error midway ends it too, and the matches collected so far are returned.
    return out;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    // An ICU error and a plain absence of matches both come back as nullopt. matchAt runs only
    // after a successful find().
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
    return matchAt(*m);
}

std::int64_t Regex::numberOfMatches(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return 0;
    // Counts with the same loop as matches() but reads no ranges or groups, so nothing is
    // allocated per match.
    std::int64_t n = 0;
    while (m->find(status) && U_SUCCESS(status)) ++n;
    return n;
}

bool Regex::matchesWhole(std::string_view text) const {
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // matches() must consume the whole input, and backtracks to do so: a|ab succeeds on "ab",
    // although firstMatch would stop at "a".
    const bool whole = m->matches(status);
    return U_SUCCESS(status) && whole;
}

Result<std::string> Regex::replacingMatches(std::string_view text,
                                            std::string_view replacementTemplate) const {
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return makeError("regex", status, u_errorName(status));
    const icu::UnicodeString out = m->replaceAll(toUnicode(replacementTemplate), status);
    if (U_FAILURE(status)) {
        return makeError("regex", status,
                         std::string("invalid replacement template: ") + u_errorName(status));
    }
    return fromUnicode(out);
}

// --- Transliteration --------------------------------------------------------

std::string pinyin(std::string_view utf8) {
    // Building the transliterator reads large rule tables, so one instance
    // serves the process; transliterate() is not safe to call concurrently.
    static std::mutex mutex;
    static std::unique_ptr<icu::Transliterator> hanLatin;
    static bool tried = false;
    std::lock_guard lock(mutex);
    // The flag records the attempt, not its success, so a failed creation is neither repeated nor
    // logged again. Each later call then returns its input unchanged.
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            VLOG_ERROR("Han-Latin transliterator unavailable: {}", u_errorName(status));
            hanLatin.reset();
        }
    }
    if (!hanLatin) return std::string(utf8);
    icu::UnicodeString u = toUnicode(utf8);
    hanLatin->transliterate(u);
    return fromUnicode(u);
}

std::string removingToneMarks(std::string_view utf8) {
    // Decomposing first turns "ā" into "a" plus U+0304, so the mark becomes a code point of its
    // own that the loop can drop.
    const std::string decomposed = nfd(utf8);
    std::string kept;
    kept.reserve(decomposed.size());
    int32_t i = 0;
    while (i < static_cast<int32_t>(decomposed.size())) {
        const int32_t start = i;
        const char32_t c = nextCodePoint(decomposed, i);
        // Variation selectors are non-spacing marks too, but they choose
        // emoji or text style and are no diacritics.
        const bool variationSelector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
        if (u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK && !variationSelector) continue;
        kept.append(decomposed, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    // Recomposing restores what the decomposition split but the loop kept, such as Hangul
    // syllables, which NFD breaks into separate letters.
    return nfc(kept);
}

// --- Emoji ------------------------------------------------------------------

namespace {
constexpr char32_t kZwj = 0x200D;
constexpr char32_t kEmojiStyle = 0xFE0F;
constexpr char32_t kKeycap = 0x20E3;

bool has(char32_t c, UProperty p) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), p) != 0;
}
// Tag characters follow a black flag to spell a region, as in the flag of Scotland. U+E007F ends
// such a sequence.
bool isTag(char32_t c) {
    return c >= 0xE0020 && c <= 0xE007F;
}

// One ZWJ-separated element of a sequence that ICU's RGI set does not know,
// such as an emoji newer than ICU's data.
bool isEmojiElement(const std::u32string& e, bool inZwjSequence) {
    // An empty element comes from a joiner at the start or end of the text, or from two in a row.
    if (e.empty()) return false;
    const char32_t base = e[0];
    if (has(base, UCHAR_REGIONAL_INDICATOR)) {
        // A flag is exactly two regional indicators and cannot be joined to other elements, so a
        // lone indicator fails.
        return !inZwjSequence && e.size() == 2 && has(e[1], UCHAR_REGIONAL_INDICATOR);
    }
    if ((base >= U'0' && base <= U'9') || base == U'#' || base == U'*') {
        // Requires the full keycap form: "1" U+FE0F U+20E3 passes, while "1" alone has size 1 and
        // fails.
        return e.size() == 3 && e[1] == kEmojiStyle && e[2] == kKeycap;
    }
    if (!has(base, UCHAR_EXTENDED_PICTOGRAPHIC) && !has(base, UCHAR_EMOJI_PRESENTATION)) return false;
    // A pictographic base is not enough; something must also call for emoji style. That can be its
    // default presentation, a joined sequence, a code point ICU does not know as assigned, or a
    // U+FE0F or skin tone found in the loop below. "©" alone has none of these and ends false.
    bool emojiStyle = has(base, UCHAR_EMOJI_PRESENTATION) || inZwjSequence ||
                      u_charType(static_cast<UChar32>(base)) == U_UNASSIGNED;
    for (std::size_t k = 1; k < e.size(); ++k) {
        const char32_t c = e[k];
        if (c == kEmojiStyle || has(c, UCHAR_EMOJI_MODIFIER)) {
            emojiStyle = true;
        } else if (!isTag(c)) {
            return false;
        }
    }
    return emojiStyle;
}
}  // namespace

bool isEmoji(std::string_view utf8) {
    if (utf8.empty()) return false;
    const icu::UnicodeString u = toUnicode(utf8);
    // Sequences in ICU's set are answered here. The structural check below sees only the rest, and
    // needs a single cluster so that two emoji side by side do not pass.
    if (u_stringHasBinaryProperty(u.getBuffer(), u.length(), UCHAR_RGI_EMOJI)) return true;
    if (graphemeCount(utf8) != 1) return false;
    // Starts with one element so that back() is valid from the first code point; each joiner then
    // opens another. A text without joiners stays a single element and is judged by the stricter
    // non-joined rules.
    std::vector<std::u32string> elements(1);
    int32_t i = 0;
    while (i < static_cast<int32_t>(utf8.size())) {
        const char32_t c = nextCodePoint(utf8, i);
        if (c == kZwj) {
            elements.emplace_back();
        } else {
            elements.back().push_back(c);
        }
    }
    const bool zwj = elements.size() > 1;
    return std::all_of(elements.begin(), elements.end(),
                       [&](const std::u32string& e) { return isEmojiElement(e, zwj); });
}

bool containsEmoji(std::string_view utf8) {
    // Every emoji has a code point beyond ASCII (the keycap mark at least).
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        return false;
    }
    // Clusters are collected first: isEmoji uses the same per-thread iterator.
    const std::vector<std::string> clusters = graphemes(utf8);
    // Whole clusters are tested because a code point alone can mislead: a digit counts when keycap
    // marks follow it in its cluster, but not by itself.
    return std::any_of(clusters.begin(), clusters.end(), [](const std::string& c) { return isEmoji(c); });
}

}  // namespace fnd::text
