/*
 * Runs the navigation bar helpers, the tab dots and the storyboard-linked navigation controller on
 * view objects, then checks the subviews, frames and shared appearance they leave behind. The bar
 * helpers are free functions that add views to a bar and find them again on later calls, so the
 * first test is one sequence in which each step builds on the views made before it. Shadow calls
 * also write to the shared Appearance, which the test puts back. The controller test collects
 * reported root controllers through a sink.
 */
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/BaseRxNavViewController.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "Reusable/Base/UITabBar+redBadge.h"
#include "ui/Appearance.h"
#include "ui/ImageView.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

using BarLooks = BundleTest;

TEST_F(BarLooks, OverlayPictureAndStatusStripOrder) {
    auto bar = ui::make<ui::NavigationBar>();
    bar->setFrame({0, 20, 375, 44});
    // Counts what the bar brings along, so the check below measures only what the helper adds.
    const std::size_t own = bar->subviews().size();

    overlay_setBackgroundColor(*bar, gfx::Color::red());
    overlay_setBackgroundColor(*bar, gfx::Color::blue());
    EXPECT_EQ(bar->subviews().size(), own + 1) << "one overlay, recoloured";
    auto over = overlay(*bar);
    ASSERT_TRUE(over);
    // The frame is in the bar's own coordinates: the bar starts at 20, so -20 reaches the top of
    // the screen, and 20 plus 44 gives the height 64.
    EXPECT_EQ(over->frame(), (gfx::Rect{0, -20, 375, 64}));
    EXPECT_EQ(over->backgroundColor(), gfx::Color::blue());
    EXPECT_FALSE(over->isUserInteractionEnabled());

    hd_setStatusBarBackgroudColor(*bar, gfx::Color::green());
    overlay_setBackgroundColor(*bar, gfx::Color::red(), "no-such-image");
    hd_setStatusBarBackgroudColor(*bar, gfx::Color::black());
    auto picture = bgImagView(*bar);
    auto strip = statusBackgroudView(*bar);
    ASSERT_TRUE(picture && strip);
    EXPECT_FALSE(picture->image()) << "a name without an image leaves the picture empty";
    // Made in the order overlay, strip, picture: the picture was inserted at the back.
    EXPECT_EQ(bar->subviews()[0], picture);
    // Overlay and strip held indexes 0 and 1 until the picture took the back. The strip's second
    // call did not change its place.
    EXPECT_EQ(bar->subviews()[1], over);
    EXPECT_EQ(bar->subviews()[2], strip);

    overlay_setContentAlpha(*bar, 0.5);
    // The overlay is exempt from the content alpha, so the bar's colour stays solid while
    // everything else on it fades.
    EXPECT_EQ(over->alpha(), 1);
    EXPECT_EQ(picture->alpha(), 0.5);
    EXPECT_EQ(strip->alpha(), 0.5);
    for (std::size_t i = 3; i < bar->subviews().size(); ++i) EXPECT_EQ(bar->subviews()[i]->alpha(), 0.5);
    // The back indicator image is absent at half alpha and set once the alpha is 1.
    EXPECT_FALSE(bar->backIndicatorImage);
    overlay_setContentAlpha(*bar, 1.0);
    EXPECT_TRUE(bar->backIndicatorImage);

    overlay_setShadowColor(*bar, gfx::Color::gray());
    ASSERT_TRUE(ui::Appearance::shared().navigationBar.shadowImage);
    EXPECT_EQ(ui::Appearance::shared().navigationBar.shadowImage->size(), (gfx::Size{375, 1}));
    // The bar at hand draws the new hairline as well, not the platform's default.
    EXPECT_EQ(bar->shadowImage, ui::Appearance::shared().navigationBar.shadowImage);
    // Clears both the shared appearance and this bar; a shadow left in the shared object would
    // reach bars outside this test.
    overlay_resetShadowColor(*bar);
    EXPECT_FALSE(ui::Appearance::shared().navigationBar.shadowImage);
    EXPECT_FALSE(bar->shadowImage);

    overlay_reset(*bar);
    // A reset keeps the overlay and turns it white, but removes the picture.
    EXPECT_EQ(overlay(*bar)->backgroundColor(), gfx::Color::white());
    EXPECT_FALSE(bgImagView(*bar));
}

TEST_F(BarLooks, TabDots) {
    struct Case {
        double width;
        std::int32_t index;
        gfx::Rect frame;
    };
    const Case cases[] = {{320, 2, {205, 8, 10, 10}}, {375, 0, {54, 8, 10, 10}}, {375, 3, {335, 8, 10, 10}}};
    for (const auto& c : cases) {
        // A plain view is enough for the dot helpers, and it starts empty, so the dot must be its
        // only subview.
        auto barPtr = ui::make<ui::View>(gfx::Rect{0, 618, c.width, 49});
        ui::View& bar = *barPtr;
        showBadgeOnItemIndex(bar, c.index);
        showBadgeOnItemIndex(bar, c.index);
        auto dots = bar.subviews();
        ASSERT_EQ(dots.size(), 1u) << "showing twice leaves one dot";
        EXPECT_EQ(dots[0]->frame(), c.frame);
        // The tag tells which tab a dot belongs to: index 2 gives 890.
        EXPECT_EQ(dots[0]->tag(), 888 + c.index);
        hideBadgeOnItemIndex(bar, c.index);
        EXPECT_TRUE(bar.subviews().empty());
    }
}

TEST_F(BarLooks, LinkedStoryboardAndRootController) {
    // A weak pointer does not keep the controller alive, so finding it later shows that the
    // navigation controller owns it.
    std::weak_ptr<ui::ViewController> made;
    ui::Storyboard::registerStoryboard("Linked", {"start",
                                                  {{"start",
                                                    [&made] {
                                                        auto c = std::make_shared<ui::ViewController>();
                                                        made = c;
                                                        return c;
                                                    }}},
                                                  {}});
    std::vector<ui::ViewControllerPtr> roots;
    BaseRxNavViewController::setRootControllerSink(
        [&](const ui::ViewControllerPtr& c) { roots.push_back(c); });

    auto a = std::make_shared<BaseRxNavViewController>();
    a->linkStoryboardByName = "Linked";
    a->awakeFromNib();
    advance(1);
    ASSERT_EQ(a->viewControllers().size(), 1u);
    EXPECT_EQ(a->viewControllers()[0], made.lock());

    auto b = std::make_shared<BaseRxNavViewController>();
    b->linkStoryboardByName = "Missing";
    b->awakeFromNib();
    // An unknown storyboard name leaves the stack empty and does not throw.
    EXPECT_TRUE(b->viewControllers().empty());

    a->viewWillAppear(false);
    b->viewWillAppear(false);
    // Two entries mean one report per appearance and none from awakeFromNib. Controller b is
    // reported although its stack is empty.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots.back(), b) << "whichever appeared last";
}
