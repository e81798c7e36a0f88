/*
 * Parses the settings file afresh at each call, keeping no copy.
 */
#include "RunSettings.h"

#include "Reusable/Settings.h"
#include "foundation/Paths.h"

namespace RunSettings {

json::Value read() {
    auto text = fnd::readFile(Settings::fileFromEnvironment());
    if (!text.ok()) return json::Value::object();
    auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // A failed parse gives a discarded value, which is no object.
    return parsed.is_object() ? parsed : json::Value::object();
}

}  // namespace RunSettings
