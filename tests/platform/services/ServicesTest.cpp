/*
 * Exercises the service backends for location, push, maps, sharing, SMS and analytics, each
 * reached through a shared() instance or built directly. The scripted ones record their calls and
 * hold answers until the test delivers them; the settings, logging and JSON-lines ones do their
 * work on queues, so a test must call drain or dispatch::waitForIdleForTesting before it looks at
 * the result. Recorder structs stand in as delegates and keep what they hear in order. The
 * analytics tests also read the written files back and check their lines, permissions and size.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LogCapture.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "services/Analytics.h"
#include "services/LocationService.h"
#include "services/MapService.h"
#include "services/PushClient.h"
#include "services/ServiceSettings.h"
#include "services/SharingClient.h"
#include "services/SmsComposer.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace services;

class ServicesTest : public harness::TestEnvironment {};

// Keeps fixes and failures apart and stores just the error's code, which is enough to tell the
// failure cases from one another.
struct LocationRecorder : LocationDelegate {
    std::vector<Coordinate> fixes;
    std::vector<std::int64_t> failures;
    void didUpdateUserLocation(const Coordinate& c) override { fixes.push_back(c); }
    void didFailToLocateUserWithError(const fnd::Error& e) override { failures.push_back(e.code); }
};

TEST_F(ServicesTest, ScriptedLocationDeliversOnlyWhileRunning) {
    auto location = ScriptedLocationService::installed();
    ASSERT_NE(location, nullptr);
    auto recorder = std::make_shared<LocationRecorder>();
    location->setDelegate(recorder);
    // Delivery reports whether it reached a running service. The same fix is refused here and
    // accepted after the start, so the start is the only difference.
    EXPECT_FALSE(location->deliverFixForTesting({31.2, 121.5}));
    location->startUserLocationService();
    EXPECT_TRUE(location->deliverFixForTesting({31.2, 121.5}));
    location->stopUserLocationService();
    EXPECT_FALSE(location->deliverFixForTesting({1, 1}));
    // One fix in the list confirms that the two refused deliveries did not reach the delegate
    // either.
    EXPECT_EQ(recorder->fixes, (std::vector<Coordinate>{{31.2, 121.5}}));
    EXPECT_EQ(location->starts(), 1);
    EXPECT_EQ(location->stops(), 1);
}

TEST_F(ServicesTest, SettingsLocationGivesOneAnswerPerStart) {
    struct Case {
        const char* name;
        bool enabled;
        LocationAuthorization authorization;
        std::optional<Coordinate> fix;
        std::size_t fixes;
        std::vector<std::int64_t> failures;
    };
    // A configured fix alone is not enough: with services off or access denied it is withheld and
    // the failure has code 1. With access but no fix to give, the code is 0.
    const Case cases[] = {
        {"configured fix", true, LocationAuthorization::AuthorizedWhenInUse, Coordinate{39.9, 116.4}, 1, {}},
        {"no fix configured", true, LocationAuthorization::AuthorizedWhenInUse, std::nullopt, 0, {0}},
        {"services off", false, LocationAuthorization::AuthorizedWhenInUse, Coordinate{1, 2}, 0, {1}},
        {"denied", true, LocationAuthorization::Denied, Coordinate{1, 2}, 0, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto location = std::make_shared<SettingsLocationService>(c.enabled, c.authorization, c.fix);
        auto recorder = std::make_shared<LocationRecorder>();
        location->setDelegate(recorder);
        location->startUserLocationService();
        EXPECT_TRUE(recorder->fixes.empty());  // never inside the call
        // A second answer to the same start could surface by the second drain, and the exact
        // counts below would catch it.
        drain();
        drain();
        EXPECT_EQ(recorder->fixes.size(), c.fixes);
        EXPECT_EQ(recorder->failures, c.failures);
    }
    // Stopping before the answer cancels it.
    auto location = std::make_shared<SettingsLocationService>(true, LocationAuthorization::AuthorizedAlways,
                                                              Coordinate{1, 2});
    auto recorder = std::make_shared<LocationRecorder>();
    location->setDelegate(recorder);
    location->startUserLocationService();
    // This service has both access and a fix, so only the stop can explain that no fix arrives.
    location->stopUserLocationService();
    drain();
    EXPECT_TRUE(recorder->fixes.empty());
}

// Keeps ids and payloads in arrival order; the flag that comes with a payload is not recorded.
struct PushRecorder : PushClientDelegate {
    std::vector<std::string> registrations;
    std::vector<nlohmann::json> payloads;
    void pushClientDidRegister(const std::string& id) override { registrations.push_back(id); }
    void pushClientDidReceivePayload(const nlohmann::json& p, bool) override { payloads.push_back(p); }
};

TEST_F(ServicesTest, PushClientRecordsItsCallsAndDeliversCallbacks) {
    auto push = ScriptedPushClient::installed();
    ASSERT_NE(push, nullptr);
    auto delegate = std::make_shared<PushRecorder>();
    // A delivery before the start is refused, not stored for later: the delegate's list below
    // holds just "client-42".
    EXPECT_FALSE(push->deliverRegistration("early"));  // not started yet

    PushClient::shared()->resetBadge();
    PushClient::shared()->start({"app-id", "app-key", "app-secret"}, delegate);
    PushClient::shared()->setBackgroundMode(false);
    PushClient::shared()->registerDeviceToken("0a1b2c");
    PushClient::shared()->resetBadge();
    ASSERT_TRUE(push->deliverRegistration("client-42"));
    // A braced list of pairs that each begin with a string becomes a JSON object, so this is
    // {"Type": "10", "Data": "77"}.
    ASSERT_TRUE(push->deliverPayload({{"Type", "10"}, {"Data", "77"}}));

    ASSERT_EQ(push->starts().size(), 1u);
    EXPECT_EQ(push->starts()[0].appSecret, "app-secret");
    EXPECT_EQ(push->deviceTokens(), std::vector<std::string>{"0a1b2c"});
    // The reset made before the start counts as well, hence 2.
    EXPECT_EQ(push->badgeResets(), 2);
    EXPECT_EQ(push->backgroundModes(), std::vector<bool>{false});
    EXPECT_EQ(push->clientId(), "client-42");
    EXPECT_EQ(delegate->registrations, std::vector<std::string>{"client-42"});
    EXPECT_EQ(delegate->payloads.at(0)["Data"], "77");
}

TEST_F(ServicesTest, RealRunBackendsKeepSecretsOutOfTheLog) {
    // Must exist before the backends are started, since it sees only what is logged during its
    // lifetime.
    LogCapture log;
    auto push = std::make_shared<LoggingPushClient>("client-7");
    auto delegate = std::make_shared<PushRecorder>();
    push->start({"push-app-id", "pushKeyXYZ", "pushSecretXYZ"}, delegate);
    push->registerDeviceToken("deadbeefcafe");
    // The registration is queued by start, so the delegate hears of it only once the queue has
    // run.
    drain();
    EXPECT_EQ(delegate->registrations, std::vector<std::string>{"client-7"});

    LoggingMapService map;
    map.start("mapKeyXYZ");
    EXPECT_TRUE(map.isStarted());

    auto sharing = std::make_shared<LoggingSharingClient>(std::set<std::string>{}, true);
    sharing->registerPlatform(
        {SharePlatform::Microblog, "1234567890", "1234567890", "weiboSecretXYZ", "https://x"});
    bool shared = false;
    // Puts private text in three places: the title, the code inside the link, and the access
    // token. Each has its own entry in the list below.
    sharing->share({ShareScene::Microblog, "来记录小宝的成长吧", "desc", "thumb",
                    "https://x/invite?code=SECRETCODE", "tokenXYZ"},
                   [&](bool ok) { shared = ok; });
    drain();
    EXPECT_TRUE(shared);

    JsonLinesAnalytics analytics(env().home() / "a.jsonl");
    analytics.start({"analyticsKeyXYZ", "App Store", true, "1.2.3"});
    // The capture is read next, so work still queued by the analytics has to finish first or its
    // log lines would be missed.
    dispatch::waitForIdleForTesting();

    const auto text = log.text();
    // The app id may be logged, and finding it shows that the capture works; otherwise the
    // searches below would pass on an empty log.
    EXPECT_NE(text.find("push-app-id"), std::string::npos) << text;
    for (const char* secret : {"pushKeyXYZ", "pushSecretXYZ", "deadbeefcafe", "mapKeyXYZ", "weiboSecretXYZ",
                               "小宝", "SECRETCODE", "tokenXYZ", "analyticsKeyXYZ"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

TEST_F(ServicesTest, SharingRecordsAndAnswersLater) {
    auto sharing = ScriptedSharingClient::installed();
    ASSERT_NE(sharing, nullptr);
    const PlatformAccount messenger{SharePlatform::Messenger, "wx0123456789abcdef", "", "", ""};
    const PlatformAccount qq{SharePlatform::QQ, "1104567890", "", "", ""};
    SharingClient::shared()->registerPlatform(messenger);
    SharingClient::shared()->registerPlatform(qq);
    // Only the messenger is marked as installed. The other account is registered too, so
    // registering alone must not count as installed.
    sharing->setInstalled(SharePlatform::Messenger, true);
    EXPECT_TRUE(SharingClient::shared()->isAppInstalled(messenger));
    EXPECT_FALSE(SharingClient::shared()->isAppInstalled(qq));

    std::vector<bool> results;
    SharingClient::shared()->share(
        {ShareScene::MessengerTimeline, "小兔子", "睡前故事", "png", "https://s/1", std::nullopt},
        [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(sharing->shares().size(), 1u);
    EXPECT_EQ(sharing->shares()[0].scene, ShareScene::MessengerTimeline);
    EXPECT_EQ(sharing->shares()[0].thumbnail, "png");
    EXPECT_TRUE(sharing->answerShare(false));
    // The one pending share was used up by the answer before, so this one finds nothing and its
    // true never reaches the callback.
    EXPECT_FALSE(sharing->answerShare(true));
    EXPECT_EQ(results, std::vector<bool>{false});

    std::optional<std::string> token;
    SharingClient::shared()->authorize(SharePlatform::Microblog, [&](const AuthorizationAnswer& a) {
        // Reads the token only when there is an answer holding that key; otherwise token stays
        // unset and the comparison below fails.
        if (a.answer && a.answer->contains("access_token")) token = (*a.answer)["access_token"];
    });
    EXPECT_EQ(sharing->authorizations(), std::vector<SharePlatform>{SharePlatform::Microblog});
    ASSERT_TRUE(
        sharing->answerAuthorization({nlohmann::json{{"access_token", "t-1"}}, std::nullopt, std::nullopt}));
    EXPECT_EQ(token, "t-1");

    // A link is taken when its scheme belongs to a registered account: here the app id itself, on
    // the next line "qq" followed by the app id. A scheme of neither account is turned down.
    EXPECT_TRUE(SharingClient::shared()->handleOpenUrl("wx0123456789abcdef://oauth?code=1"));
    EXPECT_TRUE(SharingClient::shared()->handleOpenUrl("qq1104567890://response"));
    EXPECT_FALSE(SharingClient::shared()->handleOpenUrl("Tamzukoapp://feed"));
    // Three, because the link that was turned down is recorded too.
    EXPECT_EQ(sharing->openedUrls().size(), 3u);
}

TEST_F(ServicesTest, SmsComposerRecordsAndFinishesWhenTold) {
    auto sms = ScriptedSmsComposer::installed();
    ASSERT_NE(sms, nullptr);
    std::vector<MessageComposeResult> results;
    SmsComposer::shared()->compose({"来记录成长吧", {"13800138000"}}, [&](auto r) { results.push_back(r); });
    EXPECT_TRUE(SmsComposer::shared()->isComposing());
    // A second composition cancels the first.
    SmsComposer::shared()->compose({"second", {"1"}}, [&](auto r) { results.push_back(r); });
    EXPECT_TRUE(sms->finish(MessageComposeResult::Sent));
    // The second composition is already finished, so there is nothing left to end and the Failed
    // is dropped.
    EXPECT_FALSE(sms->finish(MessageComposeResult::Failed));
    // The order matters: the first callback hears its cancellation before the second hears Sent,
    // and neither is called twice.
    EXPECT_EQ(results, (std::vector{MessageComposeResult::Cancelled, MessageComposeResult::Sent}));
    // A cancelled composition stays in the record, so index 0 is still the first message.
    EXPECT_EQ(sms->composed().at(0), (SmsMessage{"来记录成长吧", {"13800138000"}}));

    LoggingSmsComposer cannot(false);
    EXPECT_FALSE(cannot.canSendText());
    // Composing without the ability to send is not ignored: the callback still gets an outcome,
    // Failed, once the queue has run.
    cannot.compose({"x", {"1"}}, [&](auto r) { results.push_back(r); });
    drain();
    EXPECT_EQ(results.back(), MessageComposeResult::Failed);
}

TEST_F(ServicesTest, AnalyticsRecordsEventsAndPageViews) {
    auto analytics = ScriptedAnalytics::installed();
    ASSERT_NE(analytics, nullptr);
    Analytics::shared()->start({"key", "App Store", true, "1.2.3"});
    Analytics::shared()->event("Login_Succ");
    Analytics::shared()->beginPageView("Home");
    Analytics::shared()->event("Invite_Send_Succ", {{"type", "sms"}});
    Analytics::shared()->endPageView("Home");
    EXPECT_EQ(analytics->starts().at(0).channel, "App Store");
    // Lists events alone, without the page views recorded between them.
    EXPECT_EQ(analytics->eventNames(), (std::vector<std::string>{"Login_Succ", "Invite_Send_Succ"}));
    const auto entries = analytics->entries();
    // Two events and two page marks. The start is kept in its own list and is not an entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].kind, "pageBegin");
    EXPECT_EQ(entries[2].attributes["type"], "sms");
    EXPECT_EQ(entries[3].kind, "pageEnd");
}

TEST_F(ServicesTest, JsonLinesAnalyticsAppendsOneObjectPerLine) {
    const auto file = fnd::Paths::caches() / "analytics.jsonl";
    JsonLinesAnalytics analytics("");
    EXPECT_EQ(analytics.file(), file);
    analytics.start({"secretKey", "App Store", true, "1.2.3"});
    analytics.beginPageView("Story");
    // Moves the time on between the page's begin and end, which is where the 2.5 seconds in the
    // fourth line come from.
    advance(2.5);
    analytics.event("Index_GrowBtn_Click", {{"from", "push"}});
    analytics.endPageView("Story");
    // Ending a page that was not begun still writes a line, but one without a duration, as there
    // is no beginning to measure from.
    analytics.endPageView("NeverBegun");
    dispatch::waitForIdleForTesting();

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // One line each for the start, the page's begin, the event and the two page ends.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["kind"], "start");
    // The app key given to start must not be written to the file.
    EXPECT_FALSE(lines[0].contains("appKey"));
    EXPECT_EQ(lines[2]["attributes"]["from"], "push");
    EXPECT_DOUBLE_EQ(lines[3]["seconds"].get<double>(), 2.5);
    EXPECT_FALSE(lines[4].contains("seconds"));
    // Masking with perms::all leaves just the permission bits, so this asks for exactly 0600.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// What a file in the usage file's place holds after one event: lines of JSON (a torn one kept
// as it was, on its own line), or the text of whatever else stood there, untouched.
TEST_F(ServicesTest, TheUsageFileIsOnlyARegularOwnerOnlyFileOfWholeLinesWithinItsCap) {
    namespace fs = std::filesystem;
    // A last line without a line end is still returned, so a torn line shows up in the count.
    const auto linesOf = [](const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    const auto text = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const auto folder = fnd::Paths::caches() / "usage";
    fs::create_directories(folder);
    // before puts something in the usage file's place, one event is then written, and check looks
    // at what is there afterwards. An ASSERT that fails inside these functions leaves only the
    // function, not the test.
    struct Case {
        std::string name;
        std::function<void(const fs::path& file)> before;
        std::function<void(const fs::path& file)> check;
        bool reader = false;  // the FIFO is held open for reading (never read) while the event is written
    };
    const std::vector<Case> cases = {
        {"a FIFO without a reader is not waited on",
         [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [](const fs::path& file) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file))); }},
        {"a FIFO with a reader is not written",
         [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [](const fs::path& file) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file))); }, true},
        {"a link is not followed",
         [&](const fs::path& file) {
             // The unnamed stream closes at the end of the statement, so the text is in the file
             // before the link is made.
             std::ofstream(folder / "elsewhere") << "keep\n";
             fs::create_symlink(folder / "elsewhere", file);
         },
         [&](const fs::path& file) {
             // symlink_status looks at the link itself, so this also fails if the link was
             // replaced by a regular file.
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
             EXPECT_EQ(text(folder / "elsewhere"), "keep\n");
         }},
        // O_NOFOLLOW does not see a hard link: the other name's file is neither written nor narrowed.
        {"a hard link is not written through",
         [&](const fs::path& file) {
             std::ofstream(folder / "elsewhere") << "keep\n";
             // Group read is added on purpose: if the permissions were narrowed through the hard
             // link, the check would see this bit gone.
             fs::permissions(folder / "elsewhere", ownerOnly | fs::perms::group_read);
             fs::create_hard_link(folder / "elsewhere", file);
         },
         [&](const fs::path&) {
             EXPECT_EQ(text(folder / "elsewhere"), "keep\n");
             EXPECT_EQ(fs::status(folder / "elsewhere").permissions() & fs::perms::all,
                       ownerOnly | fs::perms::group_read);
         }},
        {"an older, wider file is narrowed and appended to",
         [](const fs::path& file) {
             // Ends with a line end, so the new event needs no separator and the file must hold
             // exactly two lines.
             std::ofstream(file) << R"({"kind":"start"})"
                                 << "\n";
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
         },
         [&](const fs::path& file) {
             EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, ownerOnly);
             const auto lines = linesOf(file);
             ASSERT_EQ(lines.size(), 2u);
             EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "Tapped");
         }},
        {"a line cut off by an earlier run stays apart",
         [](const fs::path& file) {
             // The second line stops in the middle of a word and has no line end, as after a run
             // that ended while writing.
             std::ofstream(file) << R"({"kind":"start"})"
                                 << "\n"
                                 << R"({"kind":"ev)";
         },
         [&](const fs::path& file) {
             const auto lines = linesOf(file);
             // Appending straight onto the torn text would give two lines, the last of them
             // unreadable. Three means a line end was put in first, and the torn text is kept as
             // it was.
             ASSERT_EQ(lines.size(), 3u);
             EXPECT_EQ(lines[1], R"({"kind":"ev)");
             EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Tapped");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "analytics.jsonl";
        // Each case starts with nothing at the path. Removing a link takes away the link and
        // leaves its target, which the next case then overwrites.
        fs::remove(file);
        c.before(file);
        // O_NONBLOCK lets the read end open without a writer. With a reader present even a
        // non-blocking open for writing succeeds, so the writer has to notice the kind of file and
        // cannot rely on the open failing.
        const int readEnd = c.reader ? ::open(file.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        {
            // The block ends the analytics object before the file is checked, after its queued
            // write has finished.
            JsonLinesAnalytics analytics(file);
            analytics.event("Tapped", {});
            dispatch::waitForIdleForTesting();
        }
        if (c.reader) {
            char byte = 0;
            // 0 means no writer is connected and -1 that no data is waiting; a result of 1 would
            // mean the event went into the FIFO.
            EXPECT_LE(::read(readEnd, &byte, 1), 0);
            ::close(readEnd);
        }
        c.check(file);
        fs::remove(file);
    }

    // The cap: a line that would pass it rolls the file over to the one older file.
    const auto file = folder / "capped.jsonl";
    const std::size_t cap = 400;
    {
        JsonLinesAnalytics analytics(file, cap);
        // A line with this name and attribute is at least 35 bytes, so forty come to 1400 or more.
        // Two files of 400 hold 800 at most, so the earliest events have to be given up.
        for (int i = 0; i < 40; ++i) analytics.event("Tapped", {{"n", i}});
        dispatch::waitForIdleForTesting();
    }
    const auto older = JsonLinesAnalytics::olderFile(file);
    // The number goes before the extension, so the older file stays beside the current one and
    // keeps its type.
    EXPECT_EQ(older, folder / "capped.1.jsonl");
    for (const auto& f : {file, older}) {
        // The limit holds for each file by itself, not for the two together, and the file made by
        // a rollover must be as private as the first.
        EXPECT_LE(fs::file_size(f), cap) << f;
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, ownerOnly) << f;
        for (const auto& line : linesOf(f)) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    const auto newest = linesOf(file);
    ASSERT_FALSE(newest.empty());
    // The last event is in the current file, so a rollover does not lose the line that caused it.
    EXPECT_EQ(nlohmann::json::parse(newest.back())["attributes"]["n"], 39);
    // The older file's last number and the current file's first must be neighbours, such as 35 and
    // 36: nothing is lost or written twice where the files meet.
    EXPECT_EQ(nlohmann::json::parse(linesOf(older).back())["attributes"]["n"].get<int>() + 1,
              nlohmann::json::parse(newest.front())["attributes"]["n"].get<int>());
}

TEST_F(ServicesTest, MapServiceRecordsItsKey) {
    auto map = ScriptedMapService::installed();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(MapService::shared()->isStarted());
    MapService::shared()->start("0123456789abcdefghijklmn");
    EXPECT_EQ(map->startedKeys(), std::vector<std::string>{"0123456789abcdefghijklmn"});
}

TEST_F(ServicesTest, RealBackendsAreInstalledFromSettingsAndTestsGetScriptedOnesBack) {
    ServiceSettings settings;
    settings.locationFix = Coordinate{22.5, 114.1};
    settings.canSendText = true;
    installRealBackends(settings);
    // installed() gives null once the shared backend is not a scripted one, which shows that the
    // real backends took over.
    EXPECT_EQ(ScriptedSmsComposer::installed(), nullptr);
    EXPECT_TRUE(SmsComposer::shared()->canSendText());
    auto recorder = std::make_shared<LocationRecorder>();
    LocationService::shared()->setDelegate(recorder);
    LocationService::shared()->startUserLocationService();
    // The settings-based service answers from the queue, so the configured fix arrives only after
    // this.
    drain();
    EXPECT_EQ(recorder->fixes, (std::vector<Coordinate>{{22.5, 114.1}}));
}

TEST_F(ServicesTest, EachTestStartsWithFreshScriptedBackends) {
    // Runs after the test above in this file: the reset put scripted ones back.
    EXPECT_NE(ScriptedSmsComposer::installed(), nullptr);
    // Run alone or in another order this test still passes, but then says nothing about the reset,
    // since no real backends were installed before it.
    EXPECT_NE(ScriptedLocationService::installed(), nullptr);
    EXPECT_TRUE(ScriptedMapService::installed()->startedKeys().empty());
}

}  // namespace
