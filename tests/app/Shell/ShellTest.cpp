// The application shell: the route map, start-up and activation, the launch screen.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ViewControllers/Baby/AddBabyViewController.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Launch/BaseNavigationViewController.h"
#include "ViewControllers/Launch/GuideViewController.h"
#include "ViewControllers/Launch/LaunchImageViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "ViewControllers/User/ProfileViewController.h"
#include "ViewControllers/User/RemindViewController.h"
#include "foundation/UserDefaults.h"
#include "media/RemoteControl.h"
#include "services/Analytics.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

// Fixture for the shell tests and the base of GuideTest. The window, the delegate and the scripted
// server come from ShellAppTest. On top of these it adds a Login storyboard, the route map, and
// helpers that show a launch screen or store a member in the shared session. A test picks its
// starting state from three inputs: the stored member, the "guide" mark in the user defaults, and
// the start answer it hands over.
class ShellTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        // The Login storyboard gets one scene, a plain RouteScreen named "LoginViewController".
        // The tests therefore recognise the sign-in screen by className() and not by a cast.
        ui::StoryboardDefinition login;
        login.initialScene = "login";
        login.scenes["login"] = [] {
            return std::make_shared<RouteScreen>("LoginViewController", ui::RouteParameters{});
        };
        ui::Storyboard::registerStoryboard("Login", std::move(login));
        // Routes are registered here so that a test can open one straight away, without first
        // running didFinishLaunchingWithOptions.
        URLNavigationMap::registerRoutes();
    }

    // A launch stack as the window's root, the launch screen loaded.
    std::shared_ptr<LaunchImageViewController> showLaunch() {
        // Each call builds a new launch stack from the Main storyboard and replaces the window's
        // root, so calling it again within a test acts as a further run of the app with the stored
        // defaults and member kept. The checks are EXPECT because gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        auto made = ui::Storyboard::named("Main").value()->instantiateInitialViewController();
        EXPECT_TRUE(made.ok());
        window->setRootViewController(made.value());
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
        return std::dynamic_pointer_cast<LaunchImageViewController>(nav->viewControllers().front());
    }
    // For tests that hand the start answer over themselves: the screens' own start calls
    // fail, so a real answer arriving late cannot route or store anything as well.
    std::shared_ptr<LaunchImageViewController> showLaunchAnsweredHere() {
        // The failure is scripted before the screen is made, so even the first start call the
        // screen sends meets it.
        server->scriptFailure("Common/Init/start", {fixture::FailureKind::Status, 500, 0, -1});
        return showLaunch();
    }
    std::shared_ptr<RouteScreen> topScreen() {
        return std::dynamic_pointer_cast<RouteScreen>(ui::Router::topMostViewController());
    }
    // Stores a member with a token. Without a nick the "UserNick" key is left out altogether, not
    // stored as empty text, which is the state of a sign-up that was not finished. The member
    // lives in the shared session, so a test can call this again midway to change what the next
    // routing sees.
    void storeMember(std::optional<std::string> nick) {
        json::Value fields = {{"UserId", 1001}, {"Auth", "token-1"}};
        if (nick) fields["UserNick"] = *nick;
        AppSession::sharedInstance().setUser(User::initWithJson(fields));
    }
};

TEST_F(ShellTest, ScreenRoutesPushTheirScreenWithTheValuesTheyCarry) {
    // The child's route makes the child's page with the id as its "babyid".
    ASSERT_TRUE(ui::Router::shared().push("babyHome/42", false));
    auto page = std::dynamic_pointer_cast<BabyHomeViewController>(ui::Router::topMostViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->babyId(), "42");
    // The route carries no type, so the page is expected to have 0.
    EXPECT_EQ(page->type(), 0);
    (void)page->navigationController()->popViewController(false);
    // The add-a-child route builds its form with the type's number.
    for (const auto& [route, type] : {std::pair{"addBaby/3", 3}, std::pair{"addBaby/x", 0}}) {
        SCOPED_TRACE(route);
        ASSERT_TRUE(ui::Router::shared().push(route, false));
        auto form = std::dynamic_pointer_cast<AddBabyViewController>(ui::Router::topMostViewController());
        ASSERT_TRUE(form);
        // A type that is not a number does not stop this route: "addBaby/3" gives 3, while
        // "addBaby/x" still opens the form with 0. The child's route is stricter with its id, as
        // RoutesThatDoNotMatchOrCarryNoWholeIdOpenNothing shows.
        EXPECT_EQ(form->type, type);
        form->navigationController()->popViewController(false);
    }
}

TEST_F(ShellTest, ProfileAndRemindRoutesOpenTheirScreens) {
    // The bare route leaves the name empty and the gender at "1". With values, the percent-encoded
    // name arrives decoded, and the last segment is turned into the form's own value: 2 becomes
    // "1" and 1 becomes "0".
    struct Case {
        const char* route;
        const char* babyName;
        const char* gender;
    } cases[] = {
        {"profile", "", "1"}, {"profile/%E5%B0%8F%E6%98%8E/2", "小明", "1"}, {"profile/Mia/1", "Mia", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // viewControllerFor hands back the screen without showing it, so the cases leave nothing
        // on a stack to pop.
        auto form =
            std::dynamic_pointer_cast<ProfileViewController>(ui::Router::shared().viewControllerFor(c.route));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->babyName, c.babyName);
        EXPECT_EQ(form->genderValue, c.gender);
    }
    EXPECT_TRUE(
        std::dynamic_pointer_cast<RemindViewController>(ui::Router::shared().viewControllerFor("remind")));
}

TEST_F(ShellTest, RoutesThatDoNotMatchOrCarryNoWholeIdOpenNothing) {
    // The top screen is remembered before the loop, because a refused route must both return false
    // and leave what shows alone. The list covers ids that are not whole numbers ("4x2", "-1",
    // empty), an unknown path, a profile route with only one of its two values, a foreign scheme
    // and a broken percent escape.
    auto before = ui::Router::topMostViewController();
    for (const char* route : {"babyHome/4x2", "babyHome/-1", "babyHome/", "nowhere", "profile/a",
                              "Other://main", "babyHome/%ZZ"}) {
        SCOPED_TRACE(route);
        EXPECT_FALSE(ui::Router::shared().push(route, false));
        EXPECT_EQ(ui::Router::topMostViewController(), before);
    }
}

TEST_F(ShellTest, LoginRouteByType) {
    auto root = window->rootViewController();
    // Types other than 1 and 2 show nothing.
    for (const char* route : {"login/3", "login/abc"}) {
        // open() still returns true here: the route itself matched, and it is only the type that
        // selects no screen. A caller cannot tell from the result whether anything was shown.
        EXPECT_TRUE(ui::Router::shared().open(route));
        EXPECT_EQ(window->rootViewController(), root);
        EXPECT_FALSE(root->presentedViewController());
    }
    // Type 1 presents the sign-in screen over the current root, so the root must stay the same
    // object while the topmost screen changes.
    EXPECT_TRUE(ui::Router::shared().open("login/1"));
    drain();
    EXPECT_EQ(window->rootViewController(), root);
    ASSERT_TRUE(ui::Router::topMostViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "LoginViewController");

    // Type 2 makes the sign-in screen the window's root. The overlay hangs on the window itself
    // and not in a screen's view, so replacing the root does not cover it; the route has to take
    // it off by its tag.
    auto overlay = ui::make<ui::View>();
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
    // The tab bar's view is loaded before the delegate's pointer and the tabs are checked, so the
    // test relies on them only from that point on.
    first->loadViewIfNeeded();
    EXPECT_EQ(delegate->tabBarController, first);
    ASSERT_EQ(first->viewControllers().size(), 4u);
    EXPECT_EQ(first->viewControllers()[1]->tabBarItem().title, "排行榜");
    // Each tab has its own navigation stack, so what a route opens goes over the tab that shows.
    for (const auto& tab : first->viewControllers()) {
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(tab)) << tab->className();
    }
    // With the last tab selected, the opened screen must land on that tab's stack: its root plus
    // the new screen makes 2.
    first->setSelectedIndex(3);
    EXPECT_TRUE(ui::Router::shared().open("feed"));
    auto my = std::dynamic_pointer_cast<ui::NavigationController>(first->viewControllers()[3]);
    ASSERT_TRUE(my);
    EXPECT_EQ(my->viewControllers().size(), 2u);

    EXPECT_TRUE(ui::Router::shared().open("main"));
    auto second = std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController());
    ASSERT_TRUE(second);
    second->loadViewIfNeeded();
    // The first tab bar is still held by the local pointer, so its address cannot be reused and
    // the inequality really proves a new object. The delegate must follow to the new one, or
    // lookups through it would keep reaching tabs that no longer show.
    EXPECT_NE(second, first);
    EXPECT_EQ(delegate->tabBarController, second);
}

TEST_F(ShellTest, VisibleControllerLookupFollowsTheTabBar) {
    // Both lookups start from the delegate's tab bar, so without one they return null even though
    // the window may have a root.
    delegate->tabBarController = nullptr;
    EXPECT_FALSE(currentViewController());
    EXPECT_FALSE(curNavController());

    EXPECT_TRUE(ui::Router::shared().open("main"));
    window->rootViewController()->loadViewIfNeeded();
    auto homeNav =
        std::dynamic_pointer_cast<ui::NavigationController>(delegate->tabBarController->viewControllers()[0]);
    ASSERT_TRUE(ui::Router::shared().push("babyHome/7", false));
    EXPECT_EQ(homeNav->viewControllers().size(), 2u);
    EXPECT_EQ(curNavController(), homeNav);
    // The lookup stops at the selected tab's navigation controller. It does not go down to the
    // pushed child page, so code that needs the page itself must ask the router for the topmost
    // screen.
    EXPECT_EQ(currentViewController(), homeNav);
}

TEST_F(ShellTest, BaseNavigationPutsTheLinkedScreenUnderItsOwnRoot) {
    ui::StoryboardDefinition linked;
    linked.initialScene = "first";
    linked.scenes["first"] = [] { return std::make_shared<RouteScreen>("Linked", ui::RouteParameters{}); };
    ui::Storyboard::registerStoryboard("Linked", std::move(linked));
    auto nav = std::make_shared<BaseNavigationViewController>();
    // The storyboard's name and the stack's own root are both set before the view loads, since the
    // linked screen is checked right after loading. It goes in at index 0, so "Own" stays on top
    // and going back from it leads to "Linked".
    nav->linkStoryboardByName = "Linked";
    nav->setViewControllers({std::make_shared<RouteScreen>("Own", ui::RouteParameters{})}, false);
    nav->loadViewIfNeeded();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[0]->className(), "Linked");
    EXPECT_EQ(nav->topViewController()->className(), "Own");
}

TEST_F(ShellTest, StartUpConfiguresTheServicesAndKeepsALaunchPayload) {
    // A local notification is scheduled beforehand so that the empty list checked below shows
    // start-up clearing it, not merely a list that was empty from the beginning.
    ui::Application::shared().scheduleLocalNotification({});
    nlohmann::json options = {{"remoteNotification", {{"Type", 2}}}};
    // One call sets up sharing, analytics, push and the routes, and resets the badge and the
    // pending notifications. The fake services record what they were given, and the sharing
    // platforms are checked in the order of registration.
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
    EXPECT_TRUE(media::RemoteControlCenter::shared().isReceiving());
    // The flag says the app was launched by a notification, and pushInfo keeps its payload. They
    // are separate, as the case below shows: the flag can be set with no payload stored.
    EXPECT_TRUE(delegate->reciveInExitApp);
    ASSERT_TRUE(delegate->pushInfo);
    EXPECT_EQ((*delegate->pushInfo)["Type"], 2);

    // A payload that is not an object is dropped, the flag still set.
    auto other = std::make_shared<AppDelegate>();
    // In this JSON brace syntax {1, 2} is an array, so the payload is present but is not an
    // object. A second delegate is used because the first one already holds a payload, which would
    // hide whether this one was dropped.
    other->didFinishLaunchingWithOptions(ui::Application::shared(), {{"remoteNotification", {1, 2}}});
    EXPECT_TRUE(other->reciveInExitApp);
    EXPECT_FALSE(other->pushInfo);
}

TEST_F(ShellTest, CountsAreAskedOnlyFromTheSecondActivationForASignedInMemberWithTabs) {
    signIn();
    delegate->tabBarController = shell->tabs;
    auto& app = ui::Application::shared();
    // Requests made while signing in are forgotten, so the wait below can only be ended by a
    // request sent after this point.
    server->clearRequests();
    delegate->applicationDidBecomeActive(app);
    // The first activation leaves the mark "1" in the user defaults, and the next activation finds
    // it. Termination removes the mark again; otherwise the first activation of the next run would
    // already count as a later one.
    EXPECT_EQ(userDefaults().stringForKey(AppDelegate::kAppHasInitKey), "1");
    delegate->applicationDidBecomeActive(app);
    ASSERT_TRUE(runUntil([&] { return !server->requestsFor("Home/Index/getAllNum").empty(); }));

    delegate->applicationWillTerminate(app);
    EXPECT_FALSE(userDefaults().stringForKey(AppDelegate::kAppHasInitKey));
}

TEST_F(ShellTest, CheckVersionComparesThreeWholeNumbers) {
    // The third field is the expected result: true means the installed version needs no update,
    // false means the server has a newer one.
    struct Case {
        const char* server;
        const char* installed;
        bool current;
    };
    // Parts are compared as numbers from the left: 1.10.0 is newer than 1.9.0 because 10 > 9,
    // though as text it would sort first, and 1.5.0 is older than 2.0.0 because the first part
    // decides before the 5 is looked at. A leading "v" is accepted. Text that is not three whole
    // numbers ("1.3", empty, "9.9.9x") counts as current, so nothing is offered. The twenty-digit
    // part does not fit in 64 bits and must still compare as larger.
    const Case cases[] = {
        {"1.10.0", "1.9.0", false}, {"1.9.0", "1.10.0", true}, {"1.5.0", "2.0.0", true},
        {"v2.0.1", "2.0.0", false}, {"2.0.0", "2.0.0", true},  {"1.3", "1.0.0", true},
        {"", "1.0.0", true},        {"9.9.9x", "1.0.0", true}, {"99999999999999999999.0.0", "1.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(LaunchImageViewController::checkVersion({{"VerCode", c.server}}, c.installed), c.current);
    }
    // The picture's name is chosen by the screen height alone.
    EXPECT_EQ(LaunchImageViewController::launchImageName(812), "LaunchImage-700@2x.png");
    EXPECT_EQ(LaunchImageViewController::launchImageName(667), "LaunchImage-800-667h@2x.png");
}

TEST_F(ShellTest, TheLaunchPictureFitsTheScreenAndAMissingOneShowsNothing) {
    auto bare = showLaunch();
    bare->loadViewIfNeeded();
    ASSERT_TRUE(bare->launchImageView.lock());
    EXPECT_FALSE(bare->launchImageView.lock()->image());

    auto picture = gfx::Image::filled(gfx::Color::black(), {2, 2});
    // The picture is registered under the name computed for the current screen height, so the test
    // does not depend on which device is configured. A new launch screen is then shown, since the
    // first one loaded while the picture did not exist.
    gfx::ImageBundle::registerImage(LaunchImageViewController::launchImageName(screenHeight()), picture);
    auto launch = showLaunch();
    launch->loadViewIfNeeded();
    ASSERT_TRUE(launch->launchImageView.lock());
    EXPECT_EQ(launch->launchImageView.lock()->image(), picture);
    EXPECT_EQ(launch->launchImageView.lock()->frame(), launch->view()->bounds());
}

TEST_F(ShellTest, LaunchRoutesByTheStoredMember) {
    // The empty answers below carry no device id, sign-in or update group, so only the stored
    // state decides. Without a member it is the guide once, then sign-in. With a token but no
    // nickname it is the add-a-child form, or the profile form if a child exists. With a nickname
    // it is the tab bar.
    auto launch = showLaunchAnsweredHere();
    // First run without a member: the guide, and the mark.
    launch->startAnswered(json::Value::object());
    ASSERT_TRUE(ui::Router::topMostViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "GuideViewController");
    // This mark stays in the user defaults and is what makes the next launch choose sign-in
    // instead of the guide.
    EXPECT_EQ(userDefaults().stringForKey("guide"), "guide");

    // Later run: sign-in over the launch screen.
    launch = showLaunchAnsweredHere();
    launch->startAnswered(json::Value::object());
    drain();
    ASSERT_TRUE(ui::Router::topMostViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "LoginViewController");

    // A token without a nickname: the sign-up goes on over the launch screen, with the
    // sign-up's add-a-child form (its skip offered, the profile form after it).
    storeMember(std::nullopt);
    launch = showLaunchAnsweredHere();
    launch->startAnswered(json::Value::object());
    drain();
    // The form is looked for on the launch screen's own navigation stack, because it is pushed
    // there, while sign-in is presented over it.
    auto pushed = std::dynamic_pointer_cast<NAddBabyViewController>(
        launch->navigationController()->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->type, 0);
    EXPECT_EQ(pushed->enterType, -1);
    EXPECT_TRUE(pushed->skipButton());
    EXPECT_TRUE(pushed->navigationItem().hidesBackButton.get());

    // A member who has added a child already goes on with the profile form.
    {
        json::Value fields = {{"UserId", 1001}, {"Auth", "token-1"}, {"UserHasBaby", true}};
        AppSession::sharedInstance().setUser(User::initWithJson(fields));
    }
    launch = showLaunchAnsweredHere();
    launch->startAnswered(json::Value::object());
    drain();
    auto profile = std::dynamic_pointer_cast<NProfileViewController>(
        launch->navigationController()->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->type, 0);

    // With a nickname: the tab bar.
    storeMember("Mama");
    // The tab bar takes the place of the window's root, so the launch stack is gone here, unlike
    // in the steps before.
    showLaunchAnsweredHere()->startAnswered(json::Value::object());
    EXPECT_TRUE(std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController()));
}

// The launch screen has nothing to tap: whenever it shows again after routing (the member went
// back from what it opened), it leads the member on again.
TEST_F(ShellTest, LaunchShownAgainRoutesAgain) {
    storeMember(std::nullopt);
    auto launch = showLaunchAnsweredHere();
    launch->startAnswered(json::Value::object());
    settle();
    auto nav = launch->navigationController();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    // The first form is kept alive by this pointer. After the pop, a different address therefore
    // proves that a new form was built, not that the old one was pushed again.
    auto first = nav->topViewController();
    (void)nav->popViewController(false);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NE(nav->topViewController(), first);
    EXPECT_TRUE(std::dynamic_pointer_cast<NAddBabyViewController>(nav->topViewController()));

    // Named meanwhile (the profile saved elsewhere): back at the launch screen is the tab bar.
    storeMember("Mama");
    (void)nav->popViewController(false);
    // Checked before the server's answers land: it does not know this member's token.
    EXPECT_TRUE(std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController()));
}

TEST_F(ShellTest, StartAnswerStoresTheDeviceIdAndSignsOut) {
    storeMember("Mama");
    setDeviceId("old");
    auto launch = showLaunchAnsweredHere();
    // Each group of the answer has its own envelope with its own status. The device id is taken
    // from one with status 200, and IsLogin with status 551 removes the stored member, even one
    // with a nickname.
    json::Value answer = {{"DeviceId", {{"Status", 200}, {"Result", "dev-9"}}},
                          {"IsLogin", {{"Status", 551}}}};
    launch->startAnswered(answer);
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "dev-9");
    EXPECT_FALSE(AppSession::sharedInstance().user());
    drain();

    // A device id envelope with another status leaves the stored id.
    showLaunchAnsweredHere()->startAnswered({{"DeviceId", {{"Status", 500}, {"Result", "dev-x"}}}});
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "dev-9");
}

// The id goes back in every request's URL: one the server should not have sent is refused and
// the stored one stays, so the next start call can still be made.
TEST_F(ShellTest, OnlyAPlainDeviceIdOfUsableLengthIsStored) {
    // The limit is read from the screen's constant, so the boundary cases follow if it changes:
    // exactly that many characters is stored and one more is refused.
    const std::string longest(LaunchImageViewController::kMaxDeviceIdLength, 'a');
    const struct {
        // The result is a JSON value and not a string so that the table can also hold a number,
        // null and an object, which must be refused without being turned into text.
        json::Value result;
        bool stored;
    } cases[] = {
        {"fixture-device-123456789012", true},
        {"A1.b_c~D-9", true},
        {longest, true},
        {longest + "a", false},
        {std::string(100000, '7'), false},
        {"", false},
        {"dev 9", false},
        {"dev/../9", false},
        {"dev%2F9", false},
        {"dev&hash=1", false},
        {"设备9", false},
        {"dev\n9", false},
        {12345, false},
        {nullptr, false},
        {json::Value::object(), false},
    };
    // Letters, digits and the characters - . _ ~ pass. A space, slash, percent sign, ampersand,
    // line break or non-ASCII character would change or break the URL the id is put into, so one
    // of them refuses the whole id; nothing is stripped or escaped to make it fit.
    for (const auto& c : cases) {
        // The trace is cut to 80 bytes because one case is 100000 digits long.
        SCOPED_TRACE(json::dump(c.result).substr(0, 80));
        // The old id is put back on each pass, so an id accepted by an earlier case cannot be
        // mistaken for the kept one.
        setDeviceId("old-device");
        showLaunchAnsweredHere()->startAnswered({{"DeviceId", {{"Status", 200}, {"Result", c.result}}}});
        drain();
        // The conversion to a string is reached only for cases marked as stored, so the number,
        // null and object cases are not converted.
        EXPECT_EQ(userDefaults().stringForKey(deviceIdKey),
                  c.stored ? c.result.get<std::string>() : std::string("old-device"));
    }
    // An envelope without a result is refused the same way.
    setDeviceId("old-device");
    showLaunchAnsweredHere()->startAnswered({{"DeviceId", {{"Status", 200}}}});
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "old-device");
}

TEST_F(ShellTest, AFailedStartCallIsSentAgainAfterAPause) {
    server->scriptFailure("Common/Init/start", {fixture::FailureKind::Status, 500, 0, 1});
    auto launch = showLaunch();
    launch->loadViewIfNeeded();
    ASSERT_TRUE(runUntil([&] { return launch->failedStartCalls() == 1; }));
    // Right after the failure there is still just one request: the second must wait for the pause
    // and not follow at once. Advancing the clock by retryDelay(1) then brings it.
    EXPECT_EQ(server->requestsFor("Common/Init/start").size(), 1u);
    advance(LaunchImageViewController::retryDelay(1));
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Common/Init/start").size() == 2; }));
    const auto sent = server->requestsFor("Common/Init/start").back();
    EXPECT_EQ(sent.queryValue("width"), sent.queryValue("height"));
    // A long run of failures must not bring the pause back down, for instance through a growing
    // delay that overflows.
    EXPECT_GE(LaunchImageViewController::retryDelay(100), LaunchImageViewController::retryDelay(2));
}

// The sign-in screen is presented by the launch stack's container; the update alert
// that follows it must still reach the screen, over the sign-in screen.
TEST_F(ShellTest, UpdateAlertShowsOverTheSignInScreenThatRoutingPresented) {
    // With the mark set beforehand, routing picks sign-in and not the guide, which is the screen
    // the alert has to appear over.
    userDefaults().setString("guide", "guide");
    auto launch = showLaunchAnsweredHere();
    launch->startAnswered(
        {{"Update",
          {{"Status", 200}, {"Result", {{"VerCode", "v9.0.0"}, {"Feature", "新功能"}, {"Url", ""}}}}}});
    drain();
    auto signIn = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(signIn);
    // The alert is held back after the answer. It must be absent at 0.7 seconds and present at
    // 0.8, so the two checks close in on the delay from both sides.
    advance(0.7);
    EXPECT_FALSE(signIn->presentedViewController());
    advance(0.1);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(signIn->presentedViewController());
    ASSERT_TRUE(alert);
    // The title shows the version as the server sent it, with its "v"; the prefix is ignored only
    // when comparing.
    EXPECT_EQ(alert->alertTitle(), "发现新版本 v9.0.0");
    EXPECT_EQ(alert->message(), "新功能");
    // The lookup every alert uses finds the presented sign-in stack, not the screen beneath it.
    EXPECT_EQ(ToolUntil::currentViewController(), signIn);
}

// Adds the guide screen and real drags to the shell fixture. Tests read the carousel and the page
// dots after each swipe has come to rest.
class GuideTest : public ShellTest {
protected:
    // The guide pushed on a stack in the window, as the "guide" route opens it.
    std::shared_ptr<GuideViewController> showGuide() {
        // The guide is pushed, so the window first needs a navigation stack with some root beneath
        // it. The layout pass gives the carousel its size before anything is dragged.
        window->setRootViewController(
            ui::NavigationController::withRoot(std::make_shared<ui::ViewController>()));
        EXPECT_TRUE(ui::Router::shared().open("guide"));
        window->layoutIfNeeded();
        auto guide = std::dynamic_pointer_cast<GuideViewController>(ui::Router::topMostViewController());
        EXPECT_TRUE(guide);
        return guide;
    }
    // A negative dx drags left, towards the next page. The distance is spread over the steps and
    // the driver's waits go through advance(), so dx / seconds is the finger's speed on the test's
    // clock.
    void swipe(const std::shared_ptr<GuideViewController>& guide, double dx, int steps, double seconds) {
        auto status = driver.drag(guide->carouselView.lock(), {dx, 0}, steps, seconds,
                                  [this](double s) { advance(s); });
        ASSERT_TRUE(status.ok()) << status.error().message;
        // The carousel goes on scrolling after the finger lifts. Waiting out its scroll time lets
        // the caller read a settled offset.
        advance(ui::CarouselView::kScrollDuration);
    }
    harness::UiDriver driver{window};
};

TEST_F(GuideTest, FourPicturesByNameAndAMissingOneLeavesOnlyItsPageEmpty) {
    // Only three of the four pictures exist, so the fourth page shows what happens without one.
    for (int i = 1; i <= 3; ++i) {
        gfx::ImageBundle::registerImage("guide" + std::to_string(i),
                                        gfx::Image::filled(gfx::Color::white(), {4, 4}));
    }
    auto guide = showGuide();
    ASSERT_TRUE(guide);
    auto nav = guide->navigationController();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    auto carousel = guide->carouselView.lock();
    ASSERT_EQ(carousel->numberOfItems(), 4);
    EXPECT_EQ(carousel->itemWidth(), screenWidth());
    EXPECT_FALSE(carousel->isWrapEnabled());
    // The pictures lie beneath the page control and the sign-in button.
    EXPECT_EQ(guide->view()->subviews().front(), carousel);

    auto dots = guide->pageControl.lock();
    const double width = screenWidth();
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(carousel->currentItemIndex(), page);
        EXPECT_EQ(dots->currentPage(), page);
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(carousel->itemView(page));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->contentMode(), ui::ContentMode::ScaleAspectFill);
        EXPECT_EQ(picture->bounds().size, guide->view()->bounds().size);
        // Pages 0 to 2 have a picture and page 3 has none, yet its view still exists at full size.
        // The swipe is left out on page 3 because there is no page after it.
        EXPECT_EQ(picture->image() != nullptr, page < 3);
        if (page < 3) swipe(guide, -width * 0.6, 6, 0.6);
    }
    // The last page without its picture still leads to sign-in.
    ASSERT_TRUE(driver.tapText(GuideViewController::kLoginTitle).ok());
    drain();
    ASSERT_TRUE(nav->presentedViewController());
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "LoginViewController");
}

TEST_F(GuideTest, EverySwipeMovesAtMostOnePageAndTheEndsDoNotBounce) {
    auto guide = showGuide();
    ASSERT_TRUE(guide);
    auto carousel = guide->carouselView.lock();
    auto dots = guide->pageControl.lock();
    const double width = screenWidth();
    double lowest = 0;
    // The guide's own handler is copied and called first, because it would otherwise be lost and
    // the dots could stop following. The wrapper then notes the lowest offset seen at an index
    // change, which would turn negative if the carousel bounced past the first page.
    carousel->onCurrentItemIndexChanged = [&,
                                           previous = carousel->onCurrentItemIndexChanged](std::int64_t i) {
        previous(i);
        lowest = std::min(lowest, carousel->scrollOffset());
    };

    swipe(guide, width * 0.8, 8, 0.8);  // past the first page
    EXPECT_EQ(carousel->scrollOffset(), 0);
    // This swipe and the next cover the same 60 points, so only speed separates them: 60 / 0.6 is
    // 100 points a second and stays, 60 / 0.02 is 3000 a second and turns the page.
    swipe(guide, -60, 6, 0.6);  // short and slow: stays
    EXPECT_EQ(carousel->scrollOffset(), 0);
    swipe(guide, -60, 2, 0.02);  // short and quick: turns
    EXPECT_EQ(carousel->scrollOffset(), 1);
    EXPECT_EQ(dots->currentPage(), 1);
    swipe(guide, -width * 3, 6, 0.06);  // a long fling: still one page
    EXPECT_EQ(carousel->scrollOffset(), 2);
    EXPECT_EQ(dots->currentPage(), 2);
    swipe(guide, -width * 0.7, 7, 0.7);
    swipe(guide, -width * 0.9, 9, 0.9);  // past the last page
    EXPECT_EQ(carousel->scrollOffset(), 3);
    EXPECT_EQ(dots->currentPage(), 3);
    swipe(guide, width * 0.7, 7, 0.7);
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_GE(lowest, 0);
}

TEST_F(GuideTest, BottomDistancesFollowTheDeviceModel) {
    struct Case {
        const char* model;
        double width;
        double loginBottom;
        double pageControlBottom;
    };
    // The model decides, not the width: the 5s and the 4S are both 320 wide, but only the 5s moves
    // its button and dots. The 6 and 7 move just the dots, and the remaining models keep both
    // storyboard distances.
    const Case cases[] = {
        {"iPhone 5s", 320, 15, 55},
        {"iPhone 6", 375, GuideViewController::kStoryboardLoginButtonBottom, 10},
        {"iPhone 7", 375, GuideViewController::kStoryboardLoginButtonBottom, 10},
        {"iPhone 4S", 320, GuideViewController::kStoryboardLoginButtonBottom,
         GuideViewController::kStoryboardPageControlBottom},
        {"iPhone 7 Plus", 414, GuideViewController::kStoryboardLoginButtonBottom,
         GuideViewController::kStoryboardPageControlBottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ui::DeviceSettings device;
        device.model = c.model;
        device.systemName = "iOS";
        device.systemVersion = "9.3";
        device.screenWidth = c.width;
        // The device is configured before the guide is made, and each case uses a new guide, since
        // the distances are read after its view has loaded.
        ASSERT_TRUE(ui::Device::current().configure(device).ok());
        auto guide = std::make_shared<GuideViewController>();
        guide->loadViewIfNeeded();
        EXPECT_EQ(guide->loginButtonBottomConstraint, c.loginBottom);
        EXPECT_EQ(guide->pageControlBottomConstraint, c.pageControlBottom);
        const double height = guide->view()->bounds().size.height;
        // The distances are measured up from the view's bottom edge. On the 5s the button ends 15
        // above it and the dots 55 above it, so the dots sit 40 higher than the button's lower
        // edge.
        EXPECT_EQ(guide->loginButton.lock()->frame().maxY(), height - c.loginBottom);
        EXPECT_EQ(guide->pageControl.lock()->frame().maxY(), height - c.pageControlBottom);
    }
}

}  // namespace
