#include "AppTestSupport.h"

#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/RequestClient.h"
#include "foundation/UserDefaults.h"

void AppTest::SetUp() {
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
    settings.apiBaseURL = server->baseURL();
    Settings::install(settings);

    AppShellHooks hooks;
    std::weak_ptr<ShellRecorder> weak = shell;
    auto rec = [weak]() { return weak.lock(); };
    hooks.openRoute = [rec](const std::string& route) {
        if (auto s = rec()) s->routes.push_back(route);
    };
    hooks.pushOnCurNavController = [rec](std::shared_ptr<NProfileViewController> vc, bool) {
        auto s = rec();
        if (!s || !s->hasNavigationController) return false;
        s->pushed.push_back(std::move(vc));
        return true;
    };
    hooks.showProgressHUD = [rec](const std::string& title, const std::string&) {
        if (auto s = rec()) s->hud.push_back("show:" + title);
    };
    hooks.hideHUD = [rec] {
        if (auto s = rec()) s->hud.push_back("hide");
    };
    hooks.clearLastSelectedBabyInfo = [rec] {
        if (auto s = rec()) ++s->clearLastSelectedBabyInfo, s->cleanupOrder.push_back("lastSelectedBabyInfo");
    };
    hooks.setIsPlay = [rec](bool play) {
        if (auto s = rec()) s->isPlay.push_back(play), s->cleanupOrder.push_back("isPlay");
    };
    hooks.endReceivingRemoteControlEvents = [rec] {
        if (auto s = rec()) ++s->endRemoteControl, s->cleanupOrder.push_back("remoteControl");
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
        return true;
    };
    hooks.clearDatabase = [rec] {
        if (auto s = rec()) ++s->clearDatabase, s->cleanupOrder.push_back("clearDatabase");
    };
    AppShellHooks::install(std::move(hooks));
}

void AppTest::TearDown() {
    // Close the clients' kept-alive connections first, or stopping the server waits for them.
    resetRequestClientsForTesting();
    if (server) server->stop();
    harness::TestEnvironment::TearDown();
}

void AppTest::signIn(std::int64_t userId) {
    const std::string token = server->signInForTesting(userId);
    auto member = User::initWithJson(
        json::Value{{"UserId", userId},
                    {"UserNick", "妈妈"},
                    {"Auth", token},
                    {"Hx", {{"User", "hx" + std::to_string(userId)}, {"Pwd", "hx-secret"}}}});
    AppSession::sharedInstance().setUser(member);
}

void AppTest::signInWithStaleToken() {
    auto member =
        User::initWithJson(json::Value{{"UserId", 9}, {"UserNick", "爸爸"}, {"Auth", "stale-token"}});
    AppSession::sharedInstance().setUser(member);
}

void AppTest::setDeviceId(const std::string& deviceId) {
    fnd::UserDefaults::standard().setString(deviceIdKey, deviceId);
}

void AppTest::waitForRequests(std::size_t count) {
    ASSERT_TRUE(runUntil([&] { return server->requestCount() >= count; }));
}
