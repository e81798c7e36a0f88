// The whole application over the fixture server, started as the process entry
// starts it and driven through its screens as a person would: taps on what the
// screen shows, typing into the focused field.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "LoginTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Launch/GuideViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"
#include "ViewControllers/Ranking/HappinessRankingViewController.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "webimage/WebImageManager.h"
#include "webview/WebViewController.h"

namespace {

constexpr const char* kNewNumber = "13912345678";

class EndToEndTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        services::ScriptedPushClient::installed();
        services::ScriptedSharingClient::installed();
        services::ScriptedAnalytics::installed();
        ui::Router::shared().resetForTesting();
    }
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        ServerAppTest::TearDown();
    }

    // As the process entry does: the window and its first controller from "Main", then launch.
    void launch() {
        registerShellStoryboards();
        auto first = ui::Storyboard::named("Main").value()->instantiateInitialViewController();
        ASSERT_TRUE(first.ok());
        delegate = std::make_shared<AppDelegate>();
        auto& application = ui::Application::shared();
        application.setDelegate(delegate);
        delegate->window = window;
        // As the process does (app/Main/AppLauncher): the first screen loads after launching.
        application.launch();
        window->setRootViewController(first.value());
        window->makeKeyAndVisible();
    }
    // A later run of the same installation: the first-run guide was shown before.
    void launchAgain() {
        userDefaults().setString("guide", "guide");
        launch();
    }

    ui::ViewControllerPtr top() const { return ui::Router::topMostViewController(); }
    bool showing(const std::string& className) const {
        auto t = top();
        return t && t->className() == className;
    }
    void waitFor(const std::string& className) {
        ASSERT_TRUE(runUntil([&] { return showing(className); }))
            << "waiting for " << className << ", showing " << (top() ? top()->className() : "nothing");
        settle();
    }
    // Lets transitions finish (they run on the virtual clock).
    void settle() {
        advance(0.5);
        drain();
    }
    void tap(const std::string& text) {
        auto status = driver.tapText(text);
        ASSERT_TRUE(status.ok()) << "tap \"" << text << "\": " << status.error().message;
        drain();
    }
    void tapField(const std::string& identifier) {
        auto status = driver.tapById(identifier);
        ASSERT_TRUE(status.ok()) << "tap " << identifier << ": " << status.error().message;
    }
    void type(const std::string& text) {
        auto status = driver.typeText(text);
        ASSERT_TRUE(status.ok()) << status.error().message;
    }
    std::shared_ptr<ui::AlertController> waitForAlert() {
        EXPECT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
        return driver.visibleAlert();
    }
    std::shared_ptr<TabBarViewController> tabBar() const {
        return std::dynamic_pointer_cast<TabBarViewController>(window->rootViewController());
    }

    // On the sign-in screen: asks for a code, reads it as the SMS would bring it, types it, signs in.
    void signInByCode(const std::string& number, const char* submitTitle = "登录") {
        tapField("login.phone");
        type(number);
        tap("获取验证码");
        ASSERT_TRUE(runUntil([&] { return server->sentCodeForTesting(number).has_value(); }));
        const std::string code = *server->sentCodeForTesting(number);
        ASSERT_TRUE(runUntil([&] { return driver.findByText("获取验证码") == nullptr; }));  // counting down
        tapField("login.code");
        type(code);
        tap(submitTitle);
    }

    std::shared_ptr<AppDelegate> delegate;
    harness::UiDriver driver{window};
};

TEST_F(EndToEndTest, FirstRunGuideThenSignUpByCodeLeadsToTheFirstChildForm) {
    launch();
    waitFor("GuideViewController");
    EXPECT_EQ(userDefaults().stringForKey("guide"), "guide");
    // The device id the server issued is kept for every later request.
    const auto deviceId = userDefaults().stringForKey(deviceIdKey);
    ASSERT_TRUE(deviceId);
    EXPECT_EQ(deviceId->rfind("fixture-device-", 0), 0u);

    auto guide = std::dynamic_pointer_cast<GuideViewController>(top());
    ASSERT_TRUE(guide);
    // The launch screen loaded once the start-up applied the app's looks: a screen pushed over it
    // gets the app's back item (the arrow alone), never the platform's "Back".
    {
        auto stack = guide->navigationController()->viewControllers();
        ASSERT_GE(stack.size(), 2u);
        std::shared_ptr<ui::BarButtonItem> back = stack.front()->navigationItem().backBarButtonItem;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title.value_or("?"), "");
    }
    auto status = driver.drag(guide->carouselView.lock(), {-screenWidth() * 0.6, 0}, 6, 0.6,
                              [this](double s) { advance(s); });
    ASSERT_TRUE(status.ok()) << status.error().message;
    settle();
    EXPECT_EQ(guide->pageControl.lock()->currentPage(), 1);

    tap(GuideViewController::kLoginTitle);
    waitFor("LoginViewController");
    signInByCode(kNewNumber);
    waitFor("NAddBabyViewController");

    // A new member without a nickname: the sign-up form of the first child, which offers skipping.
    auto form = std::dynamic_pointer_cast<NAddBabyViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type, 0);
    EXPECT_EQ(form->enterType, 0);
    ASSERT_TRUE(form->skipButton());
    // Signed in: the sign-in screen is no longer beneath, so going back never shows it again.
    EXPECT_EQ(driver.navigationStack(form->navigationController()),
              (std::vector<std::string>{"NAddBabyViewController"}));
    EXPECT_TRUE(form->navigationItem().hidesBackButton.get());

    // As the member fills it: an avatar, a name, the wheel closed on today; then done.
    std::shared_ptr<ui::ViewController> picker;
    baby::setAvatarPickerFactory([&picker](std::weak_ptr<BabyAvatarPickerClient>) {
        picker = std::make_shared<ui::ViewController>();
        return picker;
    });
    std::filesystem::create_directories(fnd::Paths::documents());
    auto crop = gfx::Image::filled(gfx::Color::fromHex("FBBD00"), {240, 240})->pngData();
    ASSERT_TRUE(crop.ok());
    std::ofstream(baby::croppedAvatarPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(crop.value().data()),
               static_cast<std::streamsize>(crop.value().size()));
    ASSERT_TRUE(driver.tapById("form.avatar").ok());
    ASSERT_TRUE(picker);
    form->avatarPickerDidFinish(picker);
    settle();
    // The indicator covers the form until the upload has answered.
    ASSERT_TRUE(runUntil([&] { return !form->avatarUpload()->isUploading(); }));
    settle();
    EXPECT_EQ(server->requestsFor("Center/Baby/uploadAvatar").size(), 1u);
    tapField("addBaby.name");
    type("小苗");
    tapField("addBaby.birthday");
    form->cancleTap();
    ASSERT_TRUE(driver.tap(form->doneBtn).ok());
    ASSERT_TRUE(runUntil([&] { return showing("NProfileViewController"); }));
    settle();
    auto added = server->requestsFor("Center/Baby/addBaby");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].formValue("name"), "小苗");
    EXPECT_EQ(added[0].formValue("avatar"), "1");
    auto profile = std::dynamic_pointer_cast<NProfileViewController>(top());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->babyName, "小苗");
    EXPECT_EQ(driver.navigationStack(profile->navigationController()),
              (std::vector<std::string>{"NAddBabyViewController", "NProfileViewController"}));
    auto& session = AppSession::sharedInstance();
    ASSERT_TRUE(session.isSignedIn());
    EXPECT_FALSE(session.user()->userNick && !session.user()->userNick->empty());
    EXPECT_EQ(session.LasetPhone(), kNewNumber);
    auto member = server->memberForTesting(kNewNumber);
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->contains("UserNick"));
    EXPECT_EQ(session.user()->userId, (*member)["UserId"].get<std::int64_t>());
    // The code is spent once used.
    EXPECT_FALSE(server->sentCodeForTesting(kNewNumber));
}

TEST_F(EndToEndTest, AStoredMemberWithANicknameGoesStraightToTheFourTabs) {
    signIn(1001);
    setDeviceId("device-e2e");
    launch();
    ASSERT_TRUE(runUntil([&] { return tabBar() != nullptr; }));
    settle();
    auto tabs = tabBar();
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    EXPECT_EQ(tabs->viewControllers()[1]->tabBarItem().title, "排行榜");
    EXPECT_EQ(delegate->tabBarController, tabs);
    EXPECT_TRUE(DataBaseManager::existingInstance());
    EXPECT_TRUE(AppSession::sharedInstance().isSignedIn());

    auto start = server->requestsFor("Common/Init/start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].queryValue("deviceid"), "device-e2e");
    EXPECT_EQ(start[0].queryValue("width"), start[0].queryValue("height"));
    EXPECT_EQ(userDefaults().stringForKey(deviceIdKey), "device-e2e");
    // The installed version is the newest: no alert.
    advance(1);
    EXPECT_FALSE(driver.visibleAlert());
}

TEST_F(EndToEndTest, ANewerServerVersionIsOfferedEightTenthsOfASecondAfterTheAnswer) {
    server->selectAnswer("Common/Init/start", "newer");
    signIn(1001);
    launch();
    ASSERT_TRUE(runUntil([&] { return tabBar() != nullptr; }));
    drain();
    advance(0.7);
    EXPECT_FALSE(driver.visibleAlert());
    advance(0.1);
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "发现新版本 v9.0.0");
    EXPECT_EQ(alert->message(), "宝宝成长记录更快更稳");
    ASSERT_TRUE(driver.tapAlertAction("立即去更新").ok());
    settle();
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              std::vector<std::string>{"https://example.invalid/download"});
    EXPECT_FALSE(driver.visibleAlert());
}

// Sign-in is presented over the launch stack; the update alert must still stand over it.
TEST_F(EndToEndTest, TheUpdateAlertStandsOverTheSignInScreen) {
    server->selectAnswer("Common/Init/start", "newer");
    launchAgain();
    waitFor("LoginViewController");
    advance(0.3);
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "发现新版本 v9.0.0");
    ASSERT_TRUE(driver.tapAlertAction("稍后再说").ok());
    settle();
    EXPECT_TRUE(showing("LoginViewController"));
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(EndToEndTest, SignInByPasswordSendsWhatOnlyTheServerCanOpen) {
    launchAgain();
    waitFor("LoginViewController");
    tap("用密码登录");
    tapField("login.phone");
    type("13800000001");
    tapField("login.code");
    type("not-the-password");
    tap("登录");
    // The refusal reaches the member over the presented sign-in screen.
    auto refusal = waitForAlert();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message(), "手机号或密码错误");
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    settle();
    EXPECT_FALSE(AppSession::sharedInstance().isSignedIn());

    tapField("login.code");
    ASSERT_TRUE(driver.deleteBackward(static_cast<int>(std::string("not-the-password").size())).ok());
    type("test-pass-1");
    tap("登录");
    ASSERT_TRUE(runUntil([&] { return tabBar() != nullptr; }));
    EXPECT_EQ(AppSession::sharedInstance().user()->userId, 1001);

    auto sent = server->requestsFor("Passport/User/login");
    ASSERT_EQ(sent.size(), 2u);
    const std::string pwd = sent[1].formValue("pwd").value_or("");
    EXPECT_EQ(sent[1].body.find("test-pass-1"), std::string::npos);
    const auto plain = decryptWithTestKey(pwd);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->ends_with("|test-pass-1")) << *plain;
}

TEST_F(EndToEndTest, AStartAnswerSayingSignedOutClearsTheStoredMember) {
    signInWithStaleToken();
    launchAgain();
    waitFor("LoginViewController");
    EXPECT_FALSE(AppSession::sharedInstance().user());
    auto start = server->requestsFor("Common/Init/start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].header("Auth"), "stale-token");
    EXPECT_FALSE(tabBar());
}

// The account page of a member who just signed up, against the server's own state.
TEST_F(EndToEndTest, ANewMemberSetsAPasswordAndBindsANewNumber) {
    launchAgain();
    waitFor("LoginViewController");
    signInByCode(kNewNumber);
    waitFor("NAddBabyViewController");
    // Opened as the settings screen opens it.
    auto page = ui::Storyboard::named(kUserStoryboard).value()->instantiateViewController(kAccountInfoScene);
    ASSERT_TRUE(page.ok());
    ASSERT_TRUE(ui::Router::shared().pushViewController(page.value(), false));
    ASSERT_TRUE(runUntil([&] { return driver.findByText("未设置") != nullptr; }));
    EXPECT_TRUE(driver.findByText(kNewNumber));

    tapField("account.password");
    waitFor("PwdSetViewController");
    tapField("pwd.first");
    type("new-pass-9");
    tapField("pwd.second");
    type("new-pass-9");
    tap("完成");
    ASSERT_TRUE(
        runUntil([&] { return showing("AccountInfoViewController") && driver.findByText("已设置"); }));
    EXPECT_EQ(server->memberForTesting(kNewNumber)->value("Pwd", ""), "new-pass-9");
    EXPECT_EQ(server->requestsFor("Passport/User/setPwd").at(0).body.find("new-pass-9"), std::string::npos);
    EXPECT_EQ(server->requestsFor("Passport/Account/accountInfo").size(), 1u);

    tapField("account.mobile");
    waitFor("LoginViewController");
    EXPECT_EQ(top()->title(), "绑定新手机号码");
    tapField("login.phone");
    ASSERT_TRUE(driver.deleteBackward(11).ok());
    // A number that belongs to someone else is refused before any code is sent.
    type("13800000001");
    tap("获取验证码");
    auto taken = waitForAlert();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->message(), "该手机号码已被绑定");
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    settle();
    tapField("login.phone");
    ASSERT_TRUE(driver.deleteBackward(11).ok());
    signInByCode("13987654321", "提交");
    ASSERT_TRUE(
        runUntil([&] { return showing("AccountInfoViewController") && driver.findByText("13987654321"); }));
    EXPECT_TRUE(driver.findByText("已设置"));

    const auto moved = server->memberForTesting("13987654321");
    ASSERT_TRUE(moved);
    EXPECT_EQ((*moved)["UserId"].get<std::int64_t>(), AppSession::sharedInstance().user()->userId);
    EXPECT_FALSE(server->memberForTesting(kNewNumber));
    EXPECT_EQ(AppSession::sharedInstance().LasetPhone(), "13987654321");
    EXPECT_EQ(server->requestsFor("Passport/User/sendMobileCode").back().formValue("type"), "4");
}

// --- the ranking tab, as the signed-in mother and as a member related to no child ----------

class RankingEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        // The home tab's first-run guide was seen: the ranking is reached through the tab bar.
        userDefaults().setString("homeVieShowGuidView", "1");
        // The fixture server stands in for the mobile web site as well.
        settings.webSiteURL = server->baseURL();
        Settings::install(settings);
    }
    void TearDown() override {
        // The image loader's kept-alive connections would hold the server's stop.
        ui::WebImageManager::resetSharedForTesting();
        EndToEndTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> rankingNav() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabBar()->viewControllers().at(1));
    }
    std::shared_ptr<HappinessRankingViewController> ranking() const {
        return std::dynamic_pointer_cast<HappinessRankingViewController>(
            rankingNav()->viewControllers().front());
    }
    std::size_t loads(const char* route) const { return server->requestsFor(route).size(); }
    void waitForLoads(const char* route, std::size_t count) {
        ASSERT_TRUE(runUntil([&] { return loads(route) >= count; }));
        ASSERT_TRUE(runUntil(
            [&] { return ranking()->placeholderStates()->lastState() != ui::PlaceholderState::Loading; }));
        settle();
    }
    void tapId(const std::string& id) {
        auto status = driver.tapById(id);
        ASSERT_TRUE(status.ok()) << "tap " << id << ": " << status.error().message;
        settle();
    }
    void signInAs(const std::string& number) {
        launchAgain();
        waitFor("LoginViewController");
        signInByCode(number);
        ASSERT_TRUE(runUntil([&] { return tabBar() != nullptr; }));
        settle();
    }
};

constexpr const char* kRankingRoute = "Center/Happiness/happinessList";

TEST_F(RankingEndToEndTest, TheMotherFollowsHerChildrensPlacesThroughPeriodsPagesAndPushes) {
    signInAs("13800000001");
    EXPECT_EQ(loads(kRankingRoute), 0u);
    tapId("tab.1");
    waitForLoads(kRankingRoute, 1);
    auto screen = ranking();
    ASSERT_TRUE(screen->topItemView());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 2);  // her two children
    EXPECT_GT(screen->tableView()->numberOfRows(1), 3);
    // The first ranking with the tab in front brings the guide, once.
    ASSERT_TRUE(window->viewWithTag(guideViewTag));
    tapId("guide.close");
    EXPECT_FALSE(window->viewWithTag(guideViewTag));

    tapId("ranking.title");
    tapId("ranking.period.1");
    waitForLoads(kRankingRoute, 2);
    EXPECT_EQ(server->requestsFor(kRankingRoute).back().queryValue("type"), "2");
    EXPECT_EQ(screen->topBtn()->titleForState(ui::ControlState::Normal), "每周");

    // A row, then the header, open a child's page; coming back reloads. The first child's page
    // shows its first-use guide once its records have come, and the first back closes it.
    ASSERT_TRUE(driver.tap(screen->tableView()->cellForRow({0, 0})).ok());
    settle();
    EXPECT_EQ(rankingNav()->topViewController()->className(), "BabyHomeViewController");
    ASSERT_TRUE(until([&] { return window->viewWithTag(guideViewTag) != nullptr; }));
    ASSERT_TRUE(driver.goBack().ok());
    settle();
    EXPECT_FALSE(window->viewWithTag(guideViewTag));
    EXPECT_EQ(rankingNav()->topViewController()->className(), "BabyHomeViewController");
    ASSERT_TRUE(driver.goBack().ok());
    waitForLoads(kRankingRoute, 3);
    tapId("ranking.header");
    EXPECT_EQ(rankingNav()->topViewController()->className(), "BabyHomeViewController");
    ASSERT_TRUE(driver.goBack().ok());
    waitForLoads(kRankingRoute, 4);

    // The help page, from the mobile web site.
    tapId("ranking.help");
    auto help = std::dynamic_pointer_cast<ui::WebViewController>(rankingNav()->topViewController());
    ASSERT_TRUE(help);
    ASSERT_TRUE(runUntil([&] { return !help->webView()->isLoading() && !help->webView()->html().empty(); }));
    EXPECT_EQ(help->webView()->title(), "成长值");
    EXPECT_EQ(help->title(), "成长值");
    ASSERT_TRUE(driver.goBack().ok());
    waitForLoads(kRankingRoute, 5);
    // Re-tapping the tab reloads.
    tapId("tab.1");
    waitForLoads(kRankingRoute, 6);

    // A push about a week's ranking at a date the server has none for: its message alone.
    ui::Application::shared().enterBackground();
    ui::Application::shared().openRemoteNotification({{"Type", "7"}, {"Data", "2|2026-02-01"}});
    ASSERT_TRUE(runUntil([&] { return showing("HappinessRankingRealTimeViewController"); }));
    auto dated = std::dynamic_pointer_cast<HappinessRankingRealTimeViewController>(top());
    ASSERT_TRUE(
        runUntil([&] { return dated->placeholderStates()->lastState() == ui::PlaceholderState::Error; }));
    settle();
    EXPECT_EQ(dated->title(), "每周排行榜");
    auto place = std::dynamic_pointer_cast<PlaceholderView>(dated->placeholderStates()->errorView());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->tipTitleLabel()->text(), "这一天还没有排行榜");
    EXPECT_TRUE(place->tipImageView()->isHidden());

    // The next launch shows no guide.
    tabBar()->setSelectedIndex(0);
    launch();
    ASSERT_TRUE(runUntil([&] { return tabBar() != nullptr; }));
    settle();
    tapId("tab.1");
    waitForLoads(kRankingRoute, 7);
    EXPECT_FALSE(window->viewWithTag(guideViewTag));
}

TEST_F(RankingEndToEndTest, AMemberRelatedToNoChildIsOfferedToAddOneOrInviteRelatives) {
    signInAs("13800000007");
    tapId("tab.1");
    waitForLoads(kRankingRoute, 1);
    auto screen = ranking();
    EXPECT_FALSE(screen->topItemView());
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    tapId("guide.close");  // an empty ranking brings the guide too
    tapId("ranking.empty.addBaby");
    auto form = std::dynamic_pointer_cast<NAddBabyViewController>(rankingNav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type, 1);
    ASSERT_TRUE(driver.goBack().ok());
    settle();
    tapId("ranking.empty.invite");
    EXPECT_EQ(rankingNav()->topViewController()->className(), "InvitationFamilyViewController");
    EXPECT_EQ(loads(kRankingRoute), 1u);  // coming back to an empty ranking does not reload
}

}  // namespace
