#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Appearance.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TextInputViewController.h"
#include "ui/Window.h"

namespace {

class NavigationBarTest : public harness::TestEnvironment {
protected:
    void show(const ui::ViewControllerPtr& root) {
        window = ui::make<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
    harness::UiDriver driver;
};

// Items set after the screen appeared (an answer arrived) reach the bar at once, whichever way
// they are set, and the views the bar shows for them take taps.
TEST_F(NavigationBarTest, ItemsChangedAfterTheScreenAppearedAreShownAndTakeTaps) {
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle("Root");
    auto nav = ui::NavigationController::withRoot(root);
    show(nav);
    auto page = std::make_shared<ui::ViewController>();
    nav->pushViewController(page, false);
    ASSERT_TRUE(page->isVisible());
    auto bar = nav->navigationBar();
    EXPECT_TRUE(bar->rightItemViews().empty());

    int taps = 0;
    auto more = ui::BarButtonItem::withTitle("更多", ui::BarButtonItemStyle::Plain,
                                             [&](ui::BarButtonItem&) { ++taps; });
    more->setAccessibilityIdentifier("page.more");
    page->navigationItem().setRightBarButtonItem(more);
    ASSERT_EQ(bar->rightItemViews().size(), 1u);
    EXPECT_EQ(bar->rightItemViews()[0]->accessibilityIdentifier(), "page.more");
    EXPECT_TRUE(harness::succeeded(driver.tapById("page.more")));
    EXPECT_EQ(taps, 1);

    // A custom view item set in place, a title view and the back button's hiding.
    auto creator = ui::make<ui::Button>(ui::Rect(0, 0, 30, 30));
    page->navigationItem().leftBarButtonItems = {ui::BarButtonItem::withCustomView(creator)};
    page->navigationItem().leftBarButtonItems.back()->setAccessibilityIdentifier("page.creator");
    EXPECT_EQ(creator->accessibilityIdentifier(), "page.creator");
    ASSERT_EQ(bar->leftItemViews().size(), 1u);
    EXPECT_EQ(bar->leftItemViews()[0], creator);
    EXPECT_TRUE(creator->window()) << "the custom view is on the bar";
    EXPECT_TRUE(bar->backButton()->isHidden()) << "left items replace the back button";
    page->navigationItem().leftItemsSupplementBackButton = true;
    EXPECT_FALSE(bar->backButton()->isHidden());
    EXPECT_EQ(bar->backButton()->currentTitle(), "Root");
    root->setTitle("Home");
    EXPECT_EQ(bar->backButton()->currentTitle(), "Home") << "the item under the top gives the back title";
    auto title = ui::make<ui::View>(ui::Rect(0, 0, 100, 30));
    page->navigationItem().titleView = title;
    EXPECT_EQ(title->superview().get(), bar.get());
    page->navigationItem().rightBarButtonItems.clear();
    EXPECT_TRUE(bar->rightItemViews().empty());

    // A controller off the stack no longer drives the bar.
    nav->popViewController(false);
    page->navigationItem().setRightBarButtonItem(more);
    EXPECT_TRUE(bar->rightItemViews().empty());
}

// A text item is as wide as its title; an image item is drawn as a template in the tint.
// A field in the title view keeps its focus when the item changes around it (a right item
// set after the field took the keyboard).
TEST_F(NavigationBarTest, AFocusedTitleFieldKeepsItsFocusWhenTheItemChanges) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    show(nav);
    auto field = ui::make<ui::TextField>(ui::Rect(50, 0, 275, 44));
    root->navigationItem().titleView = field;
    ASSERT_TRUE(field->becomeFirstResponder());
    root->navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, [](ui::BarButtonItem&) {}));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->superview(), nav->navigationBar());
    ASSERT_EQ(nav->navigationBar()->rightItemViews().size(), 1u);
}

TEST_F(NavigationBarTest, TextItemsFitTheirTitleAndImageItemsAreTemplates) {
    auto page = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(page);
    show(nav);
    page->navigationItem().rightBarButtonItems = {
        ui::BarButtonItem::withTitle("手动输入"),
        ui::BarButtonItem::withImage(gfx::Image::filled(gfx::Color::red(), {20, 20})),
    };
    auto bar = nav->navigationBar();
    ASSERT_EQ(bar->rightItemViews().size(), 2u);
    auto text = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[0]);
    ASSERT_TRUE(text);
    bar->layoutIfNeeded();
    text->layoutIfNeeded();
    const double titleWidth = text->titleLabel()->sizeThatFits({0, 0}).width;
    EXPECT_GT(titleWidth, 44);
    EXPECT_GE(text->titleLabel()->frame().size.width, titleWidth) << "the title is not cut";
    auto image = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[1]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->imageView()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
}

// Every text item's words end as far from the bar's edge, short or long, on either side.
TEST_F(NavigationBarTest, TextItemsOfAnyLengthEndOneMarginFromTheEdge) {
    auto page = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(page);
    show(nav);
    auto bar = nav->navigationBar();
    const auto titleEdges = [&](const std::shared_ptr<ui::View>& view) {
        auto button = std::dynamic_pointer_cast<ui::Button>(view);
        EXPECT_TRUE(button);
        if (!button) return std::pair<double, double>{0, 0};
        bar->layoutIfNeeded();
        button->layoutIfNeeded();
        const double width = button->titleLabel()->sizeThatFits({0, 0}).width;
        const double mid = button->convertRectToView(button->titleLabel()->frame(), bar.get()).midX();
        return std::pair<double, double>{mid - width / 2, bar->bounds().width() - (mid + width / 2)};
    };
    for (const char* title : {"完成", "保存", "手动输入", "添加关系"}) {
        SCOPED_TRACE(title);
        page->navigationItem().rightBarButtonItems = {ui::BarButtonItem::withTitle(title)};
        page->navigationItem().leftBarButtonItems = {ui::BarButtonItem::withTitle(title)};
        ASSERT_EQ(bar->rightItemViews().size(), 1u);
        EXPECT_NEAR(titleEdges(bar->rightItemViews()[0]).second, 16, 0.5);
        EXPECT_NEAR(titleEdges(bar->leftItemViews()[0]).first, 16, 0.5);
    }
}

// The bar button appearance is read when the bar is on a window: a screen that changes it while
// the next screen is made does not leave that screen's items in its own colour.
TEST_F(NavigationBarTest, ItemTintsFollowTheAppearanceWhenTheBarComesOnAWindow) {
    ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::white();
    auto page = std::make_shared<ui::ViewController>();
    page->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle("取消"));
    auto nav = ui::NavigationController::withRoot(page);
    nav->loadViewIfNeeded();
    ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::fromHex("FBBD00");
    show(nav);
    auto cancel = std::dynamic_pointer_cast<ui::Button>(nav->navigationBar()->leftItemViews().at(0));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitleColor(), gfx::Color::fromHex("FBBD00"));
}

// A pushed screen that hides the tab bar gets the whole screen; back on a screen showing the
// tab bar, the stack ends at the bar again.
TEST_F(NavigationBarTest, APushedScreenThatHidesTheTabBarGetsTheWholeHeight) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->tabBar()->translucent = false;
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    tabs->setViewControllers({nav});
    show(tabs);
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame().size.height, 618);
    auto page = std::make_shared<ui::ViewController>();
    page->hidesBottomBarWhenPushed = true;
    nav->pushViewController(page, true);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(page->view()->frame().size.height, 667);
    advance(ui::kTransitionDuration);
    EXPECT_EQ(page->view()->frame().size.height, 667);
    nav->popViewController(true);
    advance(ui::kTransitionDuration);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(root->view()->frame().size.height, 618);
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame().size.height, 618) << "a layout pass keeps it";
}

// A screen under an opaque bar starts below it, one under a translucent bar at the top; a
// change of the bar's translucency lays the shown screen out again at once.
TEST_F(NavigationBarTest, AnOpaqueBarLaysTheScreenOutBelowIt) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    show(nav);
    EXPECT_EQ(root->view()->frame(), ui::Rect(0, 0, 375, 667));
    nav->navigationBar()->translucent = false;
    EXPECT_EQ(root->view()->frame(), ui::Rect(0, 64, 375, 603));
    auto page = std::make_shared<ui::ViewController>();
    nav->pushViewController(page, true);
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 64, 375, 603));
    advance(ui::kTransitionDuration);
    window->layoutIfNeeded();
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 64, 375, 603)) << "a layout pass keeps it";
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 0, 375, 667));
    nav->setNavigationBarHidden(false, false);
    nav->navigationBar()->translucent = true;
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 0, 375, 667));
}

// The list of a text-input screen follows its view's size: pushed where the tab bar hides only
// after the screen has appeared, it still reaches the bottom above its text bar.
TEST_F(NavigationBarTest, ATextInputScreenLaysItsListOutForItsViewsNewSize) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->tabBar()->translucent = false;
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    tabs->setViewControllers({nav});
    show(tabs);
    auto page = std::make_shared<ui::TextInputViewController>();
    page->loadViewIfNeeded();
    page->view()->setFrame(ui::Rect(0, 0, 375, 618));
    window->layoutIfNeeded();
    page->hidesBottomBarWhenPushed = true;
    nav->pushViewController(page, false);
    window->layoutIfNeeded();
    const auto bar = page->textInputbar()->frame();
    EXPECT_EQ(page->view()->frame().size.height, 667);
    EXPECT_EQ(bar.maxY(), 667);
    EXPECT_EQ(page->scrollView()->frame().maxY(), bar.minY());
}

// A full-screen presentation lets the covered screen put the bar items' tint back before the
// presented screen's bar comes on the window and takes it.
TEST_F(NavigationBarTest, APresentedScreensItemsTakeTheTintTheCoveredScreenGaveBack) {
    class WhiteItems : public ui::ViewController {
    public:
        void viewWillAppear(bool) override {
            ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::white();
        }
        void viewWillDisappear(bool) override {
            ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::fromHex("FBBD00");
        }
    };
    auto root = std::make_shared<WhiteItems>();
    show(ui::NavigationController::withRoot(root));
    auto page = std::make_shared<ui::ViewController>();
    page->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle("取消"));
    auto modal = ui::NavigationController::withRoot(page);
    root->present(modal, true);
    advance(ui::kTransitionDuration);
    auto cancel = std::dynamic_pointer_cast<ui::Button>(modal->navigationBar()->leftItemViews().at(0));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitleColor(), gfx::Color::fromHex("FBBD00"));
}

}  // namespace

// A screen that turns the automatic insets on rests its main scroll view just below a
// translucent bar, and a pull of the refresh threshold past that rest refreshes.
TEST_F(NavigationBarTest, TheMainScrollViewOfAScreenThatAsksRestsBelowTheBar) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    show(nav);
    auto page = std::make_shared<ui::ViewController>();
    auto list = ui::make<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
    list->setContentSize({375, 2000});
    page->view()->addSubview(list);
    nav->pushViewController(page, false);
    EXPECT_EQ(list->adjustedContentInset().top, 0) << "off unless the screen turns it on";

    page->setAutomaticallyAdjustsScrollViewInsets(true);
    EXPECT_EQ(list->automaticContentInset().top, 64);
    EXPECT_EQ(list->contentInset().top, 0) << "the screen's own inset is left alone";
    EXPECT_EQ(list->contentOffset().y, -64) << "the content rests below the bar";

    auto refresh = ui::make<ui::RefreshControl>();
    int refreshes = 0;
    refresh->addAction([&](ui::Control&) { ++refreshes; }, ui::ControlEvent::ValueChanged);
    list->setRefreshControl(refresh);
    // A short pull springs back to the rest below the bar.
    ASSERT_TRUE(list->beginDrag());
    list->dragBy({0, 40});
    list->endDrag();
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(list->contentOffset().y, -64);
    // Past the bounce a finger moves the content half as far: 120 points pull it 60.
    ASSERT_TRUE(list->beginDrag());
    list->dragBy({0, 122});
    list->endDrag();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(list->adjustedContentInset().top, 64 + ui::RefreshControl::kHeight);

    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(list->automaticContentInset().top, 0);
}
