// A dictionary of a child's fields as texts, for the "babyChange" notification.
#pragma once

#include "json/Json.h"

// The same keys, each value replaced by the JSON reader's text of it; anything but an
// object gives an empty dictionary.
[[nodiscard]] inline json::Value fromJSONDictionary(const json::Value& dictionary) {
    json::Value result = json::Value::object();
    if (!dictionary.is_object()) return result;
    for (const auto& [key, value] : dictionary.items()) result[key] = json::getString(value);
    return result;
}
