// The JSON value of an answer's bytes, bare numbers and texts allowed at the top.
#pragma once

#include <string_view>

#include "foundation/Result.h"
#include "json/Json.h"

[[nodiscard]] inline fnd::Result<json::Value> parseToAnyObject(std::string_view data) {
    return json::parse(data, json::ParseOptions::AllowFragments);
}
