// The application shell: the route map, start-up and activation, the launch screen.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ViewControllers/Launch/BaseNavigationViewController.h"
#include "ViewControllers/Launch/LaunchImageViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "ui/AlertController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

class ShellTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        push = services::ScriptedPushClient::installed();
        sharing = services::ScriptedSharingClient::installed();
        analytics = services::ScriptedAnalytics::installed();
        ui::Router::shared().resetForTesting();
        delegate = std::make_shared<AppDelegate>();
        delegate->window = window;
        ui::Application::shared().setDelegate(delegate);
        delegate->installShellHooks();
        registerShellStoryboards();
        ui::StoryboardDefinition login;
        login.initialScene = "login";
        login.scenes["login"] = [] { return std::make_shared<RouteScreen>("LoginViewController", ui::RouteParameters{}); };
        ui::Storyboard::registerStoryboard("Login", std::move(login));
        URLNavigationMap::registerRoutes();
    }
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }

    // A launch stack as the window's root, the launch screen loaded.
    std::shared_ptr<LaunchImageViewController> showLaunch() {
        auto made = ui::Storyboard::named("Main").value()->instantiateInitialViewController();
        EXPECT_TRUE(made.ok());
        window->setRootViewController(made.value());
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
        return std::dynamic_pointer_cast<LaunchImageViewController>(nav->viewControllers().front());
    }
    std::shared_ptr<RouteScreen> topScreen() {
        return std::dynamic_pointer_cast<RouteScreen>(ui::Router::topMostViewController());
    }
    void storeMember(std::optional<std::string> nick) {
        json::Value fields = {{"UserId", 1001}, {"Auth", "token-1"}};
        if (nick) fields["UserNick"] = *nick;
        AppSession::sharedInstance().setUser(User::initWithJson(fields));
    }

    std::shared_ptr<services::ScriptedPushClient> push;
    std::shared_ptr<services::ScriptedSharingClient> sharing;
    std::shared_ptr<services::ScriptedAnalytics> analytics;
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(ShellTest, ScreenRoutesPushTheirScreenWithTheValuesTheyCarry) {
    struct Case {
        const char* route;
        const char* screen;
        ui::RouteParameters values;
    };
    const Case cases[] = {
        {"babyHome/42", "BabyHomeViewController", {{"babyid", "42"}}},
        {"profile", "ProfileViewController", {}},
        {"profile/%E5%B0%8F%E6%98%8E/2", "ProfileViewController", {{"babyName", "小明"}, {"gender", "1"}}},
        {"profile/Mia/1", "ProfileViewController", {{"babyName", "Mia"}, {"gender", "0"}}},
        {"addBaby/3", "AddBabyViewController", {{"type", "3"}}},
        {"addBaby/x", "AddBabyViewController", {{"type", "0"}}},
        {"remind", "RemindViewController", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ASSERT_TRUE(ui::Router::shared().push(c.route, false));
        auto screen = topScreen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenName(), c.screen);
        EXPECT_EQ(screen->title(), c.screen);
        EXPECT_EQ(screen->values(), c.values);
        screen->navigationController()->popViewController(false);
    }
}

TEST_F(ShellTest, RoutesThatDoNotMatchOrCarryNoWholeIdOpenNothing) {
    auto before = ui::Router::topMostViewController();
    for (const char* route : {"babyHome/4x2", "babyHome/-1", "babyHome/", "nowhere", "profile/a", "Other://main",
                              "babyHome/%ZZ"}) {
        SCOPED_TRACE(route);
        EXPECT_FALSE(ui::Router::shared().push(route, false));
        EXPECT_EQ(ui::Router::topMostViewController(), before);
    }
}

TEST_F(ShellTest, LoginRouteByType) {
    auto root = window->rootViewController();
    // Types other than 1 and 2 show nothing.
    for (const char* route : {"login/3", "login/abc"}) {
        EXPECT_TRUE(ui::Router::shared().open(route));
        EXPECT_EQ(window->rootViewController(), root);
        EXPECT_FALSE(root->presentedViewController());
    }
    EXPECT_TRUE(ui::Router::shared().open("login/1"));
    drain();
    EXPECT_EQ(window->rootViewController(), root);
    ASSERT_TRUE(ui::Router::topMostViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "LoginViewController");

    auto overlay = std::make_shared<ui::View>();
    overlay->setTag(guideViewTag);
    window->addSubview(overlay);
    EXPECT_TRUE(ui::Router::shared().open("Velmor://login/2"));
    EXPECT_EQ(window->rootViewController()->className(), "LoginViewController");
    EXPECT_FALSE(window->viewWithTag(guideViewTag));
}

TEST_F(ShellTest, MainRouteInstallsAFreshTabBarEachTimeWithFourTabsInOrder) {
    EXPECT_TRUE(ui::Router::shared().open("main"));
    auto first = std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController());
    ASSERT_TRUE(first);
    first->loadViewIfNeeded();
    EXPECT_EQ(delegate->tabBarController, first);
    ASSERT_EQ(first->viewControllers().size(), 4u);
    EXPECT_EQ(first->viewControllers()[1]->title(), "排行榜");
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(first->viewControllers()[0]));

    EXPECT_TRUE(ui::Router::shared().open("main"));
    auto second = std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController());
    ASSERT_TRUE(second);
    second->loadViewIfNeeded();
    EXPECT_NE(second, first);
    EXPECT_EQ(delegate->tabBarController, second);
}

TEST_F(ShellTest, VisibleControllerLookupFollowsTheTabBar) {
    delegate->tabBarController = nullptr;
    EXPECT_FALSE(currentViewController());
    EXPECT_FALSE(curNavController());

    EXPECT_TRUE(ui::Router::shared().open("main"));
    window->rootViewController()->loadViewIfNeeded();
    auto homeNav = std::dynamic_pointer_cast<ui::NavigationController>(delegate->tabBarController->viewControllers()[0]);
    ASSERT_TRUE(ui::Router::shared().push("babyHome/7", false));
    EXPECT_EQ(homeNav->viewControllers().size(), 2u);
    EXPECT_EQ(curNavController(), homeNav);
    EXPECT_EQ(currentViewController(), homeNav);
}

TEST_F(ShellTest, BaseNavigationPutsTheLinkedScreenUnderItsOwnRoot) {
    ui::StoryboardDefinition linked;
    linked.initialScene = "first";
    linked.scenes["first"] = [] { return std::make_shared<RouteScreen>("Linked", ui::RouteParameters{}); };
    ui::Storyboard::registerStoryboard("Linked", std::move(linked));
    auto nav = std::make_shared<BaseNavigationViewController>();
    nav->linkStoryboardByName = "Linked";
    nav->setViewControllers({std::make_shared<RouteScreen>("Own", ui::RouteParameters{})}, false);
    nav->loadViewIfNeeded();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[0]->className(), "Linked");
    EXPECT_EQ(nav->topViewController()->className(), "Own");
}

TEST_F(ShellTest, StartUpConfiguresTheServicesAndKeepsALaunchPayload) {
    ui::Application::shared().scheduleLocalNotification({});
    nlohmann::json options = {{"remoteNotification", {{"Type", 2}}}};
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared(), options));

    ASSERT_EQ(sharing->registrations().size(), 3u);
    EXPECT_EQ(sharing->registrations()[0].platform, services::SharePlatform::Messenger);
    EXPECT_EQ(sharing->registrations()[1].platform, services::SharePlatform::QQ);
    EXPECT_EQ(sharing->registrations()[2].platform, services::SharePlatform::Microblog);
    EXPECT_EQ(sharing->registrations()[2].redirectUrl, webSiteURL());
    ASSERT_EQ(analytics->starts().size(), 1u);
    EXPECT_EQ(analytics->starts()[0].channel, "App Store");
    EXPECT_TRUE(analytics->starts()[0].crashReports);
    EXPECT_EQ(analytics->starts()[0].appVersion, appVersion());
    ASSERT_EQ(push->starts().size(), 1u);
    EXPECT_EQ(push->starts()[0].appId, pushAppId());
    EXPECT_EQ(push->backgroundModes(), std::vector<bool>{false});
    EXPECT_EQ(push->badgeResets(), 2);
    EXPECT_TRUE(ui::Router::shared().canOpen("main"));
    EXPECT_EQ(ui::Application::shared().remoteRegistrationCount(), 1);
    EXPECT_EQ(ui::Application::shared().userNotificationTypes(), 7u);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(ui::Application::shared().scheduledLocalNotifications().empty());
    EXPECT_TRUE(ui::Application::shared().isReceivingRemoteControlEvents());
    EXPECT_TRUE(delegate->reciveInExitApp);
    ASSERT_TRUE(delegate->pushInfo);
    EXPECT_EQ((*delegate->pushInfo)["Type"], 2);

    // A payload that is not an object is dropped, the flag still set.
    auto other = std::make_shared<AppDelegate>();
    other->didFinishLaunchingWithOptions(ui::Application::shared(), {{"remoteNotification", {1, 2}}});
    EXPECT_TRUE(other->reciveInExitApp);
    EXPECT_FALSE(other->pushInfo);
}

TEST_F(ShellTest, CountsAreAskedOnlyFromTheSecondActivationForASignedInMemberWithTabs) {
    signIn();
    delegate->tabBarController = shell->tabs;
    auto& app = ui::Application::shared();
    server->clearRequests();
    delegate->applicationDidBecomeActive(app);
    EXPECT_EQ(userDefaults().stringForKey(AppDelegate::kAppHasInitKey), "1");
    delegate->applicationDidBecomeActive(app);
    ASSERT_TRUE(runUntil([&] { return !server->requestsFor("Home/Index/getAllNum").empty(); }));

    delegate->applicationWillTerminate(app);
    EXPECT_FALSE(userDefaults().stringForKey(AppDelegate::kAppHasInitKey));
}

TEST_F(ShellTest, CheckVersionComparesThreeWholeNumbers) {
    struct Case {
        const char* server;
        const char* installed;
        bool current;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.0", false}, {"1.9.0", "1.10.0", true}, {"1.5.0", "2.0.0", true}, {"v2.0.1", "2.0.0", false},
        {"2.0.0", "2.0.0", true},   {"1.3", "1.0.0", true},    {"", "1.0.0", true},      {"9.9.9x", "1.0.0", true},
        {"99999999999999999999.0.0", "1.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(LaunchImageViewController::checkVersion({{"VerCode", c.server}}, c.installed), c.current);
    }
    EXPECT_EQ(LaunchImageViewController::launchImageName(812), "LaunchImage-700@2x.png");
    EXPECT_EQ(LaunchImageViewController::launchImageName(667), "LaunchImage-800-667h@2x.png");
}

TEST_F(ShellTest, LaunchRoutesByTheStoredMember) {
    auto launch = showLaunch();
    // First run without a member: the guide, and the mark.
    launch->startAnswered(json::Value::object());
    ASSERT_TRUE(topScreen());
    EXPECT_EQ(topScreen()->screenName(), "GuideViewController");
    EXPECT_EQ(userDefaults().stringForKey("guide"), "guide");

    // Later run: sign-in over the launch screen.
    launch = showLaunch();
    launch->startAnswered(json::Value::object());
    drain();
    ASSERT_TRUE(ui::Router::topMostViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "LoginViewController");

    // A token without a nickname: the add-a-child form over the launch screen.
    storeMember(std::nullopt);
    launch = showLaunch();
    launch->startAnswered(json::Value::object());
    drain();
    auto pushed = std::dynamic_pointer_cast<RouteScreen>(launch->navigationController()->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->screenName(), "NAddBabyViewController");
    EXPECT_EQ(pushed->values().at("type"), "-1");

    // With a nickname: the tab bar.
    storeMember("Mama");
    showLaunch()->startAnswered(json::Value::object());
    EXPECT_TRUE(std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController()));
}

TEST_F(ShellTest, StartAnswerStoresTheDeviceIdAndSignsOut) {
    storeMember("Mama");
    setDeviceId("old");
    auto launch = showLaunch();
    json::Value answer = {{"DeviceId", {{"Status", 200}, {"Result", "dev-9"}}}, {"IsLogin", {{"Status", 551}}}};
    launch->startAnswered(answer);
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "dev-9");
    EXPECT_FALSE(AppSession::sharedInstance().user());
    drain();

    // A device id envelope with another status leaves the stored id.
    showLaunch()->startAnswered({{"DeviceId", {{"Status", 500}, {"Result", "dev-x"}}}});
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "dev-9");
}

TEST_F(ShellTest, AFailedStartCallIsSentAgainAfterAPause) {
    server->scriptFailure("Common/Init/start", {fixture::FailureKind::Status, 500, 0, 1});
    auto launch = showLaunch();
    launch->loadViewIfNeeded();
    ASSERT_TRUE(runUntil([&] { return launch->failedStartCalls() == 1; }));
    EXPECT_EQ(server->requestsFor("Common/Init/start").size(), 1u);
    advance(LaunchImageViewController::retryDelay(1));
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Common/Init/start").size() == 2; }));
    const auto sent = server->requestsFor("Common/Init/start").back();
    EXPECT_EQ(sent.queryValue("width"), sent.queryValue("height"));
    EXPECT_GE(LaunchImageViewController::retryDelay(100), LaunchImageViewController::retryDelay(2));
}

}  // namespace
