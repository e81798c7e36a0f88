// The places where the server access layer reaches into parts of the application
// that are built elsewhere: the application delegate, the URL router, screens, the
// story player, the device's status bar and location services, and the local database owner. Each hook
// defaults to a harmless no-op until its owner installs it at start-up (tests install recorders). Install on
// the main thread before the first request; the hooks are then read from the thread each one names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class TabBarController;
}

struct AppShellHooks {
    // ---- application delegate (main thread) ----
    std::function<std::shared_ptr<ui::TabBarController>()> tabBarController;  // none before the main screens
    std::function<void()> clearLastSelectedBabyInfo;
    std::function<void(bool)> setIsPlay;

    // ---- URL router: opens an in-app route such as "login/2" (main thread) ----
    std::function<void(const std::string& route)> openRoute;

    // ---- screens (main thread) ----
    std::function<void()> showProfileCompletion;  // the profile form a 553 answer asks for

    // ---- story player (main thread) ----
    std::function<void()> resetStoryPlayback;   // the player and its floating button back to the start
    std::function<void()> resumeStoryPlayback;  // plays on when the floating button says it was playing

    // ---- device: the status bar's data-network raw value, none when it cannot be read (main thread) ----
    std::function<std::optional<std::int64_t>()> statusBarDataNetworkType;

    // ---- location (main thread) ----
    std::function<bool()> locationServicesEnabled;
    std::function<void()> requestWhenInUseAuthorization;
    std::function<void()> startUserLocationService;
    std::function<void()> stopUserLocationService;

    // ---- local database owner (main thread) ----
    std::function<void()> ensureDatabaseOwner;      // DataBaseManager.sharedInstance
    std::function<void()> startPost;                // DataBaseManager.startPost
    std::function<bool()> stopDatabaseObservation;  // stops and drops DataBaseManager.token; false when none
    std::function<void()> clearDatabase;            // DataBaseManager.clear

    // The hooks in force (never empty functions: unset ones do nothing).
    static AppShellHooks& current();
    // Replaces the hooks; empty members become no-ops.
    static void install(AppShellHooks hooks);
};
