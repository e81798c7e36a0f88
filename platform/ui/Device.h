// The device the app runs on: its hardware model (looked up from a machine
// identifier such as "iPhone7,2", or given by name), the system name and
// version, and the screen size and scale. All of it comes from settings (there
// is no phone to ask); tests script it. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "foundation/Result.h"
#include "json/Json.h"
#include "ui/Screen.h"

namespace ui {

// Hardware kinds, oldest first; Unknown for anything the table does not know.
enum class DeviceModel {
    Unknown,
    Simulator,
    iPhone4,
    iPhone4S,
    iPhone5,
    iPhone5C,
    iPhone5S,
    iPhone6,
    iPhone6Plus,
    iPhone6S,
    iPhone6SPlus,
    iPhoneSE,
    iPhone7,
    iPhone7Plus,
};

// "iPhone7,2" -> iPhone6; also accepts the model's name ("iPhone 6").
[[nodiscard]] DeviceModel deviceModelForIdentifier(std::string_view machineOrName);
// "iPhone 6"; "Unknown" for Unknown.
[[nodiscard]] std::string_view modelName(DeviceModel model);

struct DeviceSettings {
    std::string model = "iPhone 6";  // a model name or a machine identifier
    std::string systemName = "iOS";
    std::string systemVersion = "9.3";
    double screenWidth = 375;
    bool multitaskingSupported = true;    // every supported phone has it
    std::string genericModel = "iPhone";  // the kind of device, as the platform names it to people
    std::string displayName;              // the application's name under its icon
};

class Device {
public:
    static Device& current();

    // The model name as settings gave it when the table does not know it.
    std::string modelName() const;
    DeviceModel model() const { return model_; }
    const std::string& machine() const { return settings_.model; }
    const std::string& systemName() const { return settings_.systemName; }
    const std::string& systemVersion() const { return settings_.systemVersion; }
    bool isMultitaskingSupported() const { return settings_.multitaskingSupported; }
    const std::string& genericModel() const { return settings_.genericModel; }
    const std::string& displayName() const { return settings_.displayName; }

    // Also sets the main screen; a screen width other than 320, 375 or 414 is an
    // error value and changes nothing.
    [[nodiscard]] fnd::Status configure(DeviceSettings settings);
    // Reads "deviceModel", "systemName", "systemVersion", "screenWidth", "genericModel" and
    // "displayName" of a settings object; missing keys keep the defaults.
    [[nodiscard]] fnd::Status applySettings(const json::Value& settings);
    void resetForTesting();

private:
    Device();
    DeviceSettings settings_;
    DeviceModel model_ = DeviceModel::iPhone6;
};

// The phone screens the app lays out for: 320 x 568 @2x, 375 x 667 @2x, 414 x 736 @3x.
[[nodiscard]] fnd::Status configureScreen(double width);

}  // namespace ui
