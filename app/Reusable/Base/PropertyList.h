// Reads an XML property list (dict, array, string, integer, real, true, false,
// date and data as text) into a JSON value. Enough for the resource files the
// application ships; anything malformed is an error value, never a crash.
#pragma once

#include <filesystem>
#include <string_view>

#include "foundation/Result.h"
#include "json/Json.h"

namespace plist {

[[nodiscard]] fnd::Result<json::Value> parse(std::string_view xml);
[[nodiscard]] fnd::Result<json::Value> readFile(const std::filesystem::path& path);

}  // namespace plist
