// Helpers shared by the stored record types: the identity every record starts with, the
// list append that the JSON fills use on unstored records, and the reading of a server id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/Object.h"
#include "json/Json.h"

namespace records {

// A new random identity: 36 upper-case characters with hyphens.
[[nodiscard]] std::string newIden();

// Appends to a list of an unstored record (cannot fail there); a refusal is logged, not lost silently.
void appendItem(db::List& list, std::shared_ptr<db::Object> item);

// The server's id of a record or photo under `key`: a positive integer, as a JSON integer or a
// text of decimal digits. Anything else (absent, zero, negative, fractional, out of range, other
// text) names nothing.
[[nodiscard]] std::optional<std::int64_t> serverId(const json::Value& object, std::string_view key);

}  // namespace records
