#include "Reusable/Constants.h"

#include <mutex>

#include "Reusable/Settings.h"
#include "foundation/Testing.h"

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
const std::string& weChatAppId() {
    return Settings::current().weChatAppId;
}
const std::string& weiboAppKey() {
    return Settings::current().weiboAppKey;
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
    bool computed = false;
    std::string value;
};

DeviceInfoCache& deviceInfoCache() {
    static DeviceInfoCache cache;
    return cache;
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.Constants.deviceInfo", [] {
        auto& cache = deviceInfoCache();
        std::lock_guard lock(cache.mutex);
        cache.computed = false;
    });
    return true;
}();

}  // namespace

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
