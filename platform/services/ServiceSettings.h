// What the real-run backends of the device services read from the
// application's settings. No secret lives here: keys and secrets are passed
// to the services' start calls and never stored or logged by them.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "services/AddressBook.h"
#include "services/LocationService.h"

namespace services {

struct ServiceSettings {
    // The vCard (3.0 or 4.0) file that stands for the device's contacts; empty: none.
    std::filesystem::path addressBookFile;
    AuthorizationStatus addressBookAuthorization = AuthorizationStatus::NotDetermined;

    bool locationServicesEnabled = true;
    LocationAuthorization locationAuthorization = LocationAuthorization::AuthorizedWhenInUse;
    // The fix every start delivers; empty: every start fails.
    std::optional<Coordinate> locationFix;

    // The client id the push client registers with; empty: it never registers.
    std::string pushClientId;

    // Platforms whose apps count as installed, by their app ids.
    std::set<std::string> installedShareApps;
    // Whether shares report success (nothing leaves this machine either way).
    bool sharesSucceed = false;

    bool canSendText = false;

    // Where analytics lines go; empty: "analytics.jsonl" under the caches folder.
    std::filesystem::path analyticsFile;
};

// Puts the real-run backends, made from `settings`, behind every service accessor.
void installRealBackends(const ServiceSettings& settings);

}  // namespace services
