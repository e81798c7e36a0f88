// The publish menu as the home tab opens it: entries springing into one column, the
// choice handed over only after the hide has run, and the three other ways out.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/TimeLine/TimeLineSend/PublishMenu.h"
#include "driving/UiDriver.h"
#include "ui/Make.h"
#include "ui/Spring.h"

namespace {

class PublishMenuTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        host = ui::make<ui::View>(window->bounds());
        window->addSubview(host);
    }

    std::shared_ptr<PublishMenu> homeMenu() {
        std::vector<MenuItemPtr> items{MenuItem::initWithTitle("照片", "photo01", 0),
                                       MenuItem::initWithTitle("第一次", "first01", 2),
                                       MenuItem::initWithTitle("身高体重", "record-growth01", 4)};
        auto menu = ui::make<PublishMenu>(host->bounds(), items);
        menu->setDiffView();
        menu->perRowItemCount = 1;
        menu->menuAnimationType = 0;
        menu->didSelectedItemCompletion = [this](const MenuItemPtr& item) { chosen.push_back(item); };
        return menu;
    }
    std::shared_ptr<MenuButton> button(PublishMenu& menu, int i) {
        return std::dynamic_pointer_cast<MenuButton>(menu.viewWithTag(100 + i));
    }
    // The spring movements started on a view, in order.
    std::vector<ui::SpringRecord> moves(const std::shared_ptr<ui::View>& view) {
        std::vector<ui::SpringRecord> found;
        for (const auto& r : ui::SpringEngine::history())
            if (r.view.lock() == view && r.key == PublishMenu::kMoveAnimationKey) found.push_back(r);
        return found;
    }

    std::shared_ptr<ui::View> host;
    std::vector<MenuItemPtr> chosen;
    harness::UiDriver driver{window};
};

TEST_F(PublishMenuTest, HomeMenuRisesAsOneCentredColumnFromTheBottomEdge) {
    auto menu = homeMenu();
    menu->showMenuAtView(host);
    EXPECT_TRUE(menu->isShowed());
    advance(1);
    const double ys[] = {162, 305, 448};
    for (int i = 0; i < 3; ++i) {
        auto b = button(*menu, i);
        ASSERT_TRUE(b) << i;
        EXPECT_DOUBLE_EQ(b->frame().origin.x, 132.5);
        EXPECT_DOUBLE_EQ(b->frame().origin.y, ys[i]);
        EXPECT_DOUBLE_EQ(b->frame().size.height, 110);
        auto m = moves(b);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_DOUBLE_EQ(m[0].animation.fromFrame.origin.y, 667);
        EXPECT_NEAR(m[0].animation.delay, i * 0.04, 1e-9);
        EXPECT_NEAR(m[0].animation.bounciness, 10 - 2 * i * 0.04, 1e-9);
    }
    EXPECT_DOUBLE_EQ(menu->bottomView()->frame().origin.y, 667 - 50);
    // Shown again: nothing changes.
    menu->showMenuAtView(host);
    EXPECT_EQ(moves(button(*menu, 0)).size(), 1u);
}

TEST_F(PublishMenuTest, GridFramesCountWholeRows) {
    std::vector<MenuItemPtr> items;
    for (int i = 0; i < 4; ++i) items.push_back(MenuItem::itemWithTitle("x", "photo01"));
    auto menu = ui::make<PublishMenu>(host->bounds(), items);
    struct Case {
        std::int64_t index;
        double x, y;
    };
    // Two rows of 110 + 33: the block starts at (667 - 286) / 2 + 43.
    for (const Case& c : {Case{0, 10, 233.5}, Case{2, 250, 233.5}, Case{3, 10, 376.5}}) {
        const auto frame = menu->getFrameWithItemCount(4, 3, 0, 110, 110, 10, 33, c.index, 0);
        EXPECT_DOUBLE_EQ(frame.origin.x, c.x) << c.index;
        EXPECT_DOUBLE_EQ(frame.origin.y, c.y) << c.index;
    }
    // Unset indexes take their list position once shown.
    menu->showMenuAtView(host);
    EXPECT_EQ(items[3]->index, 3);
}

TEST_F(PublishMenuTest, TappedEntryReachesTheOpenerOnceAfterTheHide) {
    auto menu = homeMenu();
    menu->showMenuAtView(host);
    advance(1);
    ASSERT_TRUE(driver.tap(button(*menu, 1)).ok());
    EXPECT_TRUE(chosen.empty());  // the spring back runs first: a quick click's ends at once
    advance(0.01);
    // Then the hide, the last entry leaving first.
    ASSERT_EQ(moves(button(*menu, 2)).size(), 2u);
    EXPECT_NEAR(moves(button(*menu, 2)).back().animation.delay, 0.04, 1e-9);
    EXPECT_NEAR(moves(button(*menu, 0)).back().animation.delay, 0.12, 1e-9);
    advance(0.45);
    EXPECT_TRUE(chosen.empty());  // the blur still fades
    advance(0.05);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->title, "第一次");
    EXPECT_EQ(chosen[0]->index, 2);
    EXPECT_FALSE(menu->selectedItem());
    EXPECT_FALSE(menu->isShowed());
    EXPECT_FALSE(menu->superview());
}

// A press grows the entry; its spring back takes the share of the full spring's settling time
// that the entry grew, so a quick click springs back at once and a long press takes the whole
// spring. The menu learns of the choice when the spring back ends.
TEST_F(PublishMenuTest, AnEntrySpringsBackInTheTimeItsPressGrewIt) {
    const double full = ui::SpringEngine::settlingTime(16, 14);
    struct Case {
        double held;         // seconds the finger stays down
        double springsBack;  // the spring back's settling time
    };
    for (const auto& c : {Case{0, 0}, Case{2, full}}) {
        SCOPED_TRACE(c.held);
        chosen.clear();
        auto menu = homeMenu();
        menu->showMenuAtView(host);
        advance(1);
        auto entry = button(*menu, 0);
        auto touch = driver.touchDown(entry);
        ASSERT_TRUE(touch.ok());
        advance(c.held);
        (*touch)->end();
        const auto& springs = ui::SpringEngine::history();
        ASSERT_FALSE(springs.empty());
        const auto& back = springs.back();
        ASSERT_EQ(back.view.lock(), entry);
        EXPECT_DOUBLE_EQ(back.animation.toScale, 1.0);
        EXPECT_NEAR(back.duration, c.springsBack, 1e-9);
        advance(c.springsBack + 0.01);
        // The spring back is over: the menu hides, and the choice comes with its end.
        EXPECT_EQ(moves(button(*menu, 2)).size(), 2u);
        EXPECT_TRUE(chosen.empty());
        advance(0.5);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0]->index, 0);
    }
}

TEST_F(PublishMenuTest, OtherWaysOutCallBackOnlyForTheInvitation) {
    {
        auto menu = homeMenu();
        menu->showMenuAtView(host);
        advance(1);
        ASSERT_TRUE(driver.tapAt({10, 100}).ok());  // the blurred background
        advance(1);
        EXPECT_TRUE(menu->isShowed());
        ASSERT_TRUE(driver.tapById("publishMenu.close").ok());
        advance(2);
        EXPECT_TRUE(chosen.empty());
        EXPECT_FALSE(menu->superview());
        menu->dismissMenu();  // not showing: nothing
        advance(1);
        EXPECT_TRUE(chosen.empty());
    }
    {
        auto menu = homeMenu();
        menu->showMenuAtView(host);
        advance(1);
        ASSERT_TRUE(driver.tapById("publishMenu.invite").ok());
        advance(2);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_FALSE(chosen[0]);
    }
    {
        // A touch that is cancelled chooses nothing; the opener's own dismissal calls nothing.
        auto menu = homeMenu();
        menu->showMenuAtView(host);
        advance(1);
        auto b = button(*menu, 0);
        ui::Touch touch;
        touch.view = b;
        b->touchesBegan(touch);
        b->touchesCancelled(touch);
        advance(1);
        menu->dismissMenu();
        advance(2);
        EXPECT_EQ(chosen.size(), 1u);
    }
}

TEST_F(PublishMenuTest, GlowFollowsARoundedOutline) {
    auto icon = ui::make<MenuIconView>(ui::Rect{0, 0, 60, 40});
    icon->setGlowColor(std::nullopt);
    EXPECT_FALSE(icon->layer().shadowPath);
    icon->setGlowColor(ui::Color::red());
    ASSERT_TRUE(icon->layer().shadowPath);
    EXPECT_EQ(*icon->layer().shadowPath, gfx::Path::roundedRect({-5, -5, 70, 50}, 25));
    EXPECT_DOUBLE_EQ(icon->layer().shadowOpacity, 0.5);
    EXPECT_FALSE(icon->layer().masksToBounds);
}

}  // namespace
