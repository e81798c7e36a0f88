// Push registration, push payload routing and links of the own scheme, through the
// application delegate, the launch screen and the fixture server.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Launch/LaunchImageViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/User/AboutWebViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

using Values = ui::RouteParameters;

// Adds the routes, a started push client and a log of two notifications to the shell fixture.
// Tests feed payloads or links to the delegate, then look at the first tab's stack, at what the
// tab bar presents and at the log.
class PushTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        URLNavigationMap::registerRoutes();
        // The client reports to the same delegate that the application uses, so tokens and
        // messages given to it come out in the delegate's state.
        push->start({}, delegate);
        for (const char* name : {"refuseBabyHomeWithBabyId", "refreshInvitationFamilyView"}) {
            observers.add(fnd::NotificationCenter::defaultCenter().addObserver(
                name, [this](const fnd::Notification& n) {
                    // The object is taken to be a string without a check, so a sender that posts
                    // another type under these names would break this. With an object the entry
                    // reads name:id, without one it is the bare name.
                    auto id = std::static_pointer_cast<std::string>(n.object);
                    posted.push_back(n.name + (id ? ":" + *id : ""));
                }));
        }
    }
    void TearDown() override {
        // The observers capture this fixture, so they are removed before the base class takes the
        // rest down.
        observers.clear();
        ShellAppTest::TearDown();
    }

    // With a token the fixture server issued, so that requests the screens send stay signed in.
    void storeMember() {
        AppSession::sharedInstance().setUser(User::initWithJson(
            {{"UserId", 1001}, {"UserNick", "Mama"}, {"Auth", server->signInForTesting(1001)}}));
    }
    // Signed in, the tab bar installed, the first tab showing its root only.
    void inTabBar() {
        storeMember();
        // Payloads and links are routed at once when the delegate has a tab bar and held when it
        // has none. Setting it by hand skips the launch screen.
        delegate->tabBarController = shell->tabs;
    }
    std::shared_ptr<RouteScreen> topScreen() const {
        return std::dynamic_pointer_cast<RouteScreen>(ui::Router::topMostViewController());
    }
    // The screen's name: a stand-in's, or the class of a built screen.
    static std::string nameOf(const ui::ViewControllerPtr& vc) {
        if (auto r = std::dynamic_pointer_cast<RouteScreen>(vc)) return r->screenName();
        return vc ? vc->className() : std::string();
    }
    static ui::RouteParameters valuesOf(const ui::ViewControllerPtr& vc) {
        if (auto r = std::dynamic_pointer_cast<RouteScreen>(vc)) return r->values();
        if (auto page = std::dynamic_pointer_cast<BabyHomeViewController>(vc))
            return {{"babyid", page->babyId()}};
        if (auto page = std::dynamic_pointer_cast<RelationshipSettingViewController>(vc)) {
            ui::RouteParameters values{{"relationType", relataionSettingName(page->relationType())}};
            if (page->fid) values["fid"] = *page->fid;
            return values;
        }
        if (auto page = std::dynamic_pointer_cast<RecordSendViewController>(vc)) {
            ui::RouteParameters given{{"type", std::to_string(page->type)}};
            if (page->babyID) given["babyID"] = *page->babyID;
            return given;
        }
        return {};
    }
    std::string topName() const { return nameOf(ui::Router::topMostViewController()); }
    // How many screens the first tab shows above its root.
    std::size_t pushedCount() const { return tab(0)->viewControllers().size() - 1; }
    // Takes the first tab back to its root and closes a presented screen. The log is cleared after
    // the drain, so a notification still on its way from the last case is not counted in the next.
    void backToRoot() {
        tab(0)->popToRootViewController(false);
        if (shell->tabs->presentedViewController()) shell->tabs->dismiss(false);
        drain();
        posted.clear();
    }
    std::string link(const std::string& path) const {
        return std::string(AppDelegate::kLinkScheme) + "://" + webDomain() + path;
    }
    std::vector<std::uint8_t> bytes(const std::string& text) const { return {text.begin(), text.end()}; }

    fnd::ObserverBag observers;
    std::vector<std::string> posted;
};

TEST_F(PushTest, EachPayloadTypeOpensItsScreen) {
    inTabBar();
    struct Case {
        Case(json::Value payload, std::string screen, Values values, bool presented = false,
             std::vector<std::string> posted = {})
            : payload(std::move(payload)),
              screen(std::move(screen)),
              values(std::move(values)),
              presented(presented),
              posted(std::move(posted)) {}
        // The payload is also what the trace prints, so a failing case is known by its own JSON.
        json::Value payload;
        std::string screen;  // empty: nothing opens
        Values values;
        bool presented;
        std::vector<std::string> posted;
    };
    // The type may be a number or its digits as text. Ids come out in normal form, so "007" opens
    // child 7. The web address gets its suffix added with a question mark even when it already has
    // a query, and type 3 pays no heed to its data.
    const std::vector<Case> cases = {
        {{{"Type", 1}, {"Data", "9"}}, "", {}},
        {{{"Type", "5"}}, "", {}},
        {{{"Type", 2}, {"Data", "https://m.example.com/a?a=1"}},
         "AboutWebViewController",
         {{"url", "https://m.example.com/a?a=1?ZIDIZUDEVO=1"}}},
        {{{"Type", 3}}, "TimeLineViewController", {}},
        {{{"Type", "3"}, {"Data", 4}}, "TimeLineViewController", {}},
        {{{"Type", 4}, {"Data", "007"}}, "BabyHomeViewController", {{"babyid", "7"}}},
        {{{"Type", "6"}, {"Data", "55"}},
         "RelationshipSettingViewController",
         {{"relationType", "AcceptInvitation"}, {"fid", "55"}}},
        // Not a text: the page opens with no member named.
        {{{"Type", 6}, {"Data", 55}},
         "RelationshipSettingViewController",
         {{"relationType", "AcceptInvitation"}}},
        {{{"Type", 8}, {"Data", "12"}}, "RecordSendViewController", {{"babyID", "12"}, {"type", "0"}}, true},
        {{{"Type", 8}}, "RecordSendViewController", {{"type", "0"}}, true},
        {{{"Type", 9}, {"Data", "66"}},
         "RelationshipSettingViewController",
         {{"relationType", "FamilyInformation"}, {"fid", "66"}},
         false,
         {"refreshInvitationFamilyView"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json::dump(c.payload));
        backToRoot();
        // Event names pile up over the cases, so the count is taken first and one more is
        // expected, not one in total.
        const auto events = analytics->eventNames().size();
        delegate->processPushNotification(c.payload, false);
        drain();
        ui::ViewControllerPtr shown;
        if (c.presented) {
            // The record screen comes inside a navigation controller of its own, presented over
            // the tab bar, so the first tab's stack stays at its root.
            auto nav =
                std::dynamic_pointer_cast<ui::NavigationController>(shell->tabs->presentedViewController());
            ASSERT_TRUE(nav);
            shown = nav->viewControllers().front();
            EXPECT_EQ(pushedCount(), 0u);
            ASSERT_EQ(analytics->eventNames().size(), events + 1);
            EXPECT_EQ(analytics->eventNames().back(), "Index_GrowBtn_Click");
        } else {
            EXPECT_FALSE(shell->tabs->presentedViewController());
            // One screen is expected, not just the right one on top, so a payload that pushed
            // twice would fail here.
            EXPECT_EQ(pushedCount(), c.screen.empty() ? 0u : 1u);
            if (!c.screen.empty()) shown = tab(0)->topViewController();
        }
        EXPECT_EQ(posted, c.posted);
        if (c.screen.empty()) continue;
        // The web page is not known to valuesOf, which would give an empty map, so its address is
        // compared here.
        if (auto page = std::dynamic_pointer_cast<AboutWebViewController>(shown)) {
            EXPECT_EQ(page->className(), c.screen);
            EXPECT_EQ((Values{{"url", page->url()}}), c.values);
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(nameOf(shown), c.screen);
        EXPECT_EQ(valuesOf(shown), c.values);
    }
}

TEST_F(PushTest, ADatedRankingPayloadOpensThatPeriodAtThatDate) {
    inTabBar();
    backToRoot();
    // The data is split at the bars: period, date, and a third part that has no effect on what is
    // checked.
    delegate->processPushNotification({{"Type", 7}, {"Data", "2|2026-12-01|later"}}, false);
    drain();
    EXPECT_EQ(pushedCount(), 1u);
    auto screen =
        std::dynamic_pointer_cast<HappinessRankingRealTimeViewController>(tab(0)->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->dateString(), "2026-12-01");
    // Periods count from 1 and the screen's index from 0, so period 2 is index 1. The malformed
    // payloads below show 0 and 5 being refused.
    EXPECT_EQ(screen->currentSelectedIndex(), 1u);
}

TEST_F(PushTest, AStoryPayloadOpensTheStoryInThePlayer) {
    inTabBar();
    // A story id is plain text, so "s-1" is taken here although a child id has to be digits. The
    // second round also shows that a new story replaces the one before.
    for (const auto& [payload, id] : std::vector<std::pair<json::Value, std::string>>{
             {{{"Type", "10"}, {"Data", "77"}}, "77"}, {{{"Type", 10}, {"Data", "s-1"}}, "s-1"}}) {
        SCOPED_TRACE(json::dump(payload));
        delegate->processPushNotification(payload, false);
        drain();
        EXPECT_EQ(pushedCount(), 0u);
        EXPECT_EQ(StoryPlayer::shareInstance().storyID, id);
        // The player lies over the screens and is up when its top edge is at 0; nothing is pushed
        // for it.
        EXPECT_EQ(StoryPlayer::shareInstance().playerView->frame().origin.y, 0);
    }
}

TEST_F(PushTest, MalformedPayloadsOpenNothing) {
    inTabBar();
    // Near misses of the forms that work: "3" is a type but "03" and 3.0 are not, and a child id
    // is taken as text but not as a number. The id of 22 digits is longer than a 64-bit integer
    // can hold, which ends at 19 or 20 digits.
    const std::vector<json::Value> payloads = {
        json::Value::array({1, 2}),
        {{"Data", "3"}},  // no type
        {{"Type", 11}},   // out of the table
        {{"Type", -3}},
        {{"Type", 3.0}},
        {{"Type", true}},
        {{"Type", "03"}},
        {{"Type", nullptr}},
        {{"Type", 4}},  // no id
        {{"Type", 4}, {"Data", "12a"}},
        {{"Type", 4}, {"Data", "-3"}},
        {{"Type", 4}, {"Data", ""}},
        {{"Type", 4}, {"Data", "1/../2"}},
        {{"Type", 4}, {"Data", 12}},
        {{"Type", 4}, {"Data", "1234567890123456789012"}},
        {{"Type", 2}},  // "?ZIDIZUDEVO=1" alone
        {{"Type", 2}, {"Data", "javascript:alert(1)"}},
        {{"Type", 2}, {"Data", "file:///etc/passwd"}},
        {{"Type", 2}, {"Data", "Tamzukoapp://x/feed"}},
        {{"Type", 2}, {"Data", "https://"}},
        {{"Type", 2}, {"Data", "https://a b.example"}},
        {{"Type", 6}, {"Data", "5 OR 1=1"}},
        {{"Type", 7}, {"Data", "2"}},  // no date
        {{"Type", 7}, {"Data", "5|2026-12-01"}},
        {{"Type", 7}, {"Data", "0|2026-12-01"}},
        {{"Type", 7}, {"Data", "x|2026-12-01"}},
        {{"Type", 7}},
        {{"Type", 8}, {"Data", "1;2"}},
        {{"Type", 9}, {"Data", "../x"}},
        {{"Type", 10}},
        {{"Type", 10}, {"Data", ""}},
        {{"Type", 10}, {"Data", 77}},  // not a text: no story named
    };
    for (const auto& payload : payloads) {
        SCOPED_TRACE(json::dump(payload));
        delegate->processPushNotification(payload, false);
        drain();
        // Nothing is reset between payloads, so one that opened a screen would also fail those
        // after it. The trace of the first failure names the cause.
        EXPECT_EQ(pushedCount(), 0u);
        EXPECT_FALSE(shell->tabs->presentedViewController());
        EXPECT_TRUE(posted.empty());
    }
    EXPECT_TRUE(analytics->eventNames().empty());
    // The router's own list is checked as well, since a route could have been opened and closed
    // again without leaving a screen.
    EXPECT_TRUE(ui::Router::shared().openedRoutes().empty());
}

TEST_F(PushTest, AChildPageOnTopTakesTheChildInsteadOfAPush) {
    inTabBar();
    tab(0)->pushViewController(
        std::make_shared<RouteScreen>("BabyHomeViewController", Values{{"babyid", "3"}}), false);
    drain();
    // The child goes to the open page by notification, with the id as it came: 012, where a pushed
    // page would get 12.
    delegate->processPushNotification({{"Type", 4}, {"Data", "012"}}, false);
    // With a child page on top this type does nothing: no screen is pushed and its refresh
    // notification is missing from the log.
    delegate->processPushNotification({{"Type", 9}, {"Data", "66"}}, false);
    drain();
    EXPECT_EQ(pushedCount(), 1u);
    EXPECT_EQ(posted, std::vector<std::string>{"refuseBabyHomeWithBabyId:012"});
}

TEST_F(PushTest, ASignedOutMemberOrAnActiveCallOpensNothing) {
    // The tab bar is there but no member is signed in, so the first payload is stopped by the
    // missing member alone.
    delegate->tabBarController = shell->tabs;
    delegate->processPushNotification({{"Type", 3}}, false);
    inTabBar();
    // The member is now signed in, so what stops this payload is the second argument. One drain
    // and one check cover both calls.
    delegate->processPushNotification({{"Type", 3}}, true);
    drain();
    EXPECT_EQ(pushedCount(), 0u);

    // A notification that arrives in front or in the background opens and holds nothing.
    auto& app = ui::Application::shared();
    // Without a tab bar a payload opened by the member would be held, so an empty pushInfo below
    // shows that mere arrival is not treated as opening.
    delegate->tabBarController = nullptr;
    app.launch();
    ASSERT_EQ(app.state(), ui::ApplicationState::Active);
    app.deliverRemoteNotification({{"Type", 3}});
    app.enterBackground();
    app.deliverRemoteNotification({{"Type", 3}});
    EXPECT_FALSE(delegate->pushInfo);
    EXPECT_FALSE(delegate->reciveInExitApp);

    // Opened by the member with the tab bar there: routed at once.
    delegate->tabBarController = shell->tabs;
    // The same payload as above, but opened, not just delivered: that difference decides whether
    // it is routed.
    app.openRemoteNotification({{"Type", 3}});
    drain();
    EXPECT_EQ(topName(), "TimeLineViewController");
    EXPECT_FALSE(delegate->pushInfo);

    // Signed out: dropped, not held.
    backToRoot();
    // The tab bar stays in place, so the missing member is the one thing that differs from the
    // call that worked.
    AppSession::sharedInstance().setUser(std::nullopt);
    app.enterBackground();
    app.openRemoteNotification({{"Type", 3}});
    drain();
    EXPECT_EQ(pushedCount(), 0u);
    EXPECT_FALSE(delegate->pushInfo);
}

TEST_F(PushTest, AHeldPayloadAndLinkAreReplayedAfterTheTabBar) {
    auto& app = ui::Application::shared();
    // Before the tab bar: the newest payload and the newest link are held.
    app.openRemoteNotification({{"Type", 10}, {"Data", "1"}});
    app.openRemoteNotification({{"Type", 10}, {"Data", "2"}});
    EXPECT_TRUE(app.deliverOpenURL(link("/baby?id=5")));
    EXPECT_TRUE(app.deliverOpenURL(link("/baby?id=6")));
    EXPECT_TRUE(delegate->reciveInExitApp);
    ASSERT_TRUE(delegate->pushInfo);
    // There is one place for a payload and one for a link, not a queue, so the second of each has
    // replaced the first.
    EXPECT_EQ((*delegate->pushInfo)["Data"], "2");
    EXPECT_EQ(delegate->externalProtocolInfo, link("/baby?id=6"));
    // Holding must not touch the router; the screens come after the tab bar.
    EXPECT_TRUE(ui::Router::shared().openedRoutes().empty());

    // The replay opens nothing for a signed-out user, so the member is stored before the launch
    // screen gets its answer.
    storeMember();
    // Not shown, so that its own start call does not race the answer given here.
    auto made = ui::Storyboard::named("Main").value()->instantiateInitialViewController();
    ASSERT_TRUE(made.ok());
    auto launch = std::dynamic_pointer_cast<LaunchImageViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(made.value())->viewControllers().front());
    ASSERT_TRUE(launch);
    // An empty answer is enough for the launch screen to install the tab bar as the window's root
    // and give it to the delegate, which starts the replay.
    launch->startAnswered(json::Value::object());
    ASSERT_TRUE(std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController()));
    ASSERT_TRUE(delegate->tabBarController);

    auto top = [] { return ui::Router::topMostViewController()->className(); };
    const std::string first = top();
    // The link is due 0.2 seconds after the tab bar and the payload at 0.5. The steps stop just
    // before and after: 0.19 shows no change, 0.21 the child page, 0.49 still the child page and
    // 0.51 the story.
    advance(0.19);
    EXPECT_EQ(top(), first);
    advance(0.02);
    EXPECT_EQ(top(), "BabyHomeViewController");
    EXPECT_EQ(valuesOf(ui::Router::topMostViewController()).at("babyid"), "6");
    // The link is let go once replayed, so it cannot open a second time.
    EXPECT_FALSE(delegate->externalProtocolInfo);
    advance(0.28);
    EXPECT_EQ(top(), "BabyHomeViewController");
    advance(0.02);
    // The story comes up in the player over the screens, which stay as they are.
    EXPECT_EQ(top(), "BabyHomeViewController");
    EXPECT_EQ(StoryPlayer::shareInstance().storyID, "2");
    EXPECT_EQ(StoryPlayer::shareInstance().playerView->frame().origin.y, 0);
    // With the payload replayed the mark is taken back; it was set while the delegate was holding.
    EXPECT_FALSE(delegate->reciveInExitApp);
}

TEST_F(PushTest, APassThroughMessageBecomesALocalNotification) {
    inTabBar();
    auto& app = ui::Application::shared();
    app.launch();
    app.enterBackground();
    // Taken before delivery, as the fire date below is counted from this moment.
    const double received = fnd::Clock::current().unixNow();
    ASSERT_TRUE(push->deliverPayloadData(bytes(R"({"Type":3,"Msg":"新的记录"})"), "task-1", "msg-1"));
    // The message becomes a notification after 0.1 seconds: at 0.09 there is none yet, at 0.11
    // there is one.
    advance(0.09);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    advance(0.02);
    auto scheduled = app.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    // The fire date is set when the notification is scheduled, 0.1 seconds after receipt, and lies
    // 0.6 later, so 0.7 in total.
    EXPECT_NEAR(scheduled[0].fireDate.timeIntervalSince1970(), received + 0.1 + 0.6, 1e-6);
    EXPECT_EQ(scheduled[0].alertBody, "新的记录");
    EXPECT_EQ(scheduled[0].alertAction, "open");
    EXPECT_EQ(scheduled[0].soundName, ui::kLocalNotificationDefaultSoundName);
    // The payload travels along as user info, and opening the notification later takes the type
    // from there.
    EXPECT_EQ(scheduled[0].userInfo["Type"], 3);
    // The clock goes from 0.11 to 0.69, just short of the fire time of 0.7, and the next step
    // takes it to 0.71.
    advance(0.58);
    EXPECT_TRUE(app.deliveredLocalNotifications().empty());
    advance(0.02);
    ASSERT_EQ(app.deliveredLocalNotifications().size(), 1u);

    // Opened by the member: routed like a remote notification.
    ASSERT_TRUE(app.openDeliveredLocalNotification(0));
    drain();
    EXPECT_EQ(topName(), "TimeLineViewController");

    // In front, the fired notification reaches the delegate, which routes nothing.
    backToRoot();
    ASSERT_EQ(app.state(), ui::ApplicationState::Active);
    // A message that is a number is turned into text, so 12 becomes the body "12" and the
    // notification is not dropped.
    ASSERT_TRUE(push->deliverPayload({{"Type", 3}, {"Msg", 12}}));
    advance(0.1);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app.scheduledLocalNotifications()[0].alertBody, "12");
    // At 0.1 + 0.6 the notification fires and leaves the schedule. The application is in front, so
    // no screen may open.
    advance(0.6);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    drain();
    EXPECT_EQ(pushedCount(), 0u);

    // Offline, not JSON, not an object, not UTF-8, no bytes: nothing is scheduled.
    ASSERT_TRUE(push->deliverPayloadData(bytes(R"({"Type":3})"), "t", "m", true));
    ASSERT_TRUE(push->deliverPayloadData(bytes("not json"), "t", "m"));
    ASSERT_TRUE(push->deliverPayloadData(bytes("[3]"), "t", "m"));
    // 0xC3 opens a two-byte character and needs a byte from 0x80 to 0xBF after it; 0x28 is an
    // ordinary bracket, so the text cannot be decoded.
    ASSERT_TRUE(push->deliverPayloadData(std::vector<std::uint8_t>{'{', 0xC3, 0x28, '}'}, "t", "m"));
    ASSERT_TRUE(push->deliverPayloadData(std::nullopt, "t", "m"));
    advance(1);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    EXPECT_EQ(pushedCount(), 0u);
}

// A registration needs two values that arrive by separate callbacks: the device token from the
// system and the client id from the push client. The tests vary their order and count the requests
// the fixture server has seen.
class DeviceTokenTest : public PushTest {
protected:
    // Holds 0x0a and 0x00, which lose a digit if bytes are written without padding. Five bytes
    // must give ten lower-case digits.
    const std::vector<std::uint8_t> token{0x0a, 0xbc, 0xff, 0x00, 0x12};
    static constexpr const char* kTokenText = "0abcff0012";

    // A request sent after the callbacks has come back: any registration sent before it has arrived.
    std::vector<fixture::RecordedRequest> registrationsAfterAll() {
        // Sends an unrelated request and waits for its answer, so a missing registration shows as
        // an empty list without waiting for a fixed time. The list covers what the server recorded
        // since it was last cleared.
        Outcome marker;
        API::Common::Init::start()->perform(marker.onSuccess(), marker.onFailure());
        // An expectation, because the fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(runUntil([&] { return marker.count() == 1; }));
        return server->requestsFor("Common/Init/addDeviceToken");
    }
};

TEST_F(DeviceTokenTest, FirstLaunchSendsOnceBothIdentifiersAreKnown) {
    auto& app = ui::Application::shared();
    EXPECT_EQ(AppDelegate::deviceTokenText(token), kTokenText);

    // Token first: stored and handed on, nothing sent yet.
    app.deliverDeviceToken(token);
    EXPECT_EQ(userDefaults().stringForKey("token"), kTokenText);
    EXPECT_EQ(push->deviceTokens(), std::vector<std::string>{kTokenText});
    // The flag stays false while the client id is missing, so the next callback can still send.
    EXPECT_FALSE(delegate->hasAddDeviceToken);

    push->deliverRegistration("client-1");
    EXPECT_EQ(userDefaults().stringForKey("GeTuiId"), "client-1");
    // Later callbacks of this process send nothing more.
    push->deliverRegistration("client-2");
    // Both values come again, the client id with new text. The flag set by the first registration
    // keeps them from sending another.
    app.deliverDeviceToken(token);
    auto sent = registrationsAfterAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The names cross over: the request's token field carries the client id and ios_token the
    // device token, while the stored key token holds the device token.
    EXPECT_EQ(sent[0].formValue("token"), "client-1");
    EXPECT_EQ(sent[0].formValue("ios_token"), kTokenText);
    // The newer id is stored although it was not sent, so a later launch would start from it.
    EXPECT_EQ(userDefaults().stringForKey("GeTuiId"), "client-2");
}

TEST_F(DeviceTokenTest, ClientIdFirstThenALaterLaunchSendsFromTheFirstCallback) {
    auto& app = ui::Application::shared();
    push->deliverRegistration("client-1");
    // The other order: the client id alone does not send either, and the token that follows
    // completes the pair.
    EXPECT_FALSE(delegate->hasAddDeviceToken);
    app.deliverDeviceToken(token);
    auto sent = registrationsAfterAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("token"), "client-1");
    EXPECT_EQ(sent[0].formValue("ios_token"), kTokenText);

    // A new process: the first callback finds the earlier values and sends at once.
    server->clearRequests();
    // A fresh delegate stands for the new process. Its flag starts unset while the stored defaults
    // carry over, and both the application and the push client have to be pointed at it.
    auto next = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(next);
    push->start({}, next);
    push->deliverRegistration("client-9");
    // The pair was already complete with the stored token, so this newer one comes after the
    // request. It is stored as "01" while the request carries the old text.
    app.deliverDeviceToken({0x01});
    sent = registrationsAfterAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("token"), "client-9");
    EXPECT_EQ(sent[0].formValue("ios_token"), kTokenText);
    EXPECT_EQ(userDefaults().stringForKey("token"), "01");

    // Background fetch resumes the push client and completes.
    std::optional<ui::BackgroundFetchResult> fetched;
    // The optional stays empty unless the completion is called, so it shows that the fetch was
    // finished, whatever the result.
    app.deliverBackgroundFetch([&](ui::BackgroundFetchResult r) { fetched = r; });
    EXPECT_EQ(push->resumes(), 1);
    EXPECT_TRUE(fetched);
}

TEST_F(PushTest, LinksOfTheOwnSchemeOpenTheirPlace) {
    inTabBar();
    auto& app = ui::Application::shared();
    struct Case {
        std::string url;
        std::string screen;  // empty: nothing opens
        Values values;
    };
    // The feed matches by its beginning, so /feedback opens it too, but case counts and /Feed does
    // not. For a child the whole query must be id= and digits: 0012 gives 12, while a second
    // parameter, a sign or no digits opens nothing.
    const std::vector<Case> cases = {
        {link("/feed?from=web"), "TimeLineViewController", {}},
        {link("/feedback"), "TimeLineViewController", {}},
        {link("/baby?id=12"), "BabyHomeViewController", {{"babyid", "12"}}},
        {link("/baby?id=0012"), "BabyHomeViewController", {{"babyid", "12"}}},
        {link("/baby?id=12&x=1"), "", {}},
        {link("/baby?id="), "", {}},
        {link("/baby?id=-1"), "", {}},
        {link("/discover/story"), "ListenStoryViewController", {}},
        {link("/Feed"), "", {}},
        {link("/settings"), "", {}},
        {"Tamzukoapp://other.example/feed", "", {}},
        // The web site's host is not the links' host: that is the brand's web domain.
        {"Tamzukoapp://" + webSiteURL().substr(webSiteURL().find("://") + 3) + "/feed", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        backToRoot();
        // True even where no screen follows: a link of the own scheme is claimed by the delegate
        // and not passed on.
        EXPECT_TRUE(app.deliverOpenURL(c.url));
        drain();
        // With the tab bar there, a link is either opened or dropped, so none may be left waiting.
        EXPECT_FALSE(delegate->externalProtocolInfo);
        EXPECT_EQ(pushedCount(), c.screen.empty() ? 0u : 1u);
        if (c.screen.empty()) continue;
        EXPECT_EQ(topName(), c.screen);
        EXPECT_EQ(valuesOf(ui::Router::topMostViewController()), c.values);
    }
    // No link of the own scheme may reach the sharing client, not even those with a foreign host.
    EXPECT_TRUE(sharing->openedUrls().empty());

    // The story list is not pushed over itself.
    EXPECT_TRUE(app.deliverOpenURL(link("/discover/story")));
    drain();
    EXPECT_EQ(pushedCount(), 1u);

    // Signed out: nothing opens and nothing stays held.
    backToRoot();
    // The tab bar is still in place, so the missing member alone keeps the link from opening.
    AppSession::sharedInstance().setUser(std::nullopt);
    EXPECT_TRUE(app.deliverOpenURL(link("/feed")));
    drain();
    EXPECT_EQ(pushedCount(), 0u);
    EXPECT_FALSE(delegate->externalProtocolInfo);

    // Other schemes, one differing only by case, go to the sharing client and it answers.
    sharing->registerPlatform({services::SharePlatform::Messenger, "wx0123456789abcdef", "", "", ""});
    // The scheme equals the id just registered, so the sharing client accepts it and its answer is
    // what the call returns.
    EXPECT_TRUE(app.deliverOpenURL("wx0123456789abcdef://oauth?code=1"));
    EXPECT_FALSE(app.deliverOpenURL("tamzukoapp://" + AppDelegate::linkHost() + "/feed"));
    EXPECT_FALSE(app.deliverOpenURL("no scheme"));
    // The two refused addresses count too: the sharing client records what it is handed, accepted
    // or not.
    EXPECT_EQ(sharing->openedUrls().size(), 3u);
}

TEST_F(PushTest, CommentHintOnceAndBackToTheRoots) {
    // Asking changes the answer: the first call gives true and stores false under the key, so the
    // hint comes up once per stored defaults.
    EXPECT_TRUE(delegate->isFristShowCommentTypeView());
    EXPECT_FALSE(delegate->isFristShowCommentTypeView());
    EXPECT_EQ(userDefaults().objectForKey(AppDelegate::kFirstShowCommentTypeViewKey), json::Value(false));

    inTabBar();
    shell->tabs->setSelectedIndex(0);
    tab(0)->pushViewController(std::make_shared<RouteScreen>("A", Values{}), false);
    tab(0)->pushViewController(std::make_shared<RouteScreen>("B", Values{}), false);
    // Two screens lie above the first tab's root, three in total. The call takes that stack back
    // to one before it switches to tab 3, so the tab left behind is at its root as well.
    delegate->goRootPageWithIndex(3);
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    EXPECT_EQ(shell->tabs->selectedIndex(), 3u);
}

}  // namespace
