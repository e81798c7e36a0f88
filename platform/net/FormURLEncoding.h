// Form-URL encoding of request parameters: into the query for GET, HEAD and
// DELETE, into an "application/x-www-form-urlencoded" body otherwise. Keys in
// ascending order; lists as "key[]=v", dictionaries as "key[sub]=v"; true and
// false as 1 and 0. Each key and value is percent-escaped exactly once.
#pragma once

#include <string>
#include <string_view>

#include "foundation/Result.h"
#include "json/Json.h"
#include "net/HTTPTypes.h"

namespace net {

enum class ParameterDestination { MethodDependent, QueryString, HTTPBody };

inline constexpr std::string_view kFormURLEncodedContentType =
    "application/x-www-form-urlencoded; charset=utf-8";

// Escapes everything but letters, digits, "-._~" and "/?" (which a query may hold).
[[nodiscard]] std::string percentEscape(std::string_view text);
// The reverse, for servers and tests ("+" stays "+"). Malformed escapes are kept as written.
[[nodiscard]] std::string percentUnescape(std::string_view text);

// "a=1&b%5B%5D=x&b%5B%5D=y" for {"a":1,"b":["x","y"]}. Null values give "key=".
[[nodiscard]] std::string formURLEncode(const json::Value& parameters);

// Adds the parameters to the request. A null or empty dictionary leaves it unchanged;
// anything but a dictionary is an error. A body gets the form content type unless the
// request names one already.
[[nodiscard]] fnd::Status encodeParameters(
    Request& request, const json::Value& parameters,
    ParameterDestination destination = ParameterDestination::MethodDependent);

}  // namespace net
