// The JSON value and the lenient reader that server answers and stored rows
// are read with. Values are plain nlohmann::json trees (change them in place
// with nlohmann's own API); the accessors here never throw and never crash on
// a key of the wrong kind. Pure functions, safe on any thread for values that
// are not being changed concurrently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/Result.h"

namespace json {

using Value = nlohmann::json;

// Errors of parse(): this domain and code, the message says what and where.
inline constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::int64_t kErrorCodeInvalid = 3840;
// Deeper nesting is refused so that no later walk over the tree can exhaust the stack.
inline constexpr std::size_t kMaxDepth = 512;

enum class ParseOptions : unsigned {
    None = 0,
    // A bare number, text, boolean or null is accepted as the whole document.
    AllowFragments = 1u << 0,
};
constexpr ParseOptions operator|(ParseOptions a, ParseOptions b) {
    return static_cast<ParseOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(ParseOptions set, ParseOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// Parses a whole document. Without AllowFragments the top level must be an
// object or an array. Malformed text, invalid UTF-8, trailing garbage, empty
// input and nesting deeper than kMaxDepth give an error value.
[[nodiscard]] fnd::Result<Value> parse(std::string_view text, ParseOptions options = ParseOptions::None);

// Compact (indent < 0) or indented text. Never throws: invalid UTF-8 inside
// texts is written as U+FFFD.
[[nodiscard]] std::string dump(const Value& value, int indent = -1);

// ---- Non-optional accessors -------------------------------------------------
// A missing key, a null, an array or an object gives "" / 0 / 0.0 / false.
//   text:    a text as is; an integer as its decimal digits; a double in its
//            shortest round-trip form (3.0 gives "3"); a boolean as "1" / "0".
//   int64:   an integer as is (unsigned beyond the range saturates); a double
//            truncated toward zero (saturating); a boolean as 1 / 0; a text by
//            its leading decimal integer after white space ("12abc" gives 12,
//            "abc" gives 0, out of range saturates).
//   double:  a number as is; a boolean as 1 / 0; a text by its leading decimal
//            number after white space ("2.5e3x" gives 2500).
//   bool:    a boolean as is; a number when non-zero; a text that, after white
//            space, an optional sign and zeros, starts with Y, y, T, t or 1-9
//            ("1", "true", "YES", "y", "007" are true; "0", "no", "false" are false).
//   array / object: the value itself when it is of that kind, else an empty one.
// The array and object accessors return references into `value` (or to a
// shared empty value): keep `value` alive while using them.
[[nodiscard]] std::string getString(const Value& value);
[[nodiscard]] std::int64_t getInt64(const Value& value);
[[nodiscard]] double getDouble(const Value& value);
[[nodiscard]] bool getBool(const Value& value);
[[nodiscard]] const Value& getArray(const Value& value);
[[nodiscard]] const Value& getObject(const Value& value);

// The same on the member `key` of an object; a value that is not an object
// has no members.
[[nodiscard]] std::string getString(const Value& object, std::string_view key);
[[nodiscard]] std::int64_t getInt64(const Value& object, std::string_view key);
[[nodiscard]] double getDouble(const Value& object, std::string_view key);
[[nodiscard]] bool getBool(const Value& object, std::string_view key);
[[nodiscard]] const Value& getArray(const Value& object, std::string_view key);
[[nodiscard]] const Value& getObject(const Value& object, std::string_view key);

// A reference into a temporary would dangle at the end of the statement.
const Value& getArray(Value&&) = delete;
const Value& getObject(Value&&) = delete;
const Value& getArray(Value&&, std::string_view) = delete;
const Value& getObject(Value&&, std::string_view) = delete;

// The member `key` of an object, or nullptr.
[[nodiscard]] const Value* member(const Value& object, std::string_view key);

// ---- Optional accessors -----------------------------------------------------
// A value only for the exact kind: a text; an integer (within int64); a
// number (integers included); a boolean; an array; an object. No coercion.
[[nodiscard]] std::optional<std::string> optString(const Value& value);
[[nodiscard]] std::optional<std::int64_t> optInt64(const Value& value);
[[nodiscard]] std::optional<double> optDouble(const Value& value);
[[nodiscard]] std::optional<bool> optBool(const Value& value);
[[nodiscard]] const Value* optArray(const Value& value);
[[nodiscard]] const Value* optObject(const Value& value);

[[nodiscard]] std::optional<std::string> optString(const Value& object, std::string_view key);
[[nodiscard]] std::optional<std::int64_t> optInt64(const Value& object, std::string_view key);
[[nodiscard]] std::optional<double> optDouble(const Value& object, std::string_view key);
[[nodiscard]] std::optional<bool> optBool(const Value& object, std::string_view key);
[[nodiscard]] const Value* optArray(const Value& object, std::string_view key);
[[nodiscard]] const Value* optObject(const Value& object, std::string_view key);

// ---- Text coercions the accessors use, for callers that hold plain text -----
[[nodiscard]] std::int64_t integerValue(std::string_view text);
[[nodiscard]] double doubleValue(std::string_view text);
[[nodiscard]] bool boolValue(std::string_view text);
// Shortest text that reads back as the same double; integral values without ".0".
[[nodiscard]] std::string formatDouble(double value);

// ---- Logging ----------------------------------------------------------------
// Keys whose values never reach a log: matched without regard to case.
inline constexpr const char* kMaskedKeys[] = {"Auth", "Pwd"};
inline constexpr const char* kMaskText = "***";

// A copy in which the value of every "Auth" and "Pwd" member, at any depth
// (objects inside arrays too), is replaced by "***".
[[nodiscard]] Value masked(const Value& value);
// dump(masked(value)): the only form in which a JSON body goes to the log.
[[nodiscard]] std::string maskedDump(const Value& value, int indent = -1);

}  // namespace json
