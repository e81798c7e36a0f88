// The program's end with pictures in flight, as the executable ends on a quit or a signal: the
// application launched for a signed-in member against a fixture server of its own, the pool
// slowed, and the main loop stopped once the server has been asked for a number of pictures, so
// that the home's fetches, decodes and completions are still on their way. Then the
// executable's own end: the application's end, the end of the work off the main thread, static
// objects. Under the sanitizers any of that work touching what is gone ends the child with
// their report.
//
//   process-end-child PICTURES POOL-DELAY-MS [without-end]
// (without-end leaves the end of the work off the main thread out, to see by hand what it keeps
// from happening.)
// (settings: VELMOR_SETTINGS; home: VELMOR_HOME; prints "process-end-child: ended" once its end has run.)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppLauncher.h"
#include "ExitPaths.h"
#include "FixtureServer.h"
#include "ProcessEnd.h"
#include "Reusable/AppSession.h"
#include "Reusable/Settings.h"
#include "Reusable/User.h"
#include "foundation/PoolEnd.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "graphics/Image.h"
#include "render/Snapshots.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int pictures = std::atoi(argv[1]);
    const double delay = std::atof(argv[2]) / 1000;
    const bool withEnd = argc < 4 || std::string(argv[3]) != "without-end";
    (void)fnd::RunLoop::main();
    exitpaths::install();

    auto settings = Settings::loadFromFile(std::getenv("VELMOR_SETTINGS"));
    if (!settings.ok()) return 2;
    fixture::ServerSettings serverSettings;
    serverSettings.fixturesDir = VELMOR_FIXTURES_DIR;
    serverSettings.signKey = settings.value().apiSignKey;
    serverSettings.appId = settings.value().apiAppId;
    serverSettings.version = settings.value().appVersion;
    serverSettings.channel = settings.value().apiChannel;
    std::string error;
    auto server = fixture::FixtureServer::start(serverSettings, &error);
    if (!server) {
        std::fprintf(stderr, "no fixture server: %s\n", error.c_str());
        return 2;
    }
    // The loop stops once the server has been asked for that many pictures: their answers, the
    // decodes and the rest of the home's start are then in flight.
    static std::atomic<int> asked{0};  // outlives the server's threads
    server->setRequestObserverForTesting([pictures](const fixture::RecordedRequest& request) {
        if (request.path.rfind("/photos/", 0) == 0 && ++asked == pictures) fnd::RunLoop::main().requestStop();
    });
    settings.value().apiBaseURL = server->baseURL();
    settings.value().reachabilityPort = server->port();
    Settings::install(settings.value());
    AppSession::sharedInstance().setUser(User::initWithJson(
        {{"UserId", 1001}, {"Auth", server->signInForTesting(1001)}, {"UserNick", "小雨妈妈"}}));

    render::installSnapshotRenderer();
    dispatch::setPoolTaskDelayForTesting(delay);
    auto window = AppLauncher::launch();
    if (!window.ok()) {
        std::fprintf(stderr, "no launch: %s\n", window.error().message.c_str());
        return 2;
    }
    // A home that asks for fewer pictures still ends, later.
    auto limit =
        fnd::Timer::scheduled(30, fnd::Timer::Repeat::Once, [](fnd::Timer&) { fnd::RunLoop::main().stop(); });
    fnd::RunLoop::main().run();
    limit->invalidate();
    std::printf("stopped after %d pictures asked for\n", asked.load());

    // As the executable ends (main.cpp).
    ui::Application::shared().terminate();
    exitpaths::ended("the main loop was stopped");
    if (withEnd) processend::endBackgroundWork(0);
    std::printf("process-end-child: ended\n");
    std::fflush(stdout);
    return 0;
}
