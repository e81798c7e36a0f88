// Presentations asked while another presentation or dismissal runs, and what animations show
// while they run (the model values change at once; the drawn ones move over the duration).
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Dispatch.h"
#include "testing/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using Log = std::vector<std::string>;

class Screen : public ui::ViewController {
public:
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string className() const override { return name_; }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

class TransitionsTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>();
        home = std::make_shared<Screen>("Home", log);
        navigation = ui::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, log); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Screen> home;
    std::shared_ptr<ui::NavigationController> navigation;
    Log log;
};

TEST_F(TransitionsTest, APresentationAskedDuringADismissalRunsWhenItEndsAndThenCompletes) {
    // The picker's way: it closes itself, and the screen under it asks for the next one 0.3 s
    // later, while the 0.35 s dismissal still runs.
    auto picker = screen("Picker");
    home->present(picker, false);
    log.clear();
    picker->dismiss(true);
    auto composer = screen("Composer");
    bool completed = false;
    dispatch::main().after(0.3, [&] {
        home->present(composer, true, [&] {
            completed = true;
            EXPECT_EQ(navigation->presentedViewController(), composer);
            EXPECT_TRUE(composer->isVisible());
        });
    });
    advance(0.3);
    EXPECT_EQ(navigation->presentedViewController(), picker);  // still closing
    EXPECT_EQ(composer->viewIfLoaded(), nullptr);
    advance(ui::kTransitionDuration - 0.3);
    EXPECT_EQ(navigation->presentedViewController(), composer);
    EXPECT_TRUE(composer->isBeingPresented());
    EXPECT_FALSE(completed);
    advance(ui::kTransitionDuration);
    EXPECT_TRUE(completed);
    EXPECT_EQ(composer->presentingViewController(), navigation);
    EXPECT_EQ(composer->viewIfLoaded()->window(), window);
    EXPECT_EQ(log, (Log{"Home.willAppear", "Picker.didDisappear", "Home.didAppear", "Composer.willAppear",
                        "Composer.didAppear", "Home.didDisappear"}));
}

TEST_F(TransitionsTest, WaitingPresentationsRunInTheOrderAskedAndTheRuleOfOnePresentedStays) {
    auto picker = screen("Picker");
    home->present(picker, false);
    picker->dismiss(true);
    auto first = screen("First");
    auto second = screen("Second");
    auto third = screen("Third");
    Log done;
    home->present(first, true, [&] { done.push_back("First"); });
    // Asked of a controller that itself waits: it follows that controller in.
    first->present(second, true, [&] { done.push_back("Second"); });
    // Asked of the same presenter again: once First is up, the presenter is presenting.
    home->present(third, true, [&] { done.push_back("Third"); });
    advance(ui::kTransitionDuration);
    EXPECT_EQ(navigation->presentedViewController(), first);
    EXPECT_EQ(first->presentedViewController(), second);  // goes up over First as it comes in
    EXPECT_TRUE(done.empty());
    advance(ui::kTransitionDuration);
    EXPECT_EQ(done, (Log{"First", "Second"}));
    advance(10);
    EXPECT_EQ(done, (Log{"First", "Second"}));
    EXPECT_EQ(third->viewIfLoaded(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), first);
}

TEST_F(TransitionsTest, APresentationAskedWhileTheScreenIsBeingDismissedIsRefusedWhenItHasGone) {
    auto sheet = screen("Sheet");
    home->present(sheet, false);
    sheet->dismiss(true);
    bool completed = false;
    sheet->present(screen("Late"), true, [&] { completed = true; });
    advance(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// --- what animations draw -------------------------------------------------------------------

class DrawnAnimationsTest : public harness::TestEnvironment {};

TEST_F(DrawnAnimationsTest, TheModelTakesTheEndAtOnceWhileTheDrawnValueFollowsTheCurve) {
    struct Case {
        ui::AnimationOptions curve;
        double at;
        double drawn;
    };
    const std::vector<Case> cases = {
        {ui::AnimationOptions::CurveLinear, 0.5, 0.75},   {ui::AnimationOptions::CurveLinear, 1.0, 0.5},
        {ui::AnimationOptions::CurveEaseInOut, 1.0, 0.5},  // symmetric: half way at half time
        {ui::AnimationOptions::CurveEaseIn, 1.0, 0.685},   // slow start: more of the old value
        {ui::AnimationOptions::CurveEaseOut, 1.0, 0.315}, {ui::AnimationOptions::CurveLinear, 2.0, 0.0},
    };
    for (const auto& c : cases) {
        auto view = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
        bool finished = false;
        ui::Animator::animate(
            2.0, 0, c.curve, [&] { view->setAlpha(0); }, [&](bool) { finished = true; });
        EXPECT_EQ(view->alpha(), 0);
        EXPECT_EQ(view->layer().presentation().alpha, 1);
        advance(c.at);
        EXPECT_NEAR(view->layer().presentation().alpha, c.drawn, 0.01) << c.at;
        EXPECT_EQ(view->alpha(), 0);
        EXPECT_EQ(finished, c.at >= 2.0);
        advance(2.0);
    }
}

TEST_F(DrawnAnimationsTest, FramesTransformsAndColoursMoveOverTheirTimeAfterTheirDelay) {
    auto view = ui::make<ui::View>(ui::Rect(0, 0, 100, 40));
    ui::Animator::animate(1.0, 0.5, ui::AnimationOptions::CurveLinear, [&] {
        view->setFrame(ui::Rect(100, 200, 200, 80));
        view->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
        view->setBackgroundColor(gfx::Color::red());
    });
    EXPECT_EQ(view->center(), ui::Point(200, 240));
    advance(0.4);  // the delay shows the old values
    auto shown = view->layer().presentation();
    EXPECT_EQ(shown.center, ui::Point(50, 20));
    EXPECT_EQ(shown.bounds.size, ui::Size(100, 40));
    EXPECT_EQ(shown.backgroundColor->a, 0);
    advance(0.6);
    shown = view->layer().presentation();
    EXPECT_NEAR(shown.center.x, 125, 1e-6);
    EXPECT_NEAR(shown.center.y, 130, 1e-6);
    EXPECT_NEAR(shown.bounds.size.width, 150, 1e-6);
    // Half a quarter turn, not the average of the two matrices (which would also shrink).
    const auto quarter = gfx::AffineTransform::makeRotation(std::numbers::pi / 4);
    EXPECT_NEAR(shown.transform.a, quarter.a, 1e-6);
    EXPECT_NEAR(shown.transform.b, quarter.b, 1e-6);
    // From clear only the alpha moves: the colour stays red on its way in.
    EXPECT_NEAR(shown.backgroundColor->r, 1, 1e-6);
    EXPECT_NEAR(shown.backgroundColor->a, 0.5, 1e-6);
    advance(0.5);
    shown = view->layer().presentation();
    EXPECT_EQ(shown.center, view->center());
    EXPECT_EQ(shown.bounds, view->bounds());
    EXPECT_EQ(shown.transform, view->transform());
    EXPECT_EQ(shown.backgroundColor, view->backgroundColor());
}

TEST_F(DrawnAnimationsTest, ANewAnimationStartsFromWhatShowsAndASetWithoutOneShowsAtOnce) {
    auto view = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    view->setAlpha(0);
    ui::Animator::animate(1.0, 0, ui::AnimationOptions::CurveLinear, [&] { view->setAlpha(1); });
    advance(0.5);
    ui::Animator::animate(1.0, 0, ui::AnimationOptions::CurveLinear, [&] { view->setAlpha(0); });
    EXPECT_NEAR(view->layer().presentation().alpha, 0.5, 1e-6);  // no jump back to 1
    advance(0.5);
    EXPECT_NEAR(view->layer().presentation().alpha, 0.25, 1e-6);

    view->setAlpha(1);  // without an animation
    EXPECT_EQ(view->layer().presentation().alpha, 1);
    ui::Animator::animate(1.0, [&] { view->setAlpha(0); });
    view->layer().removeAllAnimations();
    EXPECT_EQ(view->layer().presentation().alpha, 0);
    ui::Animator::animate(1.0, [&] { ui::Animator::performWithoutAnimation([&] { view->setAlpha(1); }); });
    EXPECT_EQ(view->layer().presentation().alpha, 1);
    // Setting the value it already has leaves a running fade alone.
    ui::Animator::animate(1.0, 0, ui::AnimationOptions::CurveLinear, [&] { view->setAlpha(0); });
    advance(0.5);
    view->setAlpha(0);
    EXPECT_NEAR(view->layer().presentation().alpha, 0.5, 1e-6);
}

TEST_F(DrawnAnimationsTest, SpringsOvershootAndSettleAndLayerAnimationsShowTheirCycle) {
    auto view = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    ui::Animator::animateSpring(1.0, 0, {0.3, 0}, ui::AnimationOptions::None,
                                [&] { view->setCenter(ui::Point(105, 5)); });
    double furthest = 0;
    for (int i = 0; i < 20; ++i) {
        advance(0.05);
        furthest = std::max(furthest, view->layer().presentation().center.x);
    }
    EXPECT_GT(furthest, 106);  // past the end, then back
    advance(0.01);
    EXPECT_EQ(view->layer().presentation().center.x, 105);

    ui::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.fromValue = 0.0;
    spin.toValue = 2 * std::numbers::pi;
    spin.duration = 1.0;
    spin.repeatCount = 1e11;
    view->layer().addAnimation(spin, "spin");
    advance(2.25);  // a quarter into its third turn
    // A count meant as "for ever" keeps it running (it once overflowed the clock and stopped).
    ASSERT_TRUE(view->layer().animationForKey("spin"));
    EXPECT_NEAR(view->layer().presentation().transform.b, 1, 1e-6);
    EXPECT_TRUE(view->transform().isIdentity());
    view->layer().removeAnimation("spin");
    EXPECT_TRUE(view->layer().presentation().transform.isIdentity());
}

}  // namespace
