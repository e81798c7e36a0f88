// The values a stored property can hold, and the kinds of property a schema declares.
// Plain data: safe to copy between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Clock.h"

namespace db {

enum class PropertyType {
    Int64,
    Double,
    Float32,
    Bool,
    String,          // never absent: "" for no text
    OptionalString,  // may be absent (std::monostate)
    Date,
    Data,
    Link,  // to-one link to another object type, may be absent
    List,  // ordered list of objects of another type
};

using Bytes = std::vector<std::uint8_t>;

// std::monostate stands for "absent" (NULL in the file, nil in a predicate).
using Value = std::variant<std::monostate, std::int64_t, double, bool, std::string, fnd::Date, Bytes>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Lenient readers used by typed accessors: a value of a neighbouring kind converts (an integer
// read as a double, a bool as an integer), anything else gives the zero value.
std::int64_t toInt64(const Value& v);
double toDouble(const Value& v);
bool toBool(const Value& v);
std::string toText(const Value& v);
std::optional<std::string> toOptionalText(const Value& v);
fnd::Date toDate(const Value& v);
Bytes toBytes(const Value& v);

// The value as a property of `type` holds it (Float32 rounded to single precision,
// String never absent). Used on every write so memory and file agree.
Value coerce(const Value& v, PropertyType type);

// Helpers so call sites can write args(1, "x", date).
inline Value toValue(std::int64_t v) {
    return v;
}
inline Value toValue(int v) {
    return static_cast<std::int64_t>(v);
}
inline Value toValue(long long v) {
    return static_cast<std::int64_t>(v);
}
inline Value toValue(unsigned v) {
    return static_cast<std::int64_t>(v);
}
inline Value toValue(double v) {
    return v;
}
inline Value toValue(float v) {
    return static_cast<double>(v);
}
inline Value toValue(bool v) {
    return v;
}
inline Value toValue(const char* v) {
    return std::string(v);
}
inline Value toValue(std::string v) {
    return v;
}
inline Value toValue(std::string_view v) {
    return std::string(v);
}
inline Value toValue(fnd::Date v) {
    return v;
}
inline Value toValue(std::nullopt_t) {
    return std::monostate{};
}
inline Value toValue(Value v) {
    return v;
}

template <typename... A>
std::vector<Value> args(A&&... a) {
    return std::vector<Value>{toValue(std::forward<A>(a))...};
}

}  // namespace db
