// The ranking tab and the dated ranking as a member uses them: inside the tab bar
// of the application delegate, over a fixture server with ranking answers, driven
// by taps on the virtual clock.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"
#include "ViewControllers/Ranking/HappinessRankingViewController.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "foundation/UserDefaults.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "webimage/WebImageManager.h"
#include "webview/WebViewController.h"

namespace {

// The fixture server also files its answers and the received requests under these two routes, so
// they must match what the models ask for.
constexpr const char* kTabRoute = "Center/Happiness/happinessList";
constexpr const char* kDatedRoute = "Center/Happiness/historyHappinessList";

class RankingScreenTest : public ServerAppTest {
protected:
    // The order counts. The base brings up the server and settings used below, and the nibs,
    // routes and delegate are in place before a test builds its first screen.
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        // The help page comes from the fixture server, standing in for the mobile web site.
        settings.webSiteURL = server->baseURL();
        // The changed settings take effect only once they are installed again, so this comes
        // before any screen can read the address.
        Settings::install(settings);
        server->setRawAnswer("/help/happiness.html", {200,
                                                      "text/html; charset=utf-8",
                                                      "<html><title>成长值</title><body>幸福值</body></html>",
                                                      {{"Connection", "close"}}});
        registerListFrameworkNibs();
        registerRankingNibs();
        // The router outlives a single test, so routes and records of the last one are dropped
        // before registering again.
        ui::Router::shared().resetForTesting();
        URLNavigationMap::registerRoutes();
        delegate = installAppDelegate();
        signIn();
    }
    // Takes things down in the opposite order, with the base and its server last.
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        // The image loader's kept-alive connections would hold the server's stop.
        ui::WebImageManager::resetSharedForTesting();
        ServerAppTest::TearDown();
    }

    // The tab bar as the "main" route installs it; the ranking tab not yet opened.
    void showTabs() {
        // Makes a completely new tab bar. A test may call this twice to act out a second launch
        // with the same user defaults.
        tabs = TabBarViewController::makeWithTabs();
        window->setRootViewController(tabs);
        tabs->loadViewIfNeeded();
        drain();
    }
    // Index 1 is the ranking tab, the one tapped as "tab.1".
    std::shared_ptr<ui::NavigationController> rankingNav() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(1));
    }
    // Takes the bottom of the stack and not its top, so it still finds the ranking while another
    // page lies over it.
    std::shared_ptr<HappinessRankingViewController> ranking() const {
        return std::dynamic_pointer_cast<HappinessRankingViewController>(
            rankingNav()->viewControllers().front());
    }
    // Taps the ranking tab and waits for the load it starts.
    void openTab() {
        // Tapping the tab that is already in front counts as well and reloads. A failed ASSERT
        // leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(harness::succeeded(driver.tapById("tab.1")));
        waitForLoad(*ranking());
    }
    // Any state but Loading ends the wait, an error or an empty list too, so callers have to check
    // what came. If no load is running it returns at once.
    void waitForLoad(BaseTableViewController& screen) {
        ASSERT_TRUE(runUntil(
            [&] { return screen.placeholderStates()->lastState() != ui::PlaceholderState::Loading; }));
        drain();
    }
    // Lists the period of every request in the order received, with "?" for one that sent none, so
    // a missing parameter can't go unnoticed.
    std::vector<std::string> sentTypes(const std::string& route) const {
        std::vector<std::string> types;
        for (const auto& r : server->requestsFor(route)) types.push_back(r.queryValue("type").value_or("?"));
        return types;
    }
    // The class names from the root upwards; one entry means nothing lies over the ranking.
    std::vector<std::string> stack() const { return driver.navigationStack(rankingNav()); }
    std::string title() const {
        return ranking()->topBtn()->titleForState(ui::ControlState::Normal).value_or("");
    }
    // The guide is looked for in the window and not in the screen, since it lies over the tab bar
    // as well.
    bool guideShowing() const { return window->viewWithTag(guideViewTag) != nullptr; }
    std::size_t rows(BaseTableViewController& screen, std::int64_t section) {
        return static_cast<std::size_t>(screen.tableView()->numberOfRows(section));
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<TabBarViewController> tabs;
    // Takes the window when the fixture is constructed, before SetUp() runs. Root controllers are
    // swapped inside that window, so the driver remains valid.
    harness::UiDriver driver{window};
};

// Follows one answer all the way from the request to the drawn rows, with the default period.
TEST_F(RankingScreenTest, TheTabShowsOwnChildrenThenTheRankingUnderTheLeadersCover) {
    showTabs();
    EXPECT_TRUE(server->requestsFor(kTabRoute).empty());  // nothing loads before the tab opens
    openTab();
    auto screen = ranking();
    // Exactly one request, for type "1": the tab's first appearance and its first load together
    // must not send two.
    EXPECT_EQ(sentTypes(kTabRoute), (std::vector<std::string>{"1"}));
    EXPECT_EQ(title(), "每日");
    ASSERT_EQ(screen->tableView()->numberOfSections(), 2);
    EXPECT_EQ(rows(*screen, 0), 2u);
    EXPECT_EQ(rows(*screen, 1), 5u);
    ASSERT_TRUE(screen->topItemView());
    EXPECT_EQ(screen->topItemView()->nameLabel()->text(), "乐乐占领了封面");
    EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->topItemView());
    EXPECT_TRUE(screen->tableView()->isScrollEnabled());
    // The bar above takes 64 points and the tab bar 49, so a screen of 667 would leave 554 for the
    // table.
    EXPECT_EQ(screen->tableView()->frame().size.height, screenHeight() - 64 - 49);
    // Rows drawn as the cells of their class.
    auto first = std::dynamic_pointer_cast<HappinessRankingCell>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rankLabel()->text(), "第12名");
    // The second own child is the last before the ranking and carries the band, which raises its
    // row to 78.
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).size.height, 78);
}

TEST_F(RankingScreenTest, TheGuideShowsOnceWithTheTabInFrontAcrossLoadsAndLaunches) {
    showTabs();
    // A load that ends while another tab is in front shows no guide.
    rankingNav()->loadViewIfNeeded();
    ranking()->loadViewIfNeeded();
    waitForLoad(*ranking());
    EXPECT_FALSE(guideShowing());
    // The key is written when the guide is really shown. Writing it after any load would lose the
    // guide for good in this case.
    EXPECT_FALSE(userDefaults().contains(kHappinessGuideShownKey));
    openTab();  // the appearance reloads; that load finds the tab in front
    ASSERT_TRUE(guideShowing());
    EXPECT_EQ(userDefaults().stringForKey(kHappinessGuideShownKey), "1");
    // The guide is a view with the picture as its first child, so the name is read from there.
    auto guide = window->viewWithTag(guideViewTag);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::ImageView>(guide->subviews().front())->imageName(),
              "happniessGuideView_6.png");  // the test settings' device is an iPhone 6
    ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
    EXPECT_FALSE(guideShowing());
    openTab();  // a re-tap reloads
    // One request from the hidden load, one from opening the tab and one from the second tap.
    EXPECT_EQ(server->requestsFor(kTabRoute).size(), 3u);
    EXPECT_FALSE(guideShowing());
    // A new tab bar, as after the next launch, shows none either.
    showTabs();
    openTab();
    EXPECT_FALSE(guideShowing());
}

// The back (the window's Escape, a back gesture) closes the guide over the tab, and the tab stays
// in front taking taps.
TEST_F(RankingScreenTest, TheBackClosesTheGuideAndTheTabStays) {
    showTabs();
    openTab();
    ASSERT_TRUE(guideShowing());
    // The guide has to use up this back by itself.
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    drain();
    EXPECT_FALSE(guideShowing());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // Nothing was pushed or popped, so only the guide reacted.
    EXPECT_EQ(stack(), std::vector<std::string>{"HappinessRankingViewController"});
    // A cover left behind in the window would swallow this tap.
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.title")));
    advance(1);
    EXPECT_TRUE(driver.findById("ranking.period.1")) << "the period list opened";
}

TEST_F(RankingScreenTest, ChoosingAPeriodRetitlesReloadsAndClosesTheList) {
    // Marks the guide as seen. Otherwise it would lie over the tab after the first load and take
    // the taps meant for the title and the list.
    userDefaults().setString(kHappinessGuideShownKey, "1");
    showTabs();
    openTab();
    auto screen = ranking();
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.title")));
    // The flag, the height and the mask are read before the clock moves, so they have their final
    // values as soon as the title is tapped.
    EXPECT_TRUE(screen->topListTableViewIsShow());
    EXPECT_EQ(screen->topListTableView()->frame().size.height, 200);
    EXPECT_EQ(screen->maskView()->alpha(), 0.5);
    // Lets the opening finish, so that the drag meets a list at rest.
    advance(0.35);
    // Pulling the open list down does not move it below its top.
    ASSERT_TRUE(harness::succeeded(driver.drag(driver.findById("ranking.period.1"), {0, 80})));
    EXPECT_EQ(screen->topListTableView()->contentOffset().y, 0);
    EXPECT_TRUE(screen->topListTableViewIsShow()) << screen->topListTableView()->frame().size.height;
    // Rows count from 0 and types from "1", so period row 2 sends type "3", titled 每月.
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.period.2")));
    waitForLoad(*screen);
    EXPECT_EQ(sentTypes(kTabRoute), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(title(), "每月");
    EXPECT_FALSE(screen->topListTableViewIsShow());
    EXPECT_EQ(screen->maskView()->alpha(), 0);
    // The closing has to finish too before the title is tapped again.
    advance(0.4);
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.title")));
    advance(0.4);
    // Recognises the chosen row by the grey that configCell() gives it. A row without a visible
    // cell counts as not highlighted.
    auto highlighted = [&](int row) {
        auto cell = screen->topListTableView()->cellForRow({0, row});
        return cell && cell->contentView()->backgroundColor() == ui::Color::fromHex("ececec", 0.95);
    };
    EXPECT_TRUE(highlighted(2));
    EXPECT_FALSE(highlighted(0));
    // The period already chosen closes the list and sends nothing; so does the mask.
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.period.2")));
    EXPECT_FALSE(screen->topListTableViewIsShow());
    advance(0.4);
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.title")));
    advance(0.4);
    // This point lies outside the open list, so the tap lands on the mask.
    ASSERT_TRUE(harness::succeeded(driver.tapAt({screenWidth() / 2, 400})));
    EXPECT_FALSE(screen->topListTableViewIsShow());
    drain();
    // Still only the two loads from before, even after all pending work has run.
    EXPECT_EQ(sentTypes(kTabRoute), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(title(), "每月");
}

TEST_F(RankingScreenTest, RowsAndTheHeaderOpenAChildsPageAndComingBackReloads) {
    userDefaults().setString(kHappinessGuideShownKey, "1");
    // The child's page shows no first-use guide, which a back would close first.
    userDefaults().setString(BabyHomeViewController::kGuideShownKey, "1");
    showTabs();
    openTab();
    auto screen = ranking();
    // Section 1 holds the ranked children, and its first row is the child with id 601.
    ASSERT_TRUE(harness::succeeded(driver.tap(screen->tableView()->cellForRow({1, 0}))));
    advance(0.4);
    EXPECT_EQ(stack(),
              (std::vector<std::string>{"HappinessRankingViewController", "BabyHomeViewController"}));
    auto page = std::dynamic_pointer_cast<BabyHomeViewController>(rankingNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->babyId(), "601");
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    // Coming back is an appearance of its own and starts a load, which must end before the rows
    // are used again.
    waitForLoad(*screen);
    EXPECT_EQ(server->requestsFor(kTabRoute).size(), 2u);
    // A child whose id is no whole number opens nothing.
    ASSERT_TRUE(harness::succeeded(driver.drag(screen->tableView(), {0, -400})));
    ASSERT_TRUE(harness::succeeded(driver.tap(screen->tableView()->cellForRow({1, 4}))));
    advance(0.4);
    // Only the ranking itself is on the stack, so the tap pushed nothing.
    EXPECT_EQ(stack().size(), 1u);
    // Brings the header back into view for the next tap.
    ASSERT_TRUE(harness::succeeded(driver.drag(screen->tableView(), {0, 400})));
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.header")));
    advance(0.4);
    // The header leads to the same kind of page as a row.
    EXPECT_EQ(stack().back(), "BabyHomeViewController");
}

TEST_F(RankingScreenTest, TheHelpPageOpensOnceWithAndWithoutTheListOpen) {
    userDefaults().setString(kHappinessGuideShownKey, "1");
    showTabs();
    openTab();
    auto screen = ranking();
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.help")));
    // With the list closed the page is pushed at once, so the clock need not move.
    drain();
    auto page = std::dynamic_pointer_cast<ui::WebViewController>(rankingNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server->baseURL() + "/help/happiness.html");
    EXPECT_EQ(page->title(), "成长值");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    // Waits until the page has really arrived, so that going back doesn't break off a running
    // load.
    ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading() && !page->webView()->html().empty(); }));
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    waitForLoad(*screen);

    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.title")));
    advance(0.4);
    // With the list open, help closes it first and pushes the page only after a wait.
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.help")));
    EXPECT_FALSE(screen->topListTableViewIsShow());
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.help")));  // within the wait: nothing more
    // At 0.3 seconds the page is not there yet. The next step brings the clock to 0.5, by which
    // time it is.
    advance(0.3);
    EXPECT_EQ(stack().size(), 1u);
    advance(0.2);
    EXPECT_EQ(stack(), (std::vector<std::string>{"HappinessRankingViewController", "WebViewController"}));
    // Leaves time for a second page, in case the second tap had queued one of its own.
    advance(1);
    EXPECT_EQ(stack().size(), 2u);
    // The lock that ignored the second tap is released again; if it stayed closed, help would work
    // only once.
    EXPECT_TRUE(screen->canPushToRulePage());
}

// Walks one screen from an empty answer to children and back, so the header, the scrolling and the
// reloading have to switch both ways.
TEST_F(RankingScreenTest, AChildlessMemberIsOfferedToAddAChildOrInviteRelatives) {
    // Chosen before the tab opens, so the very first load already comes back empty.
    server->selectAnswer(kTabRoute, "empty");
    userDefaults().setString(kHappinessGuideShownKey, "1");
    showTabs();
    openTab();
    auto screen = ranking();
    EXPECT_FALSE(screen->topItemView());
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
    // The empty row is made to fill the screen, so there is nothing to scroll to.
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    ASSERT_EQ(screen->tableView()->numberOfSections(), 1);
    EXPECT_EQ(rows(*screen, 0), 1u);
    EXPECT_EQ(screen->tableView()->rectForRow({0, 0}).size.height, screenHeight() - 64);
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.empty.addBaby")));
    advance(0.4);
    auto form = std::dynamic_pointer_cast<NAddBabyViewController>(rankingNav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type, 1);
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    drain();
    // After an empty answer an appearance sends nothing. Tapping the tab still does, which is how
    // the children arrive below.
    EXPECT_EQ(server->requestsFor(kTabRoute).size(), 1u);  // no reload after an empty answer
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.empty.invite")));
    advance(0.4);
    EXPECT_EQ(stack().back(), "InvitationFamilyViewController");
    EXPECT_TRUE(rankingNav()->topViewController()->hidesBottomBarWhenPushed);
    // Children after the empty answer bring a new header; an empty answer after them removes it.
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    server->selectAnswer(kTabRoute, "ownOnly");
    // The tap comes on the tab already in front, the one way to reload that an empty answer leaves
    // open here.
    ASSERT_TRUE(harness::succeeded(driver.tapById("tab.1")));
    waitForLoad(*screen);
    ASSERT_TRUE(screen->topItemView());
    EXPECT_EQ(rows(*screen, 0), 1u);
    // The ranking's section is there with no rows, so the sections keep their meaning for own
    // children alone.
    EXPECT_EQ(rows(*screen, 1), 0u);
    EXPECT_TRUE(screen->tableView()->isScrollEnabled());
    server->selectAnswer(kTabRoute, "empty");
    ASSERT_TRUE(harness::succeeded(driver.tapById("tab.1")));
    waitForLoad(*screen);
    // The header belongs to the leader of the last answer and must go when there is none.
    EXPECT_FALSE(screen->topItemView());
}

TEST_F(RankingScreenTest, APreselectedPeriodIsTakenOnceAndABadOneIsDropped) {
    userDefaults().setString(kHappinessGuideShownKey, "1");
    // Stored before the tab bar is made, so the first request already uses it and no load for the
    // default period precedes it.
    userDefaults().setString(kHappinessTypeKey, "3");
    showTabs();
    openTab();
    EXPECT_EQ(sentTypes(kTabRoute), (std::vector<std::string>{"3"}));
    EXPECT_EQ(title(), "每月");
    // Removed once it is taken; a later appearance would otherwise go back to it after the member
    // chose another period.
    EXPECT_FALSE(userDefaults().contains(kHappinessTypeKey));
    // Stored while the screen exists: the next appearance retitles and reloads.
    ASSERT_TRUE(harness::succeeded(driver.tapById("tab.0")));
    userDefaults().setString(kHappinessTypeKey, "2");
    openTab();
    EXPECT_EQ(title(), "每周");
    EXPECT_EQ(sentTypes(kTabRoute).back(), "2");
    // Anything but "1" to "4" is removed and the period kept.
    for (const json::Value& bad :
         {json::Value("5"), json::Value("0"), json::Value("2x"), json::Value(true)}) {
        ASSERT_TRUE(harness::succeeded(driver.tapById("tab.0")));
        // Stored as an object and not as a string, because one of the values is a boolean.
        userDefaults().setObject(kHappinessTypeKey, bad);
        openTab();
        // A bad value is dropped as well, so it isn't looked at again at each appearance.
        EXPECT_FALSE(userDefaults().contains(kHappinessTypeKey));
        EXPECT_EQ(title(), "每周");
        // The load still takes place, with the period chosen before.
        EXPECT_EQ(sentTypes(kTabRoute).back(), "2");
    }
}

// --- the dated ranking ------------------------------------------------------------------

class DatedRankingTest : public RankingScreenTest {
protected:
    void SetUp() override {
        RankingScreenTest::SetUp();
        // Set before the tabs are made, so no guide can cover what these tests tap.
        userDefaults().setString(kHappinessGuideShownKey, "1");
        showTabs();
        // A notification the member opened arrives while the application is inactive.
        ASSERT_EQ(ui::Application::shared().state(), ui::ApplicationState::Inactive);
    }
    // A push lands on the stack of the first tab, not on that of the ranking. The result is null
    // when another screen is on top, which the refusal test relies on.
    std::shared_ptr<HappinessRankingRealTimeViewController> dated() const {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
        return std::dynamic_pointer_cast<HappinessRankingRealTimeViewController>(nav->topViewController());
    }
    void deliver(const json::Value& payload) {
        // Calls the delegate directly, as the system would, and then lets the transition of the
        // new screen finish.
        delegate->didReceiveRemoteNotification(ui::Application::shared(), payload);
        advance(0.4);
    }
};

TEST_F(DatedRankingTest, APushOpensTheRankingOfItsPeriodAndDate) {
    // The data holds the period before the bar and the date after it: "2|2026-01-05" is the weekly
    // ranking of that day.
    deliver({{"Type", "7"}, {"Data", "2|2026-01-05"}});
    auto screen = dated();
    ASSERT_TRUE(screen);
    waitForLoad(*screen);
    EXPECT_EQ(screen->title(), "每周排行榜");
    const auto sent = server->requestsFor(kDatedRoute);
    // The push and the screen's first appearance together make one request, not two.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("type"), "2");
    EXPECT_EQ(sent[0].queryValue("date"), "2026-01-05");
    ASSERT_TRUE(screen->topItemView());
    // Only the 64 of the bar is taken off, as this screen has no tab bar below it.
    EXPECT_EQ(screen->tableView()->frame().size.height, screenHeight() - 64);
    EXPECT_EQ(rows(*screen, 1), 5u);
    // Its help page comes at once; coming back reloads with the same period and date.
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.help")));
    // No wait on the clock is needed, because there is no period list to close first.
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::WebViewController>(
        screen->navigationController()->topViewController()));
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    waitForLoad(*screen);
    const auto again = server->requestsFor(kDatedRoute);
    // The reload repeats the date it was opened with instead of moving to the current day.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].queryValue("date"), "2026-01-05");
}

TEST_F(DatedRankingTest, ADateWithoutARankingShowsTheServersMessageAlone) {
    server->selectAnswer(kDatedRoute, "noRanking");
    // Here Type is the number 7, while the other pushes send the text "7". Both are accepted.
    deliver({{"Type", 7}, {"Data", "4|2025-12-31"}});
    auto screen = dated();
    ASSERT_TRUE(screen);
    waitForLoad(*screen);
    EXPECT_EQ(screen->title(), "总排行榜");
    auto place = std::dynamic_pointer_cast<PlaceholderView>(screen->placeholderStates()->errorView());
    ASSERT_TRUE(place);
    // The server's refusal counts as an error state, not as an empty list, and only the text of
    // its view differs.
    EXPECT_EQ(screen->placeholderStates()->lastState(), ui::PlaceholderState::Error);
    EXPECT_EQ(place->tipTitleLabel()->text(), "这一天还没有排行榜");
    EXPECT_TRUE(place->tipImageView()->isHidden());
    EXPECT_TRUE(place->tipDescLabel()->isHidden());
    // The driver refuses the tap because the view is closed to touches, so the member can't ask
    // again for a ranking that doesn't exist.
    EXPECT_FALSE(driver.tap(place).ok());  // it takes no touches
    drain();
    // Nothing retried by itself either.
    EXPECT_EQ(server->requestsFor(kDatedRoute).size(), 1u);
}

TEST_F(DatedRankingTest, AnyOtherFailureGetsTheListsOwnErrorLook) {
    // Fails the request itself with status 500, so there is no message of the server to show.
    server->scriptFailure(kDatedRoute, {fixture::FailureKind::Status, 500});
    deliver({{"Type", "7"}, {"Data", "1|2026-01-05"}});
    auto screen = dated();
    ASSERT_TRUE(screen);
    waitForLoad(*screen);
    auto place = std::dynamic_pointer_cast<PlaceholderView>(screen->placeholderStates()->errorView());
    ASSERT_TRUE(place);
    // The picture is visible again and touches are taken, the opposite of the case with the
    // server's message.
    EXPECT_FALSE(place->tipImageView()->isHidden());
    EXPECT_TRUE(place->isUserInteractionEnabled());
}

TEST_F(DatedRankingTest, APushWithoutAPeriodOrDateOpensNothing) {
    // Periods 5 and 0 lie outside the range, "2|" and "2" lack the date, and "x" is no number.
    for (const char* data : {"5|2026-01-05", "0|2026-01-05", "2|", "2", "x|2026-01-05"}) {
        deliver({{"Type", "7"}, {"Data", data}});
        // The message names the data, since all five cases share one loop.
        EXPECT_FALSE(dated()) << data;
    }
    // Checked once after the loop: none of the refused pushes may have sent anything.
    EXPECT_TRUE(server->requestsFor(kDatedRoute).empty());
    // make() counts periods from 0, unlike a push. So 4 is refused here although a push may carry
    // "4", and 0 is refused below only for its missing date.
    EXPECT_FALSE(HappinessRankingRealTimeViewController::make(4, "2026-01-05"));
    EXPECT_FALSE(HappinessRankingRealTimeViewController::make(0, ""));
}

TEST_F(DatedRankingTest, AnEmptyAnswerOffersTheTabsButtonsAndAppearancesThenLoadNothing) {
    server->selectAnswer(kDatedRoute, "empty");
    // Builds the screen without a push, to show that an empty ranking behaves the same however it
    // was opened.
    auto screen = HappinessRankingRealTimeViewController::make(0, "2026-01-05");
    ASSERT_TRUE(screen);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
    // Pushed without animation, so it appears at once, while its first load is still running.
    nav->pushViewController(screen, false);
    waitForLoad(*screen);
    EXPECT_EQ(server->requestsFor(kDatedRoute).size(), 1u);  // the appearance before the answer sent nothing
    EXPECT_FALSE(screen->topItemView());
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    ASSERT_TRUE(harness::succeeded(driver.tapById("ranking.empty.invite")));
    advance(0.4);
    EXPECT_EQ(driver.navigationStack(nav).back(), "InvitationFamilyViewController");
    // Going back makes the screen appear once more, this time with an empty answer behind it.
    ASSERT_TRUE(harness::succeeded(driver.goBack()));
    advance(0.4);
    drain();
    // Still the one request from the start, as on the tab after an empty answer.
    EXPECT_EQ(server->requestsFor(kDatedRoute).size(), 1u);
}

}  // namespace
