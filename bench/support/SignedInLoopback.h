// What the upload benches share: a home folder of their own, the fixture server on a
// loopback port, the test settings pointed at it and member 1001 signed in, so that the
// app's request layer and a bare client post to the same signed addresses; an upload sent
// and waited for (alone, or pictures one by one), and the timing of upload runs checked against
// what the server received.
// The bench target defines VELMOR_BENCH_SETTINGS and VELMOR_FIXTURES_DIR.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "FixtureServer.h"
#include "Reusable/APIRequest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Settings.h"
#include "Timing.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "net/Reachability.h"

namespace bench {

struct SignedInLoopback {
    std::filesystem::path home;
    std::unique_ptr<fixture::FixtureServer> server;
    std::string token;

    // The home is made (with a "pictures" folder) and installed before anything else, and this
    // thread becomes the main thread.
    explicit SignedInLoopback(const std::string& name) {
        home = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "pictures");
        fnd::Paths::setHome(home);
        (void)fnd::RunLoop::main();
    }
    ~SignedInLoopback() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    SignedInLoopback(const SignedInLoopback&) = delete;
    SignedInLoopback& operator=(const SignedInLoopback&) = delete;

    // Empty once the server listens, answering from `fixturesDir`, and the member is signed in;
    // else what failed.
    std::string start(const std::filesystem::path& fixturesDir = VELMOR_FIXTURES_DIR) {
        auto settings = Settings::loadFromFile(VELMOR_BENCH_SETTINGS);
        if (!settings.ok()) return settings.error().message;
        fixture::ServerSettings serverSettings;
        serverSettings.fixturesDir = fixturesDir;
        serverSettings.signKey = settings.value().apiSignKey;
        serverSettings.appId = settings.value().apiAppId;
        serverSettings.version = settings.value().appVersion;
        serverSettings.channel = settings.value().apiChannel;
        std::string error;
        server = fixture::FixtureServer::start(serverSettings, &error);
        if (!server) return error.empty() ? "the fixture server did not start" : error;
        settings.value().apiBaseURL = server->baseURL();
        Settings::install(settings.value());
        // No real probe: a monitor that found the settings' host missing would cancel the requests.
        AppSession::setReachabilityFactoryForTesting([] { return net::Reachability::scriptedForTesting(); });
        token = server->signInForTesting(1001);
        AppSession::sharedInstance().setUser(User::initWithJson({{"UserId", 1001}, {"Auth", token}}));
        return {};
    }
};

// Sends an upload through the request layer and runs the main loop until it is answered;
// false when it failed.
inline bool uploadAndWait(const std::shared_ptr<MultipartAPIRequest>& upload) {
    bool done = false, failed = false;
    upload->performMultipart([&](const ApiResult&) { done = true; },
                             [&](const APIError&) {
                                 failed = true;
                                 done = true;
                             });
    runMainLoopUntil([&] { return done; });
    return !failed;
}

// Seconds for every picture read by `read(file)` (no image: the picture failed), encoded as JPEG
// at quality 0.9 and sent by the upload `upload(bytes)` makes, one at a time, each answer awaited
// on the main loop; `failures` counts what failed.
template <typename Read, typename Upload>
double uploadEach(const std::vector<std::filesystem::path>& pictures, int& failures, const Read& read,
                  const Upload& upload) {
    const auto start = Clock::now();
    for (const auto& file : pictures) {
        const gfx::ImagePtr image = read(file);
        if (!image) {
            ++failures;
            continue;
        }
        auto jpeg = image->jpegData(0.9);
        if (!jpeg.ok()) {
            ++failures;
            continue;
        }
        if (!uploadAndWait(upload(std::string(jpeg.value().begin(), jpeg.value().end())))) ++failures;
    }
    return since(start);
}

// Iterations timed by `run(failures)`, each checked by `arrived(the server's count of `route`
// requests before it)`; `pictures` items an iteration, `failure` as the message when a run or a
// check failed.
template <typename Run, typename Arrived>
void timeUploads(benchmark::State& state, fixture::FixtureServer& server, const char* route, int pictures,
                 const Run& run, const Arrived& arrived, const char* failure) {
    int failures = 0;
    for (auto _ : state) {
        const std::size_t before = server.requestsFor(route).size();
        state.SetIterationTime(run(failures));
        if (!arrived(before)) ++failures;
    }
    if (failures > 0) state.SkipWithError(failure);
    state.SetItemsProcessed(state.iterations() * pictures);
}

}  // namespace bench
