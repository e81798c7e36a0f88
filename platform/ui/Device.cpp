#include "ui/Device.h"

#include <array>
#include <utility>

#include "foundation/Testing.h"

namespace ui {

namespace {

struct MachineEntry {
    std::string_view machine;
    DeviceModel model;
};

constexpr std::array<MachineEntry, 24> kMachines{{
    {"i386", DeviceModel::Simulator},        {"x86_64", DeviceModel::Simulator},
    {"iPhone3,1", DeviceModel::iPhone4},     {"iPhone3,2", DeviceModel::iPhone4},
    {"iPhone3,3", DeviceModel::iPhone4},     {"iPhone4,1", DeviceModel::iPhone4S},
    {"iPhone5,1", DeviceModel::iPhone5},     {"iPhone5,2", DeviceModel::iPhone5},
    {"iPhone5,3", DeviceModel::iPhone5C},    {"iPhone5,4", DeviceModel::iPhone5C},
    {"iPhone6,1", DeviceModel::iPhone5S},    {"iPhone6,2", DeviceModel::iPhone5S},
    {"iPhone7,2", DeviceModel::iPhone6},     {"iPhone7,1", DeviceModel::iPhone6Plus},
    {"iPhone8,1", DeviceModel::iPhone6S},    {"iPhone8,2", DeviceModel::iPhone6SPlus},
    {"iPhone8,4", DeviceModel::iPhoneSE},    {"iPhone9,1", DeviceModel::iPhone7},
    {"iPhone9,3", DeviceModel::iPhone7},     {"iPhone9,2", DeviceModel::iPhone7Plus},
    {"iPhone9,4", DeviceModel::iPhone7Plus}, {"arm64", DeviceModel::Simulator},
    {"iPhone4,2", DeviceModel::iPhone4S},    {"iPhone4,3", DeviceModel::iPhone4S},
}};

constexpr std::array<std::pair<DeviceModel, std::string_view>, 14> kNames{{
    {DeviceModel::Unknown, "Unknown"},
    {DeviceModel::Simulator, "Simulator"},
    {DeviceModel::iPhone4, "iPhone 4"},
    {DeviceModel::iPhone4S, "iPhone 4S"},
    {DeviceModel::iPhone5, "iPhone 5"},
    {DeviceModel::iPhone5C, "iPhone 5c"},
    {DeviceModel::iPhone5S, "iPhone 5s"},
    {DeviceModel::iPhone6, "iPhone 6"},
    {DeviceModel::iPhone6Plus, "iPhone 6 Plus"},
    {DeviceModel::iPhone6S, "iPhone 6s"},
    {DeviceModel::iPhone6SPlus, "iPhone 6s Plus"},
    {DeviceModel::iPhoneSE, "iPhone SE"},
    {DeviceModel::iPhone7, "iPhone 7"},
    {DeviceModel::iPhone7Plus, "iPhone 7 Plus"},
}};

void ensureTestingReset() {
    static const bool registered = [] {
        fnd::registerTestingReset("ui.Device", [] { Device::current().resetForTesting(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

DeviceModel deviceModelForIdentifier(std::string_view machineOrName) {
    for (const auto& entry : kMachines) {
        if (entry.machine == machineOrName) return entry.model;
    }
    for (const auto& [model, name] : kNames) {
        if (name == machineOrName && model != DeviceModel::Unknown) return model;
    }
    return DeviceModel::Unknown;
}

std::string_view modelName(DeviceModel model) {
    for (const auto& [m, name] : kNames) {
        if (m == model) return name;
    }
    return "Unknown";
}

fnd::Status configureScreen(double width) {
    ensureTestingReset();
    Screen& screen = Screen::main();
    if (width == 320) {
        screen.bounds = gfx::Rect(0, 0, 320, 568);
        screen.scale = 2;
    } else if (width == 375) {
        screen.bounds = gfx::Rect(0, 0, 375, 667);
        screen.scale = 2;
    } else if (width == 414) {
        screen.bounds = gfx::Rect(0, 0, 414, 736);
        screen.scale = 3;
    } else {
        return fnd::Error{"ui.device", 1, "unsupported screen width " + std::to_string(width), {}};
    }
    return {};
}

Device& Device::current() {
    static Device* device = [] {
        auto* created = new Device;
        ensureTestingReset();
        return created;
    }();
    return *device;
}

Device::Device() = default;

std::string Device::modelName() const {
    return model_ == DeviceModel::Unknown ? settings_.model : std::string(ui::modelName(model_));
}

fnd::Status Device::configure(DeviceSettings settings) {
    VELMOR_TRY(configureScreen(settings.screenWidth));
    model_ = deviceModelForIdentifier(settings.model);
    settings_ = std::move(settings);
    return {};
}

fnd::Status Device::applySettings(const json::Value& settings) {
    if (!settings.is_object()) return fnd::Error{"ui.device", 2, "device settings are not an object", {}};
    DeviceSettings next;
    if (auto v = json::optString(settings, "deviceModel")) next.model = *v;
    if (auto v = json::optString(settings, "systemName")) next.systemName = *v;
    if (auto v = json::optString(settings, "systemVersion")) next.systemVersion = *v;
    if (auto v = json::optDouble(settings, "screenWidth")) next.screenWidth = *v;
    if (auto v = json::optString(settings, "genericModel")) next.genericModel = *v;
    if (auto v = json::optString(settings, "displayName")) next.displayName = *v;
    return configure(std::move(next));
}

void Device::resetForTesting() {
    settings_ = DeviceSettings{};
    model_ = DeviceModel::iPhone6;
    Screen::main() = Screen{};
}

}  // namespace ui
