// A list cell's row read in place. Rows are refilled on every scrolled line, so a cell reads
// the row it holds rather than copying it; a cell without a row, or with a row that is no
// dictionary, reads an empty dictionary (every lenient read of it gives "" / 0 / false).
#pragma once

#include <optional>

#include "json/Json.h"

// Valid until the cell's row is set again.
[[nodiscard]] inline const json::Value& rowObject(const std::optional<json::Value>& row) {
    static const json::Value kNoRow = json::Value::object();
    return row ? json::getObject(*row) : kNoRow;
}
