/*
 * Turns a Value of whatever kind into the kind a caller asks for, answering a kind that has no
 * conversion with a zero, empty or absent value instead of an error. Each reader tries the
 * variant's alternatives one by one, and coerce picks a reader by property type, so writes follow
 * the same conversion rules as typed reads.
 */
#include "db/Value.h"

#include <cmath>

namespace db {

std::int64_t toInt64(const Value& v) {
    if (auto p = std::get_if<std::int64_t>(&v)) return *p;
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    if (auto p = std::get_if<double>(&v)) {
        // Casting a double that int64 can't hold is undefined, so NaN, the infinities and anything
        // of 9.2e18 or more in size give 0; the limit sits just under 2^63, about 9.223e18. Within
        // it the cast cuts toward zero: -2.7 gives -2.
        if (!std::isfinite(*p) || *p >= 9.2e18 || *p <= -9.2e18) return 0;
        return static_cast<std::int64_t>(*p);
    }
    return 0;
}

double toDouble(const Value& v) {
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0 : 0.0;
    if (auto p = std::get_if<fnd::Date>(&v)) return p->timeIntervalSince1970();
    return 0.0;
}

bool toBool(const Value& v) {
    if (auto p = std::get_if<bool>(&v)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v)) return *p != 0;
    if (auto p = std::get_if<double>(&v)) return *p != 0.0;
    return false;
}

std::string toText(const Value& v) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    return {};
}

std::optional<std::string> toOptionalText(const Value& v) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    return std::nullopt;
}

fnd::Date toDate(const Value& v) {
    if (auto p = std::get_if<fnd::Date>(&v)) return *p;
    if (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v)) {
        return fnd::Date(toDouble(v));
    }
    return fnd::Date();
}

Bytes toBytes(const Value& v) {
    if (auto p = std::get_if<Bytes>(&v)) return *p;
    if (auto p = std::get_if<std::string>(&v)) return Bytes(p->begin(), p->end());
    return {};
}

Value coerce(const Value& v, PropertyType type) {
    switch (type) {
        case PropertyType::Int64:
            return toInt64(v);
        case PropertyType::Double:
            return toDouble(v);
        case PropertyType::Float32:
            // The trip through float drops the extra digits: 0.1 becomes about 0.100000001.
            return static_cast<double>(static_cast<float>(toDouble(v)));
        case PropertyType::Bool:
            return toBool(v);
        case PropertyType::String:
            return toText(v);
        case PropertyType::OptionalString:
            if (auto t = toOptionalText(v)) return *t;
            return std::monostate{};
        case PropertyType::Date:
            return toDate(v);
        case PropertyType::Data:
            return toBytes(v);
        case PropertyType::Link:
        case PropertyType::List:
            return std::monostate{};
    }
    return std::monostate{};
}

}  // namespace db
