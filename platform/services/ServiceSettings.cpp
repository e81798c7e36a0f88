/*
 * Builds one backend per device service from a single settings value and installs each behind its
 * accessor. The map service is the one that takes nothing from the settings.
 */
#include "services/ServiceSettings.h"

#include "services/Analytics.h"
#include "services/MapService.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "services/SmsComposer.h"
#include "services/VCardAddressBook.h"

namespace services {

void installRealBackends(const ServiceSettings& settings) {
    AddressBook::install(
        std::make_shared<VCardAddressBook>(settings.addressBookFile, settings.addressBookAuthorization));
    LocationService::install(std::make_shared<SettingsLocationService>(
        settings.locationServicesEnabled, settings.locationAuthorization, settings.locationFix));
    // Callers that fetched a client through shared() earlier keep the one they hold; only later
    // calls can see this one.
    PushClient::install(std::make_shared<LoggingPushClient>(settings.pushClientId));
    SharingClient::install(
        std::make_shared<LoggingSharingClient>(settings.installedShareApps, settings.sharesSucceed));
    SmsComposer::install(std::make_shared<LoggingSmsComposer>(settings.canSendText));
    Analytics::install(std::make_shared<JsonLinesAnalytics>(settings.analyticsFile));
    MapService::install(std::make_shared<LoggingMapService>());
}

}  // namespace services
