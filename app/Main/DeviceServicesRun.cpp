/*
 * Turns optional settings keys into one ServiceSettings value and builds the run's three service
 * backends from it. fromSettings starts from that type's defaults and overwrites a field only when
 * its key yields a usable value, so a bad entry leaves the others intact. install reads the
 * settings afresh and gives each backend its own part.
 */
#include "DeviceServicesRun.h"

#include <memory>

#include "Reusable/Settings.h"
#include "RunSettings.h"
#include "log/Log.h"
#include "services/SharingClient.h"
#include "services/SmsComposer.h"
#include "services/VCardAddressBook.h"

namespace DeviceServicesRun {

namespace {

// Names match exactly, case included: "Denied" gives nullopt, which lets the caller tell an
// unknown name from a real "notDetermined".
std::optional<services::AuthorizationStatus> authorization(const std::string& name) {
    using services::AuthorizationStatus;
    if (name == "notDetermined") return AuthorizationStatus::NotDetermined;
    if (name == "restricted") return AuthorizationStatus::Restricted;
    if (name == "denied") return AuthorizationStatus::Denied;
    if (name == "authorized") return AuthorizationStatus::Authorized;
    return std::nullopt;
}

// The id the sharing client is asked about for each platform (its key where it has no id).
std::optional<std::string> shareAppId(const std::string& name) {
    const Settings& settings = Settings::current();
    if (name == "messenger") return settings.weChatAppId;
    if (name == "qq") return settings.qqAppId;
    if (name == "microblog") return settings.weiboAppKey;
    return std::nullopt;
}

bool flag(const json::Value& settings, const char* key, bool fallback) {
    // An absent key is normal and stays silent; only a present key without a boolean is logged.
    if (!settings.contains(key)) return fallback;
    if (auto value = json::optBool(settings, key)) return *value;
    VLOG_WARN("settings: \"{}\" is not true or false; {}", key, fallback);
    return fallback;
}

}  // namespace

services::ServiceSettings fromSettings(const json::Value& settings) {
    services::ServiceSettings out;
    // Anything but an object, null included, gives the plain defaults.
    if (!settings.is_object()) return out;
    if (auto file = json::optString(settings, "addressBookFile")) out.addressBookFile = *file;
    if (auto name = json::optString(settings, "addressBookAuthorization")) {
        if (auto status = authorization(*name)) {
            out.addressBookAuthorization = *status;
        } else {
            VLOG_WARN("settings: addressBookAuthorization \"{}\" is unknown; notDetermined", *name);
        }
    }
    if (const auto* apps = json::optArray(settings, "installedShareApps")) {
        for (const auto& app : *apps) {
            auto name = json::optString(app);
            // An entry without a string and one with an unknown name both end without an id, and
            // only that entry is dropped.
            auto id = name ? shareAppId(*name) : std::nullopt;
            if (!id) {
                VLOG_WARN("settings: installedShareApps names an unknown sharing app; skipped");
                continue;
            }
            // A known platform whose id is empty in the settings counts as not installed, without
            // a warning.
            if (!id->empty()) out.installedShareApps.insert(*id);
        }
    }
    // The field's own value is the fallback, so the defaults stay in ServiceSettings alone.
    out.sharesSucceed = flag(settings, "sharesSucceed", out.sharesSucceed);
    out.canSendText = flag(settings, "canSendText", out.canSendText);
    return out;
}

void install() {
    const auto settings = fromSettings(RunSettings::read());
    services::AddressBook::install(std::make_shared<services::VCardAddressBook>(
        settings.addressBookFile, settings.addressBookAuthorization));
    services::SharingClient::install(std::make_shared<services::LoggingSharingClient>(
        settings.installedShareApps, settings.sharesSucceed));
    services::SmsComposer::install(std::make_shared<services::LoggingSmsComposer>(settings.canSendText));
}

}  // namespace DeviceServicesRun
