// A test world for the request layer: the harness environment, the test settings
// pointed at a loopback fixture server that shares their signing key, and recorders
// in place of the application shell. It installs no main bundle: a test that draws the
// app's resources installs them itself (the server-less world is BundleTest,
// BundleTestSupport.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureServer.h"
#include "Reusable/APIRequest.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/Settings.h"
#include "testing/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

class AppDelegate;
namespace services {
class ScriptedAnalytics;
class ScriptedPushClient;
class ScriptedSharingClient;
}  // namespace services

struct ShellRecorder {
    std::vector<std::string> routes;
    // The application delegate's tab bar: four tabs, each a navigation controller.
    std::shared_ptr<ui::TabBarController> tabs;
    int clearLastSelectedBabyInfo = 0;
    std::vector<bool> isPlay;
    std::optional<std::int64_t> statusBarRaw = 5;
    bool locationEnabled = true;
    int authorizationRequests = 0;
    int locationStarts = 0;
    int locationStops = 0;
    int databaseOwner = 0;
    int startPost = 0;
    int stopObservation = 0;
    int clearDatabase = 0;
    std::vector<std::string> cleanupOrder;
};

class ServerAppTest : public harness::TestEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings as loaded from the test file, base address at the fixture server.
    Settings settings;
    std::unique_ptr<fixture::FixtureServer> server;
    std::shared_ptr<ShellRecorder> shell = std::make_shared<ShellRecorder>();
    std::shared_ptr<ui::Window> window;

    std::shared_ptr<ui::NavigationController> tab(std::size_t index) const;

    // Stores a member with a token the fixture server accepts.
    void signIn(std::int64_t userId = 1001);
    // Stores a member whose token the server does not know (answers 551).
    void signInWithStaleToken();
    void setDeviceId(const std::string& deviceId);
    // Waits until the server recorded `count` requests in all.
    void waitForRequests(std::size_t count);
    // The application delegate as the process makes it: over this test's window, the
    // application's delegate, its shell hooks installed. The test clears the application's
    // delegate in its TearDown.
    std::shared_ptr<AppDelegate> installAppDelegate();
    // Until the app has acted on what came back: the main queue drained before each check.
    bool until(const std::function<bool()>& done) {
        return runUntil([&] {
            drain();
            return done();
        });
    }
    // Virtual time moved on (animations and delayed steps done), then the main queue drained.
    void settle(double seconds = 0.6) {
        advance(seconds);
        drain();
    }
};

// The name this world had before the server-less one got its own; kept so tests written
// against it still build.
using AppTest = ServerAppTest;

// The application shell as the process starts it: the push, sharing and analytics clients
// scripted, a fresh router, the application delegate and the shell's storyboards. The
// screen routes are the test's to register once its own set-up is done.
class ShellAppTest : public ServerAppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<services::ScriptedPushClient> push;
    std::shared_ptr<services::ScriptedSharingClient> sharing;
    std::shared_ptr<services::ScriptedAnalytics> analytics;
    std::shared_ptr<AppDelegate> delegate;
};

// A form field of a recorded request, else its query item; empty when it has neither.
inline std::string requestField(const fixture::RecordedRequest& r, const std::string& key) {
    for (const auto& [k, v] : r.form) {
        if (k == key) return v;
    }
    for (const auto& [k, v] : r.query) {
        if (k == key) return v;
    }
    return {};
}

// Outcome recorder of one perform.
struct Outcome {
    std::vector<ApiResult> successes;
    std::vector<APIError> failures;

    SuccessHandler onSuccess() {
        return [this](const ApiResult& r) { successes.push_back(r); };
    }
    FailureHandler onFailure() {
        return [this](const APIError& e) { failures.push_back(e); };
    }
    std::size_t count() const { return successes.size() + failures.size(); }
};
