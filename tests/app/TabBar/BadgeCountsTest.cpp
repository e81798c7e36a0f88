// The tab badges drawn from the server's counts.
#include <gtest/gtest.h>

#include "TabBarTestSupport.h"
#include "ViewControllers/Discovery/DiscoveryCell.h"
#include "ViewControllers/Discovery/DiscoveryRegistration.h"
#include "ViewControllers/Discovery/DiscoveryViewController.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/User/UserViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewBadge.h"

namespace {

// Feeds answers to the delegate and reads the marks on the discover tab (index 2) and the my tab
// (index 3). It also counts the notifications the delegate posts, since screens rely on those as
// well as on the badges.
class BadgeCountsTest : public TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        auto& center = fnd::NotificationCenter::defaultCenter();
        // The bag holds both registrations, whose handlers write to this fixture's counters.
        observers.add(center.addObserver(AppDelegate::kDiscoverNoticeNotification,
                                         [this](const fnd::Notification&) { ++discoverPosts; }));
        observers.add(center.addObserver(AppDelegate::kUserBadgeNotification,
                                         [this](const fnd::Notification&) { ++userPosts; }));
    }

    std::shared_ptr<HomeViewController> home() const {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
        return std::dynamic_pointer_cast<HomeViewController>(nav->viewControllers().at(0));
    }

    // Builds an answer in the server's shape. A null feed leaves the "Feed" key out entirely,
    // while null friends stay in the answer as a null "NewFriend" group, so the two absent forms
    // are both covered.
    static json::Value counts(json::Value feed, json::Value discover = json::Value::array(),
                              json::Value friends = {{"Num", "0"}}) {
        json::Value result = {{"Discover", {{"List", std::move(discover)}}},
                              {"NewFriend", std::move(friends)}};
        if (!feed.is_null()) result["Feed"] = std::move(feed);
        return result;
    }

    fnd::ObserverBag observers;
    int discoverPosts = 0;
    int userPosts = 0;
};

using Mark = TabMark;

TEST_F(BadgeCountsTest, DiscoverItemShowsTheFeedCountOrARedDotForNewMarks) {
    struct Case {
        const char* name;
        json::Value feed;
        json::Value discover;
        Mark expected;
    };
    const json::Value none = json::Value::array();
    // A count above zero wins over a dot: "7" with IsNew "1" shows only "7". Up to 99 the text is
    // kept as received, even "007", and from 100 it becomes "99+". A zero, negative, unreadable or
    // absent count leaves the dot to decide, which shows if the feed or a single module has an
    // IsNew above zero. Numbers are accepted both as text and as JSON numbers.
    const Case cases[] = {
        {"count 0, feed new", {{"Num", "0"}, {"IsNew", "1"}}, none, {std::nullopt, true}},
        {"count 0, a module new",
         {{"Num", "0"}, {"IsNew", "0"}},
         {{{"IsNew", 0}}, {{"IsNew", 2}}},
         {std::nullopt, true}},
        {"count 0, nothing new", {{"Num", "0"}, {"IsNew", "0"}}, {{{"IsNew", "0"}}}, {std::nullopt, false}},
        {"count 7", {{"Num", "7"}, {"IsNew", "1"}}, none, {"7", false}},
        {"count as a number", {{"Num", 7}, {"IsNew", 0}}, none, {"7", false}},
        {"count kept as received", {{"Num", "007"}}, none, {"007", false}},
        {"count 99", {{"Num", "99"}}, none, {"99", false}},
        {"count 100", {{"Num", "100"}}, none, {"99+", false}},
        {"count 250", {{"Num", 250}}, {{{"IsNew", 1}}}, {"99+", false}},
        {"count not a number, new", {{"Num", "abc"}, {"IsNew", "1"}}, none, {std::nullopt, true}},
        {"count not a number", {{"Num", "abc"}, {"IsNew", "x"}}, none, {std::nullopt, false}},
        {"count missing, module new", {{"IsNew", "0"}}, {{{"IsNew", "1"}}}, {std::nullopt, true}},
        {"negative count", {{"Num", "-3"}}, none, {std::nullopt, false}},
        // A missing feed group still counts as a stored notice: the modules decide.
        {"feed missing, module new", nullptr, {{{"Title", "a"}}, {{"IsNew", "3"}}}, {std::nullopt, true}},
        {"feed missing", nullptr, {{{"IsNew", "0"}}}, {std::nullopt, false}},
        {"modules not a list", {{"Num", "0"}, {"IsNew", "0"}}, {{"IsNew", 1}}, {std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through the cases, so each one compares with its own starting value:
        // one answer posts exactly once, even when no mark results.
        const int before = discoverPosts;
        delegate->applyAllNumResult(counts(c.feed, c.discover));
        EXPECT_EQ(mark(2), c.expected);
        EXPECT_EQ(discoverPosts, before + 1);
        if (c.expected.dot) {
            // The shared dot: 10 x 10, radius 5, at ceil(0.65 x 375) - 3 and ceil(4.9) + 3.
            auto dot = tabs->tabBar()->viewWithTag(ui::TabBar::kDotTagBase + 2);
            // 0.65 x 375 is 243.75, rounded up to 244, less 3 gives 241; 4.9 rounds up to 5, plus
            // 3 gives 8.
            EXPECT_EQ(dot->frame(), (gfx::Rect{241, 8, 10, 10}));
            EXPECT_EQ(dot->layer().cornerRadius, 5);
        }
        // Holds for the cases without a feed group too. That is what lets a later refresh draw the
        // modules' dot.
        EXPECT_TRUE(delegate->feedNoitceData.has_value());
    }
}

TEST_F(BadgeCountsTest, MyItemShowsTheNewRelativeCount) {
    struct Case {
        const char* name;
        json::Value friends;
        std::optional<std::string> expected;
        std::string stored;
    };
    const Case cases[] = {
        {"3", {{"Num", "3"}}, "3", "3"},
        {"a number", {{"Num", 3}}, "3", "3"},
        {"99", {{"Num", "99"}}, "99", "99"},
        {"120", {{"Num", "120"}}, "99+", "120"},
        {"0", {{"Num", "0"}}, std::nullopt, "0"},
        {"missing", json::Value::object(), std::nullopt, ""},
        {"group missing", nullptr, std::nullopt, ""},
        {"x", {{"Num", "x"}}, std::nullopt, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A dot put up by anyone else goes too.
        tabs->tabBar()->setDotVisible(3, true);
        const int before = userPosts;
        delegate->applyAllNumResult(counts({{"Num", "0"}}, json::Value::array(), c.friends));
        // The comparison includes the dot, so the one put up above must be gone whether or not a
        // count replaces it.
        EXPECT_EQ(mark(3), (Mark{c.expected, false}));
        // The stored text is the received count and not the badge: "120" is stored while "99+" is
        // shown, and an absent count is stored as empty text.
        EXPECT_EQ(delegate->intiveRelationBadgeNum, c.stored);
        EXPECT_EQ(userPosts, before + 1);
    }
}

TEST_F(BadgeCountsTest, RefreshesBeforeTheFirstAnswer) {
    // Both items start with a "5" so that the two refreshes can be told apart: the discover one
    // returns without touching its badge, while the my one draws its stored "0" and so clears it.
    tabs->setBadgeValue(2, "5");
    tabs->setBadgeValue(3, "5");
    // No feed notice stored yet: the discover item keeps what it shows and nobody hears of it.
    delegate->refreshDiscoverTabbarItemNotice();
    EXPECT_EQ(mark(2), (Mark{"5", false}));
    EXPECT_EQ(discoverPosts, 0);
    // The new-relative count starts at "0".
    delegate->refreshUserTabbarItemNotice();
    EXPECT_EQ(mark(3), (Mark{std::nullopt, false}));
    EXPECT_EQ(userPosts, 1);
    EXPECT_FALSE(delegate->discoverHasBadgeNews());
}

TEST_F(BadgeCountsTest, ASecondAnswerReplacesAllThreeGroups) {
    delegate->applyAllNumResult(
        counts({{"Num", "7"}, {"IsNew", "0"}}, {{{"IsNew", 0}}, {{"IsNew", 0}}}, {{"Num", "3"}}));
    EXPECT_EQ(mark(2), (Mark{"7", false}));
    EXPECT_EQ(mark(3), (Mark{"3", false}));

    delegate->applyAllNumResult(
        counts({{"Num", "0"}, {"IsNew", "0"}}, {{{"IsNew", "1"}}}, json::Value::object()));
    EXPECT_EQ(mark(2), (Mark{std::nullopt, true}));
    EXPECT_EQ(mark(3), (Mark{std::nullopt, false}));
    // The first answer had two modules. One left now means the list was replaced and not added to;
    // an old entry that stayed could keep a dot alive.
    EXPECT_EQ(delegate->discoverList.size(), 1u);
    EXPECT_EQ((*delegate->feedNoitceData)["Num"], "0");
    // An empty group overwrites the "3" as well, so a count does not outlive the answer it came
    // with.
    EXPECT_EQ(delegate->intiveRelationBadgeNum, "");

    delegate->applyAllNumResult(counts({{"Num", "0"}, {"IsNew", "0"}}, json::Value::array()));
    EXPECT_EQ(mark(2), (Mark{std::nullopt, false}));
    EXPECT_TRUE(delegate->discoverList.empty());
    // Each answer reaches the home screen: these carry no reminders.
    EXPECT_EQ(home()->remindNum, "");
}

TEST_F(BadgeCountsTest, ScreensThatChangeTheStoredCountsRedrawThroughTheRefreshes) {
    delegate->applyAllNumResult(counts({{"Num", "4"}, {"IsNew", "1"}}));
    EXPECT_EQ(mark(2), (Mark{"4", false}));
    // The notices were opened: the count goes, the feed is still marked new.
    (*delegate->feedNoitceData)["Num"] = "0";
    delegate->refreshDiscoverTabbarItemNotice();
    EXPECT_EQ(mark(2), (Mark{std::nullopt, true}));
    // The records were seen as well.
    (*delegate->feedNoitceData)["IsNew"] = "0";
    delegate->refreshDiscoverTabbarItemNotice();
    EXPECT_EQ(mark(2), (Mark{std::nullopt, false}));

    // Writing the stored value changes nothing on screen by itself; the refresh after it draws the
    // badge.
    delegate->intiveRelationBadgeNum = "12";
    delegate->refreshUserTabbarItemNotice();
    EXPECT_EQ(mark(3), (Mark{"12", false}));
}

TEST_F(BadgeCountsTest, WithoutATabBarOnlyTheNotificationsGoOut) {
    delegate->tabBarController = nullptr;
    delegate->applyAllNumResult(counts({{"Num", "9"}}, json::Value::array(), {{"Num", "2"}}));
    EXPECT_EQ(discoverPosts, 1);
    EXPECT_EQ(userPosts, 1);
    EXPECT_EQ(mark(2), (Mark{std::nullopt, false}));
    // An answer without reminders leaves "" on a home screen it reaches, as in the test above. The
    // "0" here therefore shows that this one was not reached without the delegate's tab bar.
    EXPECT_EQ(home()->remindNum, "0");

    // A tab bar that is not the four main tabs gets no badges and no crash.
    delegate->tabBarController = shell->tabs;
    // With a single plain tab, the indexes 2 and 3 the badges are meant for do not exist, so
    // drawing has to check before it reaches for them.
    shell->tabs->setViewControllers({std::make_shared<ui::ViewController>()});
    delegate->applyAllNumResult(counts({{"Num", "9"}}, json::Value::array(), {{"Num", "2"}}));
    EXPECT_EQ(discoverPosts, 2);
    EXPECT_FALSE(shell->tabs->viewControllers().front()->tabBarItem().badgeValue);
}

TEST_F(BadgeCountsTest, ActivationFetchesTheCountsAndAFailureKeepsTheBadges) {
    signIn(2001);
    registerDiscoveryClasses();
    // The discover and my pages listen once their views are loaded.
    tabs->setSelectedIndex(2);
    tabs->setSelectedIndex(3);
    drain();
    auto rootOf = [&](std::size_t index) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(index));
        return nav ? nav->viewControllers().at(0) : nullptr;
    };
    auto discover = std::dynamic_pointer_cast<DiscoveryViewController>(rootOf(2));
    auto my = std::dynamic_pointer_cast<UserViewController>(rootOf(3));
    ASSERT_TRUE(my);
    // No carrier and a hidden badge both read as no value, so a badge that was merely hidden
    // counts as cleared.
    auto myBadge = [&]() -> std::optional<std::string> {
        auto carrier = my->titleBadgeView();
        if (!carrier || !ui::hasVisibleBadge(*carrier)) return std::nullopt;
        return ui::existingBadge(*carrier)->text();
    };

    auto& app = ui::Application::shared();
    delegate->applicationDidBecomeActive(app);  // the process's first activation asks nothing
    delegate->applicationDidBecomeActive(app);
    // The home screen's reminder count is used as the sign that the answer has arrived; the tab
    // marks are read only after that.
    ASSERT_TRUE(runUntil([&] { return home()->remindNum == "2"; }));
    EXPECT_EQ(mark(2), (Mark{"7", false}));
    EXPECT_EQ(mark(3), (Mark{"3", false}));
    // The discover tab's family row is drawn again with the new count.
    ASSERT_TRUE(discover);
    // The visible cells are searched again on every call, because redrawing the table may bring
    // other cell objects. A hidden or absent badge gives empty text, so the wait below simply goes
    // on.
    auto familyBadge = [&]() -> std::string {
        for (const auto& cell : discover->tableView()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<DiscoveryCell>(cell);
            if (!row || row->accessibilityIdentifier() != "discover.family") continue;
            auto badge = ui::existingBadge(*row->titleBadgeView);
            return badge && ui::hasVisibleBadge(*row->titleBadgeView) ? badge->text() : std::string();
        }
        return {};
    };
    EXPECT_TRUE(runUntil([&] { return familyBadge() == "7"; }));
    EXPECT_EQ(myBadge(), "3");
    // Each row's title, alone or over its message, is centred on the row's icon.
    for (const auto& cell : discover->tableView()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<DiscoveryCell>(cell);
        if (!row) continue;
        const double iconMid = row->iconImageView->frame().midY();
        const auto title = row->titleLabel->frame();
        // With the message hidden, the title's own middle counts. Otherwise it is the middle of
        // the block from the title's top to the message's bottom: from 10 to 50 it would be 30.
        // One point of difference is allowed for rounding.
        const double textMid =
            row->descLabel->isHidden() ? title.midY() : (title.minY() + row->descLabel->frame().maxY()) / 2;
        EXPECT_NEAR(textMid, iconMid, 1) << row->accessibilityIdentifier();
    }

    server->scriptFailure("Home/Index/getAllNum", {fixture::FailureKind::Status, 500});
    delegate->applicationDidBecomeActive(app);
    // The two requests are the one from the second activation and this failing one. The drain lets
    // the failure be handled before the marks are checked, or they would look kept only because
    // nothing had happened yet.
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Home/Index/getAllNum").size() == 2; }));
    drain();
    EXPECT_EQ(mark(2), (Mark{"7", false}));
    EXPECT_EQ(delegate->intiveRelationBadgeNum, "3");
    EXPECT_EQ(home()->remindNum, "2");

    server->selectAnswer("Home/Index/getAllNum", "quiet");
    delegate->applicationDidBecomeActive(app);
    // Waiting for the reminder count to leave "2" shows that the new answer was applied. Both tab
    // marks and the my page's own badge must then be cleared together.
    ASSERT_TRUE(runUntil([&] { return home()->remindNum != "2"; }));
    EXPECT_EQ(mark(2), (Mark{std::nullopt, false}));
    EXPECT_EQ(mark(3), (Mark{std::nullopt, false}));
    EXPECT_EQ(myBadge(), std::nullopt);
}

}  // namespace
