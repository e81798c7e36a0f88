// The settings file's keys as they stand, for the optional keys a real run reads beside
// the deployment's settings (the photo folder, the address book, the device's names...).
#pragma once

#include "json/Json.h"

namespace RunSettings {

// The object in Settings::fileFromEnvironment(); an empty object when the file cannot be
// read or holds no JSON object, so every optional key keeps its default.
json::Value read();

}  // namespace RunSettings
