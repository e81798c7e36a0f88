/*
 * Drives the app's session object against a scripted server and a shell that records what it was
 * asked to do: keeping and restoring the member, getting through a full disk, signing out,
 * following the network, taking a location fix and refreshing the member's information. The
 * session, the stores, the story player and the response cache are shared instances, so the tests
 * set state and check results through the same objects the session uses. Work that finishes later
 * is awaited with runUntil before its effects are checked. The last test covers the User record
 * alone, without a server.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/RequestClient.h"
#include "Reusable/ResponseCache.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/SecureStore.h"
#include "foundation/UserDefaults.h"
#include "media/RemoteControl.h"
#include "net/URLError.h"
#include "ui/Application.h"
#include "ui/Hud.h"

namespace {

// Adds to ServerAppTest a member whose secrets have known spellings, a simulated restart and a raw
// search of files on disk, so that a test can check where a secret ended up and not just that it
// reads back.
class AppSessionTest : public ServerAppTest {
protected:
    AppSession& session() { return AppSession::sharedInstance(); }
    // The caller picks the token, either a text to search the files for or one the server issued.
    // The Hx password is fixed, and later checks look for exactly that text.
    static User member(const std::string& token) {
        return User::initWithJson(json::Value{{"UserId", 1001},
                                              {"UserNick", "小雨妈妈"},
                                              {"Auth", token},
                                              {"Hx", {{"User", "hx1001"}, {"Pwd", "hx-secret-pw"}}}});
    }
    // What a restart does to the stores: read their files again.
    static void restart() {
        // Both stores are reset because the member is split between them: the token and the Hx
        // password are secrets, the rest is archived in the defaults. The session object itself is
        // not rebuilt.
        fnd::UserDefaults::standard().resetForTesting();
        fnd::SecureStore::standard().resetForTesting();
    }
    // Joins the raw bytes of the regular files below dir, so a text is found whichever file or key
    // holds it. A missing directory or an unreadable file adds nothing and is not reported.
    static std::string everythingUnder(const std::filesystem::path& dir) {
        std::string all;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file()) {
                auto text = fnd::readFile(it->path());
                if (text.ok()) all += text.value();
            }
        }
        return all;
    }
};

// Returns a player whose rate is already set, since the tests read the rate as the sign of
// playing. Sign-out starts at 1.0 and expects 0.0; the network test starts at 0.0 and expects 1.0.
std::shared_ptr<media::AudioPlayer> storyAudio(float rate) {
    auto audio = media::AudioPlayer::create(media::PlayerItem::create("http://127.0.0.1:1/story.mp3"));
    audio->setRate(rate);
    return audio;
}

TEST_F(AppSessionTest, MemberSurvivesARestartWithItsTokenOnlyInTheSecureStore) {
    session().setUser(member("TOKEN-abc123"));
    session().setLasetPhone("13800000001");
    restart();

    auto restored = session().user();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->userId, 1001);
    EXPECT_EQ(restored->userNick, "小雨妈妈");
    EXPECT_EQ(restored->auth, "TOKEN-abc123");
    ASSERT_TRUE(restored->hx);
    EXPECT_EQ(restored->hx->user, "hx1001");
    EXPECT_EQ(restored->hx->pwd, "hx-secret-pw");
    EXPECT_TRUE(session().isSignedIn());
    EXPECT_EQ(session().LasetPhone(), "13800000001");

    const std::string defaults = everythingUnder(fnd::Paths::preferences());
    // Finding the phone number proves that the files were written and read. Without it the two
    // absence checks below would also pass on an empty text.
    EXPECT_NE(defaults.find("13800000001"), std::string::npos);
    EXPECT_EQ(defaults.find("TOKEN-abc123"), std::string::npos);
    EXPECT_EQ(defaults.find("hx-secret-pw"), std::string::npos);

    // A nickname changed on a read copy is kept only when assigned back.
    auto copy = session().user();
    copy->userNick = "新名字";
    EXPECT_EQ(session().user()->userNick, "小雨妈妈");
    session().setUser(copy);
    EXPECT_EQ(session().user()->userNick, "新名字");
}

// A sign-in on a phone whose disk is full: the session the server gave holds for the run (the
// requests carry its token), the member is told once, and once there is room again the secrets
// are written, so the next start is signed in too. A write cut off by the full disk never takes
// the place of the last whole one.
TEST_F(AppSessionTest, ASignInOnAFullDiskHoldsForTheRunAndIsWrittenOnceThereIsRoom) {
    // The token comes from the server because getUserInfo is really sent with it below and has to
    // succeed; a made-up text would not do.
    const std::string token = server->signInForTesting(1001);
    auto& secure = fnd::SecureStore::standard();
    struct Case {
        const char* name;
        std::size_t room;  // bytes the disk takes before it is full
    };
    // With room 0 a write fails before its first byte. With 24 bytes it starts and breaks off,
    // which would leave a truncated file if the write went straight to its target.
    for (const Case c : {Case{"no room at all", 0}, Case{"room for part of a file", 24}}) {
        SCOPED_TRACE(c.name);
        session().setUser(std::nullopt);
        ASSERT_TRUE(secure.store("other", "kept-before").ok());
        // The snapshot is taken after the unrelated entry is stored and before the room is
        // limited, so it is the last whole file that the failed writes have to leave in place.
        const auto before = fnd::readFile(secure.fileForTesting());
        ASSERT_TRUE(before.ok());
        // Cleared in both rounds, otherwise the second would count the first one's message as
        // well.
        ui::Hud::resetHistoryForTesting();
        fnd::setAtomicWriteRoomForTesting(c.room);
        session().setUser(member(token));
        session().setUser(member(token));  // a second write while the disk is full
        EXPECT_TRUE(session().isSignedIn());
        EXPECT_EQ(session().user()->auth, token);
        EXPECT_EQ(fnd::readFile(secure.fileForTesting()).value(), before.value());

        // The member's requests go with the token: the server knows the member.
        bool answered = false;
        API::Center::User::getUserInfo()->perform(
            [&](const ApiResult&) { answered = true; },
            [&](const APIError& e) { ADD_FAILURE() << e.data.value_or(""); });
        ASSERT_TRUE(runUntil([&] { return answered; }));
        EXPECT_TRUE(session().isSignedIn());
        std::size_t told = 0;
        for (const auto& hud : ui::Hud::history())
            told += hud.text == AppSession::kStorageFullMessage ? 1 : 0;
        // Two setUser calls met the full disk, yet the message is counted once.
        EXPECT_EQ(told, 1U);

        // Still full at the first rewrite; room comes back before the second.
        advance(AppSession::kSecretRewriteSeconds);
        fnd::setAtomicWriteRoomForTesting(std::nullopt);
        // The rewrite during the first advance fails too, so the session has to schedule another.
        // One that tried just once would not have the token on disk at the restart below.
        advance(AppSession::kSecretRewriteSeconds);
        restart();
        ASSERT_TRUE(session().user());
        EXPECT_EQ(session().user()->auth, token);
        EXPECT_EQ(session().user()->hx->pwd, "hx-secret-pw");
        EXPECT_EQ(secure.read("other"), "kept-before");
    }
}

TEST_F(AppSessionTest, ArchiveThatCarriesATokenIsReadAndMovedOnTheNextWrite) {
    // The archive is put into the defaults directly, past setUser, so the token still sits inside
    // it. Reading has to accept it from there; assigning the member back takes it out of the
    // preference files while user() still returns it.
    auto old = member("OLD-TOKEN");
    fnd::UserDefaults::standard().setArchived(userKey, old.encodeWithCoder());
    auto read = session().user();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->auth, "OLD-TOKEN");
    session().setUser(read);
    EXPECT_EQ(everythingUnder(fnd::Paths::preferences()).find("OLD-TOKEN"), std::string::npos);
    EXPECT_EQ(session().user()->auth, "OLD-TOKEN");

    // Bytes that are not a member: signed out.
    fnd::UserDefaults::standard().setData(userKey, {'x', 'y'});
    EXPECT_FALSE(session().user());
    // A well-formed archive is refused as well when its $class is not User.
    fnd::UserDefaults::standard().setArchived(userKey, json::Value{{"$class", "Other"}});
    EXPECT_FALSE(session().isSignedIn());
    // An empty token is kept but is not signed in.
    session().setUser(member(""));
    // A member is returned here, so isSignedIn has to look at the token and not just at whether a
    // member is stored.
    EXPECT_EQ(session().user()->auth, "");
    EXPECT_FALSE(session().isSignedIn());
}

// Fills the state that sign-out touches in the session, both stores, the player, the button and
// the cache, then checks separately what is gone and what has stayed.
TEST_F(AppSessionTest, SignOutKeepsPhoneAccountLocationAndDeviceIdAndRemovesTheRest) {
    signIn();
    auto& s = session();
    s.setLasetPhone("13800000001");
    s.accountInfo = json::Value{{"Mobile", "138****0001"}};
    s.userInfo = json::Value{{"UserNick", "小雨妈妈"}};
    s.didUpdateUserLocation(LocationCoordinate{30.25, 120.16});
    setDeviceId("DEVICE-1");
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("LastStoryID", "12");
    defaults.setString("LastIamge", "http://127.0.0.1/cover.jpg");
    ASSERT_TRUE(fnd::SecureStore::standard().store("weiboToken", "wb").ok());
    StoryPlayer::shareInstance().accessToken = "wb";
    auto audio = storyAudio(1.0f);
    StoryPlayer::shareInstance().player = audio;
    StoryPlayButton::sharedInstance().isPlay = true;
    ResponseCache::sharedCache().setObject("{\"Status\":200}", "page");

    // A request still running when the member signs out is cancelled.
    server->scriptFailure("Center/Share/getHotTags", {fixture::FailureKind::Delay, 0, 5.0, 1});
    Outcome running;
    API::Center::Share::getHotTags()->perform(running.onSuccess(), running.onFailure());
    // Holds the test until the server has seen the request, so that sign-out cancels one that is
    // under way.
    waitForRequests(1);

    // Both are switched on first; otherwise finding them off afterwards would prove nothing about
    // sign-out.
    ui::Application::shared().beginReceivingRemoteControlEvents();
    media::RemoteControlCenter::shared().beginReceivingRemoteControlEvents();
    s.userLogout();
    ASSERT_TRUE(runUntil([&] { return running.count() == 1; }));
    ASSERT_EQ(running.failures.size(), 1u);
    EXPECT_TRUE(net::isCancelled(*running.failures[0].error));

    EXPECT_FALSE(s.user());
    EXPECT_FALSE(fnd::SecureStore::standard().read(AppSession::kAuthSecretName));
    EXPECT_FALSE(fnd::SecureStore::standard().read(AppSession::kHxPwdSecretName));
    EXPECT_FALSE(s.userInfo);
    EXPECT_FALSE(defaults.contains("LastStoryID"));
    EXPECT_FALSE(defaults.contains("LastIamge"));
    EXPECT_FALSE(fnd::SecureStore::standard().read("weiboToken"));
    // The player's token becomes an empty text rather than an absent value.
    EXPECT_EQ(StoryPlayer::shareInstance().accessToken, std::optional<std::string>(""));
    EXPECT_EQ(audio->rate(), 0.0f);
    EXPECT_FALSE(StoryPlayButton::sharedInstance().isPlay);
    EXPECT_EQ(StoryPlayButton::sharedInstance().plusButton->backgroundImageForState(ui::ControlState::Normal),
              gfx::Image::named("Suspension_start"));
    EXPECT_EQ(shell->isPlay, std::vector<bool>{false});
    EXPECT_FALSE(ui::Application::shared().isReceivingRemoteControlEvents());
    EXPECT_FALSE(media::RemoteControlCenter::shared().isReceiving());
    // The order of the steps is checked, not just their presence: observation stops before the
    // database is cleared.
    EXPECT_EQ(shell->cleanupOrder, (std::vector<std::string>{"lastSelectedBabyInfo", "isPlay",
                                                             "stopObservation", "clearDatabase"}));
    EXPECT_EQ(shell->routes, std::vector<std::string>{"login/2"});

    EXPECT_EQ(s.LasetPhone(), "13800000001");
    EXPECT_EQ(s.accountInfo, (json::Value{{"Mobile", "138****0001"}}));
    EXPECT_EQ(s.latitude.get(), 30.25);
    EXPECT_EQ(s.longitude.get(), 120.16);
    EXPECT_EQ(defaults.stringForKey(deviceIdKey), "DEVICE-1");

    bool looked = false;
    std::optional<std::string> cached;
    // The callback hands its result to the main queue, and v is copied because the reference may
    // not outlive the callback. The flag is needed since an empty cached could mean either "not
    // answered yet" or "not found".
    ResponseCache::sharedCache().objectForKey(
        "page", [&](const std::string&, const std::optional<std::string>& v) {
            dispatch::main().async([&, v] { cached = v, looked = true; });
        });
    ASSERT_TRUE(runUntil([&] { return looked; }));
    EXPECT_FALSE(cached);

    // The server heard of the sign-out; signing out again does nothing.
    ASSERT_TRUE(runUntil([&] { return !server->requestsFor("Passport/User/logout").empty(); }));
    s.userLogout();
    EXPECT_EQ(shell->routes.size(), 1u);
    // clearInfo alone, signed out: every step runs, nothing breaks.
    s.clearInfo();
    // One clearing came from the first userLogout and one from this clearInfo. Had the second
    // userLogout cleared too, the count would be 3.
    EXPECT_EQ(shell->clearDatabase, 2);
}

TEST_F(AppSessionTest, ReachabilityCancelsWhenLostAndRestartsWhenBack) {
    auto& s = session();
    ASSERT_TRUE(s.reachabilityManager);
    auto audio = storyAudio(0.0f);

    // Undetermined: nothing at all.
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::Unknown);
    // No change is expected, so there is no condition to wait for; pending work gets its chance to
    // run before the zero is checked.
    drain();
    EXPECT_EQ(shell->databaseOwner, 0);

    // Back while signed out: the owners exist, nothing restarts.
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::ReachableViaWiFi);
    ASSERT_TRUE(runUntil([&] { return shell->databaseOwner == 1; }));
    EXPECT_EQ(shell->startPost, 0);

    signIn();
    server->scriptFailure("Center/Share/getHotTags", {fixture::FailureKind::Delay, 0, 5.0, 1});
    Outcome running;
    API::Center::Share::getHotTags()->perform(running.onSuccess(), running.onFailure());
    waitForRequests(1);
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::NotReachable);
    ASSERT_TRUE(runUntil([&] { return running.count() == 1; }));
    ASSERT_EQ(running.failures.size(), 1u);
    EXPECT_TRUE(net::isCancelled(*running.failures[0].error));
    // Requests cancelled by a lost network must not be taken for a rejected session.
    EXPECT_TRUE(s.isSignedIn());

    // Back for a signed-in member, no story playing: the upload queue restarts only.
    StoryPlayer::shareInstance().player = audio;
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::ReachableViaWWAN);
    ASSERT_TRUE(runUntil([&] { return shell->startPost == 1; }));
    // A player is present, but isPlay has not been set in this test, so coming back online leaves
    // it paused.
    EXPECT_EQ(audio->rate(), 0.0f);

    // Lost and back while a story was playing: it plays again.
    StoryPlayButton::sharedInstance().isPlay = true;
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::NotReachable);
    s.reachabilityManager->setStatusForTesting(net::ReachabilityStatus::ReachableViaWiFi);
    ASSERT_TRUE(runUntil([&] { return shell->startPost == 2; }));
    // The audio's rate was still 0.0 before the loss, so it is isPlay that decides on resuming,
    // not the player's own rate.
    EXPECT_EQ(audio->rate(), 1.0f);
}

TEST_F(AppSessionTest, OneLocationFixPerStart) {
    auto& s = session();
    s.initLocation();
    EXPECT_EQ(shell->authorizationRequests, 1);
    shell->locationEnabled = false;
    s.initLocation();
    // With location switched off no permission is asked for, so the count stays at 1 from the
    // first call.
    EXPECT_EQ(shell->authorizationRequests, 1);

    std::vector<std::pair<std::optional<double>, std::optional<double>>> seen;
    // The observer reads the latitude at the moment the longitude is told, so the pair reveals the
    // order of the two writes. With the longitude written first, it would hold the earlier
    // latitude beside 120.0.
    auto token = s.longitude.observe(
        [&](const std::optional<double>& lon) { seen.emplace_back(s.latitude.get(), lon); });
    s.startLocation();
    EXPECT_EQ(shell->locationStarts, 1);
    s.didUpdateUserLocation(std::nullopt);  // no location: ignored, the service keeps running
    EXPECT_EQ(shell->locationStops, 0);
    s.didUpdateUserLocation(LocationCoordinate{30.0, 120.0});
    EXPECT_EQ(shell->locationStops, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 30.0);  // the latitude was new when the longitude was told
    EXPECT_EQ(seen[0].second, 120.0);
    s.didFailToLocateUserWithError(fnd::makeError("location", 1, "denied"));
    // An error after a fix keeps the last known position.
    EXPECT_EQ(s.latitude.get(), 30.0);
}

TEST_F(AppSessionTest, RefreshUserInfoStoresTheResultAndTellsTheScreens) {
    signIn();
    int told = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        "updateUserInfo", [&](const fnd::Notification&) { ++told; });
    session().refreshUserInfo();
    ASSERT_TRUE(runUntil([&] { return told == 1; }));
    ASSERT_TRUE(session().userInfo);
    EXPECT_EQ(json::getInt64(*session().userInfo, "UserId"), 1001);

    // A failure keeps the value and tells nobody, and signs nobody out (no failure closure).
    signInWithStaleToken();
    session().refreshUserInfo();
    waitForRequests(2);
    // The failed refresh sends no notification to wait for. This later request is awaited in its
    // place, giving the failure time to be handled before told is checked to be still 1.
    Outcome probe;
    API::Common::Init::start()->perform(probe.onSuccess(), probe.onFailure());
    ASSERT_TRUE(runUntil([&] { return probe.count() == 1; }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(session().isSignedIn());
}

TEST(UserRecord, JSONFillDictionaryAndArchive) {
    // A null and a number where text belongs both count as absent. Hx is created even though the
    // JSON has none, so the dictionary below shows it as an empty object.
    auto u = User::initWithJson(json::Value{{"UserId", nullptr}, {"UserNick", 5}, {"Auth", "t"}});
    EXPECT_FALSE(u.userId);
    EXPECT_FALSE(u.userNick);
    ASSERT_TRUE(u.hx);
    EXPECT_FALSE(u.hx->user || u.hx->pwd);
    EXPECT_EQ(u.dictionaryRepresentation(), (json::Value{{"Auth", "t"}, {"Hx", json::Value::object()}}));

    auto full = User::initWithJson(
        json::Value{{"UserId", 7}, {"UserNick", "n"}, {"Hx", {{"User", "a"}, {"Pwd", "b"}}}});
    EXPECT_EQ(full.dictionaryRepresentation(),
              (json::Value{{"UserId", 7}, {"UserNick", "n"}, {"Hx", {{"User", "a"}, {"Pwd", "b"}}}}));
    auto back = User::initWithCoder(full.encodeWithCoder());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dictionaryRepresentation(), full.dictionaryRepresentation());

    // Every field absent comes back absent; wrong kinds in an archive are dropped.
    auto empty = User::initWithCoder(json::Value{{"$class", "User"}, {"UserId", "7"}, {"Hx", 3}});
    // The text "7" is not converted to a number, and an Hx of the wrong kind leaves hx absent,
    // whereas initWithJson creates an empty one.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->userId || empty->userNick || empty->auth || empty->hx || empty->userHasBaby);
    EXPECT_STREQ(User::kUserHasBabyKey, "UserHasBaby");
    // An archive that is not an object gives no member at all, unlike a User object without usable
    // fields, which gives an empty one.
    EXPECT_FALSE(User::initWithCoder(json::Value::array()));
}

}  // namespace
