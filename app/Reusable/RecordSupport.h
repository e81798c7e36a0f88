// Helpers shared by the stored record types: the identity every record starts with and the
// list append that the JSON fills use on unstored records.
#pragma once

#include <memory>
#include <string>

#include "db/Object.h"

namespace records {

// A new random identity: 36 upper-case characters with hyphens.
[[nodiscard]] std::string newIden();

// Appends to a list of an unstored record (cannot fail there); a refusal is logged, not lost silently.
void appendItem(db::List& list, std::shared_ptr<db::Object> item);

}  // namespace records
