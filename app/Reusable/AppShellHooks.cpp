/*
 * Holds the one set of application hooks and fills each empty member with a do-nothing function,
 * so callers can invoke a hook without testing it. Both the initial set and installed sets pass
 * through the same filling step, and a test reset returns to the defaults.
 */
#include "Reusable/AppShellHooks.h"

#include "foundation/Testing.h"
#include "ui/TabBarController.h"

namespace {

// Calling an empty std::function throws, so a new hook needs a line here too. Hooks with a result
// answer "nothing": null, no value or false.
AppShellHooks withDefaults(AppShellHooks h) {
    if (!h.tabBarController) h.tabBarController = [] { return std::shared_ptr<ui::TabBarController>(); };
    if (!h.clearLastSelectedBabyInfo) h.clearLastSelectedBabyInfo = [] {};
    if (!h.setIsPlay) h.setIsPlay = [](bool) {};
    if (!h.openRoute) h.openRoute = [](const std::string&) {};
    if (!h.showProfileCompletion) h.showProfileCompletion = [] {};
    if (!h.resetStoryPlayback) h.resetStoryPlayback = [] {};
    if (!h.resumeStoryPlayback) h.resumeStoryPlayback = [] {};
    if (!h.statusBarDataNetworkType)
        h.statusBarDataNetworkType = []() -> std::optional<std::int64_t> { return std::nullopt; };
    if (!h.locationServicesEnabled) h.locationServicesEnabled = [] { return false; };
    if (!h.requestWhenInUseAuthorization) h.requestWhenInUseAuthorization = [] {};
    if (!h.startUserLocationService) h.startUserLocationService = [] {};
    if (!h.stopUserLocationService) h.stopUserLocationService = [] {};
    if (!h.ensureDatabaseOwner) h.ensureDatabaseOwner = [] {};
    if (!h.startPost) h.startPost = [] {};
    if (!h.stopDatabaseObservation) h.stopDatabaseObservation = [] { return false; };
    if (!h.clearDatabase) h.clearDatabase = [] {};
    return h;
}

AppShellHooks& storage() {
    static AppShellHooks hooks = withDefaults({});
    return hooks;
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.AppShellHooks", [] { storage() = withDefaults({}); });
    return true;
}();

}  // namespace

AppShellHooks& AppShellHooks::current() {
    return storage();
}

// Replaces the whole set: a hook left empty becomes a no-op, even if an earlier install had
// supplied it.
void AppShellHooks::install(AppShellHooks hooks) {
    storage() = withDefaults(std::move(hooks));
}
