/*
 * Turns a JSON settings text into a checked Settings value and keeps the one the process is using.
 * Loading runs from the environment's path through the file read to fromJSONText, which stops at
 * the first failed check; install then publishes the value. The published settings, guarded by
 * gMutex, are replaced as a whole and never edited in place, so a reader sees one complete set.
 * The error codes tell failures apart: 1 for the top level, 2 for a missing or out-of-range entry,
 * 3 for the signing key, 4 for an address.
 */
#include "Reusable/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "Reusable/Base/RsaPublicKey.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "json/Json.h"

namespace {

constexpr const char* kDomain = "Settings";

std::mutex gMutex;
// Null until the first install and again after a testing reset; current() then falls back to
// emptySettings().
std::shared_ptr<const Settings> gCurrent;
// Every installed value stays alive, so references from current() never dangle.
std::vector<std::shared_ptr<const Settings>> gInstalled;

const std::shared_ptr<const Settings>& emptySettings() {
    static const auto empty = std::make_shared<const Settings>();
    return empty;
}

// True for an empty text too, so the caller checks the length of 32 separately.
bool isLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.Settings", [] {
        std::lock_guard lock(gMutex);
        // gInstalled keeps its entries, so a reference taken before the reset stays valid.
        gCurrent.reset();
    });
    return true;
}();

}  // namespace

fnd::Result<Settings> Settings::fromJSONText(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed.ok()) return parsed.error().withContext("settings file");
    const json::Value& root = parsed.value();
    if (!root.is_object()) return fnd::makeError(kDomain, 1, "settings file: the top level is not an object");

    Settings s;
    struct Field {
        const char* key;
        std::string* target;
    };
    const Field fields[] = {
        {"apiBaseURL", &s.apiBaseURL},
        {"appVersion", &s.appVersion},
        {"apiAppId", &s.apiAppId},
        {"apiChannel", &s.apiChannel},
        {"apiSignKey", &s.apiSignKey},
        {"rsaPublicKey", &s.rsaPublicKey},
        {"webSiteURL", &s.webSiteURL},
        {"webDomain", &s.webDomain},
        {"oldMobileWebURL", &s.oldMobileWebURL},
        {"weChatAppId", &s.weChatAppId},
        {"weiboAppKey", &s.weiboAppKey},
        {"weiboAppSecret", &s.weiboAppSecret},
        {"qqAppId", &s.qqAppId},
        {"pushAppId", &s.pushAppId},
        {"pushAppKey", &s.pushAppKey},
        {"pushAppSecret", &s.pushAppSecret},
        {"mapKey", &s.mapKey},
        {"reachabilityHost", &s.reachabilityHost},
        {"deviceModel", &s.deviceModel},
        {"systemVersion", &s.systemVersion},
    };
    for (const auto& field : fields) {
        // The first key in table order that is missing or not text is the one the error names; an
        // empty text passes here.
        auto value = json::optString(root, field.key);
        if (!value)
            return fnd::makeError(kDomain, 2,
                                  std::string("settings file: missing text \"") + field.key + "\"");
        *field.target = std::move(*value);
    }
    auto port = json::optInt64(root, "reachabilityPort");
    // The range check has to come before the narrowing cast: 70000 would otherwise wrap to 4464 in
    // 16 bits.
    if (!port || *port <= 0 || *port > 65535)
        return fnd::makeError(kDomain, 2, "settings file: \"reachabilityPort\" must be a port number");
    s.reachabilityPort = static_cast<std::uint16_t>(*port);
    // A key that is present but unusable fails the whole file; the default of 375 stands only when
    // the key is absent.
    if (root.contains("screenWidth")) {
        const auto width = json::optInt64(root, "screenWidth");
        if (!width || (*width != 320 && *width != 375 && *width != 414))
            return fnd::makeError(kDomain, 2, "settings file: \"screenWidth\" must be 320, 375 or 414");
        s.screenWidth = static_cast<double>(*width);
    }

    if (root.contains("locationFix")) {
        const auto lat = json::optDouble(json::getObject(root, "locationFix"), "lat");
        const auto lng = json::optDouble(json::getObject(root, "locationFix"), "lng");
        if (!lat || !lng || *lat < -90 || *lat > 90 || *lng < -180 || *lng > 180)
            return fnd::makeError(kDomain, 2,
                                  "settings file: \"locationFix\" must hold \"lat\" and \"lng\" in degrees");
        s.locationFix = LocationFix{*lat, *lng};
    }

    // The key itself never goes into a message.
    if (s.apiSignKey.size() != 32 || !isLowerHex(s.apiSignKey))
        return fnd::makeError(kDomain, 3,
                              "settings file: the signing key is not 32 lower-case hexadecimal digits");
    // The empty test goes first because back() on an empty string is undefined.
    for (const std::string* address : {&s.apiBaseURL, &s.webSiteURL, &s.oldMobileWebURL}) {
        if (address->empty() || address->back() == '/')
            return fnd::makeError(kDomain, 4, "settings file: an address is empty or ends with \"/\"");
    }
    return s;
}

fnd::Result<Settings> Settings::loadFromFile(const std::filesystem::path& file) {
    auto text = fnd::readFile(file);
    if (!text.ok()) return text.error().withContext("settings file " + file.string());
    return fromJSONText(text.value());
}

const Settings& Settings::current() {
    std::lock_guard lock(gMutex);
    return gCurrent ? *gCurrent : *emptySettings();
}

void Settings::install(Settings settings) {
    // The password encryption reads its key from its own setting slot: fill it from here,
    // or no password could ever be sent.
    RsaPublicKey::installSetting(settings.rsaPublicKey);
    // Pointer and list change under one lock. A second install leaves the first value in
    // gInstalled, so references taken earlier keep showing the old settings until current() is
    // called again.
    std::lock_guard lock(gMutex);
    gCurrent = std::make_shared<const Settings>(std::move(settings));
    gInstalled.push_back(gCurrent);
}

// A variable set to the empty text counts as unset.
std::filesystem::path Settings::fileFromEnvironment() {
    const char* env = std::getenv("VELMOR_SETTINGS");
    return env && *env ? env : "config/settings.json";
}

// A failed load returns before install, so the settings already in force stay.
fnd::Status Settings::installFromEnvironment() {
    VELMOR_TRY_ASSIGN(Settings s, loadFromFile(fileFromEnvironment()));
    install(std::move(s));
    return {};
}
