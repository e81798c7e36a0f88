/*
 * Serves settings values, the device description and screen metrics through free functions. The
 * settings accessors ask for the current settings on each call, while the description and the
 * metrics are computed at first use and kept in one cache guarded by a mutex. A testing reset
 * marks that cache as empty, so the next read computes it again.
 */
#include "Reusable/Constants.h"

#include <mutex>
#include <optional>

#include "Reusable/Settings.h"
#include "Reusable/UIViewController+Velmor.h"
#include "foundation/Testing.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"

const std::string& apiBaseURL() {
    return Settings::current().apiBaseURL;
}
const std::string& appVersion() {
    return Settings::current().appVersion;
}
const std::string& apiAppId() {
    return Settings::current().apiAppId;
}
const std::string& apiChannel() {
    return Settings::current().apiChannel;
}
const std::string& apiSignKey() {
    return Settings::current().apiSignKey;
}
const std::string& rsaPublicKey() {
    return Settings::current().rsaPublicKey;
}
const std::string& webSiteURL() {
    return Settings::current().webSiteURL;
}
const std::string& webDomain() {
    return Settings::current().webDomain;
}
const std::string& oldMobileWebURL() {
    return Settings::current().oldMobileWebURL;
}
const std::string& weChatAppId() {
    return Settings::current().weChatAppId;
}
const std::string& weiboAppKey() {
    return Settings::current().weiboAppKey;
}
const std::string& weiboAppSecret() {
    return Settings::current().weiboAppSecret;
}
const std::string& qqAppId() {
    return Settings::current().qqAppId;
}
const std::string& pushAppId() {
    return Settings::current().pushAppId;
}
const std::string& pushAppKey() {
    return Settings::current().pushAppKey;
}
const std::string& pushAppSecret() {
    return Settings::current().pushAppSecret;
}
const std::string& mapKey() {
    return Settings::current().mapKey;
}

namespace {

struct DeviceInfoCache {
    std::mutex mutex;
    // Tells whether the text below is filled in; the metrics need no such flag, because an empty
    // optional says the same.
    bool computed = false;
    std::string value;
    std::optional<double> width, height, gridWidth;
};

// A function-local static is built on first use, so the cache is ready even when reached during
// static initialisation.
DeviceInfoCache& deviceInfoCache() {
    static DeviceInfoCache cache;
    return cache;
}

// Exists for the side effect of its initialiser, which registers the reset before the program uses
// the cache; the value itself is not read.
[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.Constants.deviceInfo", [] {
        auto& cache = deviceInfoCache();
        std::lock_guard lock(cache.mutex);
        cache.computed = false;
        cache.width.reset(), cache.height.reset(), cache.gridWidth.reset();
    });
    return true;
}();

}  // namespace

// The reference outlives the lock. The text behind it is written again only after a reset.
const std::string& deviceInfo() {
    auto& cache = deviceInfoCache();
    std::lock_guard lock(cache.mutex);
    if (!cache.computed) {
        const Settings& s = Settings::current();
        cache.value = s.deviceModel + ",iOS " + s.systemVersion + ")";
        cache.computed = true;
    }
    return cache.value;
}

namespace {

// The member pointer picks which metric to fill, and read runs with the mutex held. It must
// therefore not call deviceInfo() or another metric function, since std::mutex cannot be locked
// twice by one thread.
double onceFromScreen(std::optional<double> DeviceInfoCache::*slot, double (*read)()) {
    auto& cache = deviceInfoCache();
    std::lock_guard lock(cache.mutex);
    auto& value = cache.*slot;
    if (!value) value = read();
    return *value;
}

}  // namespace

double screenWidth() {
    return onceFromScreen(&DeviceInfoCache::width, [] { return ui::Screen::main().bounds.size.width; });
}

double screenHeight() {
    return onceFromScreen(&DeviceInfoCache::height, [] { return ui::Screen::main().bounds.size.height; });
}

// Reads the screen directly because calling screenWidth() here would lock the held mutex again. A
// width of 375 gives 355 / 7, about 50.7.
double gridCellWidth() {
    return onceFromScreen(&DeviceInfoCache::gridWidth,
                          [] { return gridCellWidthForScreenWidth(ui::Screen::main().bounds.size.width); });
}

fnd::UserDefaults& userDefaults() {
    return fnd::UserDefaults::standard();
}

std::shared_ptr<ui::NavigationController> rootNavigationController() {
    return curNavController();
}
