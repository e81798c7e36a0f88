// The address book, sharing client and text-message composer of a run (windowed or
// headless), from the settings file's optional keys:
//   "addressBookFile"           a vCard file standing for the contacts (default: none)
//   "addressBookAuthorization"  "notDetermined" (default), "restricted", "denied", "authorized"
//   "installedShareApps"        the sharing apps present: any of "messenger", "qq", "microblog"
//   "sharesSucceed"             whether shares report success (default false)
//   "canSendText"               whether the device sends texts (default false)
// The sharing apps are matched by the app ids the settings give their platforms.
#pragma once

#include "json/Json.h"
#include "services/ServiceSettings.h"

namespace DeviceServicesRun {

// What the keys of `settings` ask for; keys of the wrong kind or unknown values are
// logged and leave the default.
[[nodiscard]] services::ServiceSettings fromSettings(const json::Value& settings);
// Reads $VELMOR_SETTINGS again for those keys and installs the three backends.
void install();

}  // namespace DeviceServicesRun
