// The JSON value of an answer's bytes, bare numbers and texts allowed at the top, bounded
// before anything lays it out: a body past kMaxAnswerBytes is refused as unreadable, and every
// text past kMaxAnswerTextCharacters is cut (see docs/decisions.md, "Bounds on an answer").
// Every reading of an answer's or a cached answer's bytes goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/Result.h"
#include "json/Json.h"

// The largest body read: a larger one fails as a body that is not JSON does.
inline constexpr std::size_t kMaxAnswerBytes = 8u * 1024 * 1024;
// The most characters (as the member sees them) a text of an answer keeps.
inline constexpr std::int64_t kMaxAnswerTextCharacters = 5000;

// Parses `data`; an error value when it is past the bound or is not JSON.
[[nodiscard]] fnd::Result<json::Value> parseToAnyObject(std::string_view data);

// Cuts every text of `value` (at any depth; keys stay as they are) that is longer than
// `maxCharacters` to its first `maxCharacters` characters, never inside a character. An
// address ("http://", "https://") that long is emptied instead: a cut one would name another
// resource, an empty one names none.
void cutLongTexts(json::Value& value, std::int64_t maxCharacters = kMaxAnswerTextCharacters);
