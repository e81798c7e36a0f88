/*
 * Reads JSON text into nlohmann trees, pulls typed values out of them and writes them back as
 * text. Input is screened for emptiness and nesting depth before nlohmann sees it, and exceptions
 * thrown while parsing are turned into error values. The lenient accessors switch on the stored
 * type and hand texts to the coercion functions, while the optional ones accept only the exact
 * kind. Keyed overloads first look the member up and then reuse the single-value overload. The
 * only shared state is a few function-local statics that are not changed once built.
 */
#include "json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace json {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// One array built on first use and kept until exit, so accessors can return a reference to it
// without tying its lifetime to any caller's value.
const Value& emptyArray() {
    static const Value v = Value::array();
    return v;
}

const Value& emptyObject() {
    static const Value v = Value::object();
    return v;
}

// The offset travels in userInfo under "offset". Errors not tied to a position in the text pass 0.
fnd::Error parseError(std::string message, std::size_t offset) {
    fnd::Error e = fnd::makeError(kErrorDomain, kErrorCodeInvalid, std::move(message));
    e.userInfo = {{"offset", offset}};
    return e;
}

// Nesting depth outside of texts; nlohmann's parser itself is not recursive,
// but dumping, copying and masking a tree are.
bool nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the text and
                // brackets after it are still ignored.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // A stray closer at depth 0 must not decrement: the unsigned counter would wrap to
                // a huge value and the next opener would bring it back to 0.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

// Length of the white space (ASCII and the Unicode space separators, in UTF-8)
// at text[pos], or 0.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
    // Reads as 0 past the end, so a multi-byte sequence cut off by the end of the text matches
    // nothing and needs no separate bounds checks.
    const auto byte = [&](std::size_t i) -> unsigned {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
    };
    const unsigned b0 = byte(0);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    if (b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (b0 == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;  // U+1680
    if (b0 == 0xE2 && byte(1) == 0x80) {
        const unsigned b2 = byte(2);
        // U+2000 to U+200A, then U+2028, U+2029 and U+202F.
        if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;
    }
    if (b0 == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Advances by whole sequences, never into the middle of one, and returns text.size() when
// everything is white space.
std::size_t skipSpace(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t n = spaceAt(text, pos);
        if (n == 0) break;
        pos += n;
    }
    return pos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Converting an out-of-range double to an integer is undefined behaviour, so every such case is
// answered before the cast. NaN has to go first because it fails both range comparisons and would
// reach the cast.
std::int64_t saturatingInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (d >= 9223372036854775808.0) return kInt64Max;
    // -2^63 is itself representable, so including it in the comparison still gives the exact
    // result.
    if (d <= -9223372036854775808.0) return kInt64Min;
    return static_cast<std::int64_t>(d);
}

// Created once and kept for the whole process. Passing it to strtod_l leaves the process locale
// untouched, which other threads may be using.
locale_t cLocale() {
    static const locale_t loc = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Compares the whole key, so "AUTH" matches "Auth" but "author" does not. Folding covers ASCII
// letters only and does not depend on the locale.
bool keyIsMasked(const std::string& key) {
    for (const char* masked : kMaskedKeys) {
        const std::string_view m(masked);
        if (m.size() != key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < m.size() && same; ++i) {
            const auto lower = [](char c) {
                return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            };
            same = lower(m[i]) == lower(key[i]);
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

fnd::Result<Value> parse(std::string_view text, ParseOptions options) {
    // The wider white space set only decides whether the text is blank. The parser itself skips
    // just space, tab, CR and LF, so a no-break space before a value is still a syntax error.
    if (skipSpace(text) == text.size()) return parseError("No value.", 0);
    if (nestsDeeperThan(text, kMaxDepth)) {
        return parseError("Too deeply nested (more than " + std::to_string(kMaxDepth) + " levels).", 0);
    }
    Value value;
    try {
        value = Value::parse(text.begin(), text.end());
    } catch (const Value::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string message = e.what();
        if (const auto end = message.find("] ");
            message.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
            message.erase(0, end + 2);
        }
        // nlohmann counts bytes from 1, so this offset is one-based.
        return parseError(std::move(message), e.byte);
    } catch (const std::exception& e) {
        // Catches what is not a parse_error, such as the out_of_range raised for a number like
        // 1e999. The library's prefix stays in these messages.
        return parseError(e.what(), 0);
    }
    // Checked after parsing, so a malformed fragment reports its syntax error rather than this
    // one.
    if (!hasOption(options, ParseOptions::AllowFragments) && !value.is_object() && !value.is_array()) {
        return parseError(
            "JSON text did not start with array or object and option to allow fragments not set.", 0);
    }
    return value;
}

std::string dump(const Value& value, int indent) {
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

// ---- Text coercions ---------------------------------------------------------

std::int64_t integerValue(std::string_view text) {
    std::size_t pos = skipSpace(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate toward the sign so that INT64_MIN itself is reachable.
    std::int64_t result = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        const int digit = text[pos] - '0';
        if (negative) {
            // Tests before multiplying, so the arithmetic cannot overflow. At -922337203685477580
            // a next digit of 8 gives exactly the minimum, while 9 makes the bound
            // -922337203685477579 and saturates.
            if (result < (kInt64Min + digit) / 10) return kInt64Min;
            result = result * 10 - digit;
        } else {
            if (result > (kInt64Max - digit) / 10) return kInt64Max;
            result = result * 10 + digit;
        }
    }
    return result;
}

// Scans the longest decimal prefix by hand and converts only that. Digits on both sides of the
// point count together, so ".5" and "5." are numbers, but "." and "-" give 0.
double doubleValue(std::string_view text) {
    const std::size_t begin = skipSpace(text);
    std::size_t pos = begin;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
    }
    if (digits == 0) return 0.0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        // The exponent is taken only when a digit follows it; otherwise pos stays before the 'e',
        // and "2e+x" reads as 2.
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) ++e;
            pos = e;
        }
    }
    // Only the scanned decimal prefix reaches strtod, so hex, "inf" and "nan"
    // are never read; the C locale keeps '.' the decimal point.
    const std::string prefix(text.substr(begin, pos - begin));
    return ::strtod_l(prefix.c_str(), nullptr, cLocale());
}

// Only the first character after the sign and zeros decides. "007" stops at 7 and is true; "0.5"
// stops at the point and is false, although getBool on the number 0.5 is true.
bool boolValue(std::string_view text) {
    std::size_t pos = skipSpace(text);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && text[pos] == '0') ++pos;
    if (pos >= text.size()) return false;
    const char c = text[pos];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// The shortest form may be scientific: 100000.0 gives "1e+05". It takes at most 24 characters, so
// the buffer has ample room.
std::string formatDouble(double value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// ---- Non-optional accessors -------------------------------------------------

std::string getString(const Value& value) {
    switch (value.type()) {
        case Value::value_t::string:
            return value.get_ref<const Value::string_t&>();
        case Value::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Value::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Value::value_t::number_float:
            return formatDouble(value.get<double>());
        case Value::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        default:
            return {};
    }
}

std::int64_t getInt64(const Value& value) {
    switch (value.type()) {
        case Value::value_t::number_integer:
            return value.get<std::int64_t>();
        // nlohmann stores non-negative integers it parses as unsigned, so ordinary positive
        // numbers come this way. 18446744073709551615 becomes the int64 maximum.
        case Value::value_t::number_unsigned: {
            const auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(kInt64Max) ? kInt64Max : static_cast<std::int64_t>(u);
        }
        case Value::value_t::number_float:
            return saturatingInt64(value.get<double>());
        case Value::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Value::value_t::string:
            // Reads an integer prefix only, so the text "1e3" gives 1 while the number 1e3 gives
            // 1000.
            return integerValue(value.get_ref<const Value::string_t&>());
        default:
            return 0;
    }
}

double getDouble(const Value& value) {
    switch (value.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
            return value.get<double>();
        case Value::value_t::boolean:
            return value.get<bool>() ? 1.0 : 0.0;
        case Value::value_t::string:
            return doubleValue(value.get_ref<const Value::string_t&>());
        default:
            return 0.0;
    }
}

bool getBool(const Value& value) {
    switch (value.type()) {
        case Value::value_t::boolean:
            return value.get<bool>();
        case Value::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Value::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Value::value_t::number_float: {
            const double d = value.get<double>();
            // NaN compares unequal to 0 and would count as true without the second test.
            return d != 0.0 && !std::isnan(d);
        }
        case Value::value_t::string:
            return boolValue(value.get_ref<const Value::string_t&>());
        default:
            return false;
    }
}

const Value& getArray(const Value& value) {
    return value.is_array() ? value : emptyArray();
}
const Value& getObject(const Value& value) {
    return value.is_object() ? value : emptyObject();
}

// The kind is checked first because get_ref throws on a mismatch. The pointer refers into the tree
// and dangles once that member is erased or the tree destroyed.
const Value* member(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& members = object.get_ref<const Value::object_t&>();
    // The object's comparator is transparent: no key is copied to look one up.
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

namespace {
// Stands in a shared null for a missing member, so the single-value accessors fall to their
// default result. A missing key and an explicit null therefore look the same to callers.
const Value& memberOrNull(const Value& object, std::string_view key) {
    static const Value null;
    const Value* m = member(object, key);
    return m ? *m : null;
}
}  // namespace

std::string getString(const Value& object, std::string_view key) {
    return getString(memberOrNull(object, key));
}
std::int64_t getInt64(const Value& object, std::string_view key) {
    return getInt64(memberOrNull(object, key));
}
double getDouble(const Value& object, std::string_view key) {
    return getDouble(memberOrNull(object, key));
}
bool getBool(const Value& object, std::string_view key) {
    return getBool(memberOrNull(object, key));
}
const Value& getArray(const Value& object, std::string_view key) {
    return getArray(memberOrNull(object, key));
}
const Value& getObject(const Value& object, std::string_view key) {
    return getObject(memberOrNull(object, key));
}

// ---- Optional accessors -----------------------------------------------------

std::optional<std::string> optString(const Value& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::int64_t> optInt64(const Value& value) {
    // Must precede the test below: is_number_integer is also true for unsigned values, and a large
    // one would turn negative in the conversion.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kInt64Max)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> optDouble(const Value& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

std::optional<bool> optBool(const Value& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

const Value* optArray(const Value& value) {
    return value.is_array() ? &value : nullptr;
}
const Value* optObject(const Value& value) {
    return value.is_object() ? &value : nullptr;
}

std::optional<std::string> optString(const Value& object, std::string_view key) {
    return optString(memberOrNull(object, key));
}
std::optional<std::int64_t> optInt64(const Value& object, std::string_view key) {
    return optInt64(memberOrNull(object, key));
}
std::optional<double> optDouble(const Value& object, std::string_view key) {
    return optDouble(memberOrNull(object, key));
}
std::optional<bool> optBool(const Value& object, std::string_view key) {
    return optBool(memberOrNull(object, key));
}
// A missing key and a member of another kind both give nullptr, whereas getArray gives an empty
// array for either.
const Value* optArray(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m ? optArray(*m) : nullptr;
}
const Value* optObject(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m ? optObject(*m) : nullptr;
}

// ---- Logging ----------------------------------------------------------------

Value masked(const Value& value) {
    if (value.is_object()) {
        Value out = Value::object();
        for (const auto& [key, child] : value.items()) {
            // A masked member is replaced whole, whatever its kind, and is not walked:
            // {"a":{"pwd":[1,2]}} becomes {"a":{"pwd":"***"}}.
            out[key] = keyIsMasked(key) ? Value(kMaskText) : masked(child);
        }
        return out;
    }
    if (value.is_array()) {
        // Starts as an explicit array so that an empty one stays [] instead of becoming null.
        Value out = Value::array();
        for (const auto& child : value) out.push_back(masked(child));
        return out;
    }
    return value;
}

std::string maskedDump(const Value& value, int indent) {
    return dump(masked(value), indent);
}

}  // namespace json
