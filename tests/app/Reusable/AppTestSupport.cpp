/*
 * Builds and clears the world that request tests run in. The settings read from the test file feed
 * both the app and a loopback fixture server, so signing key, app id, version and channel agree on
 * the two sides; the server's address then replaces the base address. The shell hooks write into a
 * recorder held by the fixture, where a test reads back what the app asked of its shell. The shell
 * world adds scripted service clients and a real application delegate on top, so it sets up after
 * the base and clears its own part before it.
 */
#include "AppTestSupport.h"

#include "AppDelegate.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/RequestClient.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Router.h"

void ServerAppTest::SetUp() {
    harness::TestEnvironment::SetUp();
    auto loaded = Settings::loadFromFile(VELMOR_TEST_SETTINGS);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    settings = loaded.value();

    fixture::ServerSettings serverSettings;
    serverSettings.fixturesDir = VELMOR_FIXTURES_DIR;
    serverSettings.signKey = settings.apiSignKey;
    serverSettings.appId = settings.apiAppId;
    serverSettings.version = settings.appVersion;
    serverSettings.channel = settings.apiChannel;
    std::string error;
    server = fixture::FixtureServer::start(serverSettings, &error);
    ASSERT_TRUE(server) << error;
    // The address is known once the server runs, so the settings are installed after this step,
    // not straight after loading.
    settings.apiBaseURL = server->baseURL();
    Settings::install(settings);

    AppShellHooks hooks;
    // The installed hooks hold the recorder weakly and so don't keep it alive. A hook called after
    // the recorder is gone records nothing and gives a plain fallback: a null tab bar, no network
    // type or false.
    std::weak_ptr<ShellRecorder> weak = shell;
    auto rec = [weak]() { return weak.lock(); };
    hooks.openRoute = [rec](const std::string& route) {
        if (auto s = rec()) s->routes.push_back(route);
    };
    // Reads `tabs` at call time, so the bar may be assigned after the hooks are installed, and a
    // test may swap or clear it later.
    hooks.tabBarController = [rec] {
        auto s = rec();
        return s ? s->tabs : nullptr;
    };
    hooks.clearLastSelectedBabyInfo = [rec] {
        // The comma keeps both steps under the one `if`. `cleanupOrder` is shared by four hooks,
        // so a test can check their order, which the separate counters can't show.
        if (auto s = rec()) ++s->clearLastSelectedBabyInfo, s->cleanupOrder.push_back("lastSelectedBabyInfo");
    };
    hooks.setIsPlay = [rec](bool play) {
        if (auto s = rec()) s->isPlay.push_back(play), s->cleanupOrder.push_back("isPlay");
    };
    hooks.statusBarDataNetworkType = [rec]() -> std::optional<std::int64_t> {
        auto s = rec();
        return s ? s->statusBarRaw : std::nullopt;
    };
    hooks.locationServicesEnabled = [rec] {
        auto s = rec();
        return s && s->locationEnabled;
    };
    hooks.requestWhenInUseAuthorization = [rec] {
        if (auto s = rec()) ++s->authorizationRequests;
    };
    hooks.startUserLocationService = [rec] {
        if (auto s = rec()) ++s->locationStarts;
    };
    hooks.stopUserLocationService = [rec] {
        if (auto s = rec()) ++s->locationStops;
    };
    hooks.ensureDatabaseOwner = [rec] {
        if (auto s = rec()) ++s->databaseOwner;
    };
    hooks.startPost = [rec] {
        if (auto s = rec()) ++s->startPost;
    };
    hooks.stopDatabaseObservation = [rec] {
        auto s = rec();
        if (s) ++s->stopObservation, s->cleanupOrder.push_back("stopObservation");
        // Reports success even when the recorder is gone.
        return true;
    };
    hooks.clearDatabase = [rec] {
        if (auto s = rec()) ++s->clearDatabase, s->cleanupOrder.push_back("clearDatabase");
    };
    // The app's own screens and player, as the application delegate installs them.
    hooks.showProfileCompletion = pushProfileCompletionForm;
    hooks.resetStoryPlayback = resetStoryPlayback;
    hooks.resumeStoryPlayback = resumeStoryPlayback;
    AppShellHooks::install(std::move(hooks));

    std::vector<ui::ViewControllerPtr> controllers;
    for (int i = 0; i < 4; ++i) {
        controllers.push_back(ui::NavigationController::withRoot(std::make_shared<ui::ViewController>()));
    }
    shell->tabs = std::make_shared<ui::TabBarController>();
    shell->tabs->setViewControllers(controllers);
    window = ui::make<ui::Window>();
    window->setRootViewController(shell->tabs);
    window->makeKeyAndVisible();
    ui::Hud::resetHistoryForTesting();
}

// Counts from 0 and gives null when that tab is not a navigation controller. `shell->tabs` must
// still be set.
std::shared_ptr<ui::NavigationController> ServerAppTest::tab(std::size_t index) const {
    return std::dynamic_pointer_cast<ui::NavigationController>(shell->tabs->viewControllers().at(index));
}

void ServerAppTest::TearDown() {
    // Close the clients' kept-alive connections first, or stopping the server waits for them.
    resetRequestClientsForTesting();
    // A failed assertion in SetUp returns before the server exists, and TearDown still runs then.
    if (server) server->stop();
    harness::TestEnvironment::TearDown();
}

// Needs the window made by SetUp, and sets it before the shell hooks are installed.
std::shared_ptr<AppDelegate> ServerAppTest::installAppDelegate() {
    auto delegate = std::make_shared<AppDelegate>();
    delegate->window = window;
    ui::Application::shared().setDelegate(delegate);
    delegate->installShellHooks();
    return delegate;
}

// The token comes from the running server, so SetUp must have succeeded. With the default id 1001
// the "Hx" user becomes "hx1001".
void ServerAppTest::signIn(std::int64_t userId) {
    const std::string token = server->signInForTesting(userId);
    auto member = User::initWithJson(
        json::Value{{"UserId", userId},
                    {"UserNick", "妈妈"},
                    {"Auth", token},
                    {"Hx", {{"User", "hx" + std::to_string(userId)}, {"Pwd", "hx-secret"}}}});
    AppSession::sharedInstance().setUser(member);
    // The home tab's first-run guide counts as seen: it would cover the tab bar. Tests of the
    // guide remove the key.
    userDefaults().setString("homeVieShowGuidView", "1");
}

// Asks the server for nothing, so the app sees a signed-in member while the token was not issued.
// Unlike `signIn`, it leaves the first-run guide's key unset.
void ServerAppTest::signInWithStaleToken() {
    auto member =
        User::initWithJson(json::Value{{"UserId", 9}, {"UserNick", "爸爸"}, {"Auth", "stale-token"}});
    AppSession::sharedInstance().setUser(member);
}

void ServerAppTest::setDeviceId(const std::string& deviceId) {
    fnd::UserDefaults::standard().setString(deviceIdKey, deviceId);
}

// `count` is a running total, not the number of new requests: after 3 recorded ones, waiting for 2
// more means passing 5. More requests than that also pass.
void ServerAppTest::waitForRequests(std::size_t count) {
    ASSERT_TRUE(runUntil([&] { return server->requestCount() >= count; }));
}

void ShellAppTest::SetUp() {
    ServerAppTest::SetUp();
    // The scripted clients and the cleared router are in place before the delegate is made and
    // installs its hooks.
    push = services::ScriptedPushClient::installed();
    sharing = services::ScriptedSharingClient::installed();
    analytics = services::ScriptedAnalytics::installed();
    ui::Router::shared().resetForTesting();
    delegate = installAppDelegate();
    registerShellStoryboards();
}

void ShellAppTest::TearDown() {
    ui::Application::shared().setDelegate(nullptr);
    ServerAppTest::TearDown();
}
