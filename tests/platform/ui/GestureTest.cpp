/*
 * Drives gesture recognisers, a navigation back swipe, a slider and the pasteboard with simulated
 * touches on a fake clock, and checks what they report. Recognisers made through attach write
 * their name and state to one shared log, so the order of entries shows who won a touch. Time
 * moves only when a test calls advance or hands advancer to the driver, which makes deadlines
 * exact. The log and the views persist through a test, so a step that expects fresh entries has to
 * clear the log first.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ui/UiDriver.h"
#include "testing/ui/WindowTest.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/FullScreenBackSwipe.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Slider.h"
#include "ui/Window.h"

namespace {

using Log = std::vector<std::string>;

// The switch has no default, so a compiler can warn when a new state is added. The final return
// covers a value outside the enumerators.
const char* stateName(ui::GestureState s) {
    switch (s) {
        case ui::GestureState::Possible:
            return "possible";
        case ui::GestureState::Began:
            return "began";
        case ui::GestureState::Changed:
            return "changed";
        case ui::GestureState::Ended:
            return "ended";
        case ui::GestureState::Cancelled:
            return "cancelled";
        case ui::GestureState::Failed:
            return "failed";
    }
    return "?";
}

class GestureTest : public harness::WindowTest {
protected:
    void SetUp() override {
        harness::WindowTest::SetUp();
        // In window coordinates the area spans y 100 to 400, provided the root view starts at the
        // origin. The point (300, 350) used below lies inside it.
        area = ui::make<ui::View>(ui::Rect(0, 100, 375, 300));
        root->view()->addSubview(area);
    }
    template <typename T>
    std::shared_ptr<T> attach(const std::string& name, const std::shared_ptr<ui::View>& view) {
        auto g = std::make_shared<T>();
        // The name is copied into the action because the parameter is a reference that ends with
        // this call, while the action runs on later touches. The state is read when the action
        // runs, so each transition gives its own entry.
        g->addAction(
            [this, name](ui::GestureRecognizer& r) { log.push_back(name + " " + stateName(r.state())); });
        ui::addGestureRecognizer(*view, g);
        return g;
    }
    // Lets the driver pass the time of a drag or press on the fixture's clock. The function holds
    // a raw this, so it must not be kept beyond the test.
    harness::UiDriver::Advance advancer() {
        return [this](fnd::TimeInterval s) { advance(s); };
    }
    std::shared_ptr<ui::View> area;
    harness::UiDriver driver;
    Log log;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto single = attach<ui::TapGestureRecognizer>("single", area);
    auto twice = attach<ui::TapGestureRecognizer>("double", area);
    twice->numberOfTapsRequired = 2;
    // Both recognisers see the same touches. With this link a first tap leaves the single one
    // waiting until the double one has failed or won.
    single->requireGestureRecognizerToFail(twice);

    ASSERT_TRUE(driver.tap(area).ok());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(single->isWaitingForOthersToFail());
    // The two steps add up to exactly multiTapInterval: nothing may fire 0.01 s early, and the
    // wait must end at the limit itself, not after it.
    advance(twice->multiTapInterval - 0.01);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    EXPECT_EQ(log, (Log{"single ended"}));
    log.clear();

    ASSERT_TRUE(driver.doubleTap(area).ok());
    EXPECT_EQ(log, (Log{"double ended"}));
    advance(5);
    EXPECT_EQ(log, (Log{"double ended"}));  // the single tap never fires
    log.clear();

    // A tap and then a second one too late: one single tap each.
    ASSERT_TRUE(driver.tap(area).ok());
    advance(1);
    ASSERT_TRUE(driver.tap(area).ok());
    // The second tap has a waiting period of its own. Without this step its entry would still be
    // missing from the log.
    advance(1);
    EXPECT_EQ(log, (Log{"single ended", "single ended"}));
    log.clear();

    // Without the requirement the single tap takes the first tap at once and the double never comes.
    auto other = ui::make<ui::View>(ui::Rect(0, 450, 375, 100));
    root->view()->addSubview(other);
    attach<ui::TapGestureRecognizer>("eager", other);
    auto lateDouble = attach<ui::TapGestureRecognizer>("late double", other);
    lateDouble->numberOfTapsRequired = 2;
    ASSERT_TRUE(driver.doubleTap(other).ok());
    advance(1);
    EXPECT_EQ(log, (Log{"eager ended", "eager ended"}));
}

TEST_F(GestureTest, TapsReachControlsAndRemovedRecognisersStop) {
    auto tap = attach<ui::TapGestureRecognizer>("tap", area);
    // Placed in the area's coordinates, it covers window x 10 to 110 and y 110 to 154. The later
    // tap at (300, 350) therefore hits the area and misses the button.
    auto button = ui::make<ui::Button>(ui::Rect(10, 10, 100, 44));
    button->setTitle("添加");
    int pressed = 0;
    button->addAction([&](ui::Control&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
    area->addSubview(button);

    ASSERT_TRUE(driver.tap(button).ok());
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(log.empty());  // the button keeps its own tap
    ASSERT_TRUE(driver.tapAt({300, 350}).ok());
    EXPECT_EQ(log, (Log{"tap ended"}));
    EXPECT_EQ(tap->view(), area);

    ui::removeGestureRecognizer(*area, tap);
    EXPECT_EQ(tap->view(), nullptr);
    EXPECT_TRUE(ui::gestureRecognizers(*area).empty());
    ASSERT_TRUE(driver.tapAt({300, 350}).ok());
    // Still the one entry from before the removal: the log is not cleared here, so a growing size
    // would mean the detached recogniser had fired.
    EXPECT_EQ(log.size(), 1u);

    // Adding it twice keeps one; adding it elsewhere moves it.
    ui::addGestureRecognizer(*area, tap);
    ui::addGestureRecognizer(*area, tap);
    EXPECT_EQ(ui::gestureRecognizers(*area).size(), 1u);
    // The root view contains the area, so a tap at the same point could still reach the
    // recogniser. In the next check only the disabled switch keeps it quiet.
    ui::addGestureRecognizer(*root->view(), tap);
    EXPECT_TRUE(ui::gestureRecognizers(*area).empty());
    EXPECT_EQ(tap->view(), root->view());

    // A disabled recogniser sees nothing.
    tap->setEnabled(false);
    ASSERT_TRUE(driver.tapAt({300, 350}).ok());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GestureTest, LongPressBeginsAfterItsDuration) {
    auto press = attach<ui::LongPressGestureRecognizer>("press", area);
    auto tap = attach<ui::TapGestureRecognizer>("tap", area);
    // The press decides first. The tap can fire only after the press has failed, which happens
    // when the finger lifts too soon.
    tap->requireGestureRecognizerToFail(press);

    // Too short: the press fails, and the tap that waited for it fires.
    ASSERT_TRUE(driver.longPress(area, 0.2, advancer()).ok());
    EXPECT_EQ(log, (Log{"tap ended"}));
    log.clear();

    auto down = driver.touchDown(area);
    ASSERT_TRUE(down.ok());
    // Stops 0.01 s short of the duration and then completes it, so the press must begin on the
    // deadline while the finger is still down and unmoved.
    advance(press->minimumPressDuration - 0.01);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    EXPECT_EQ(log, (Log{"press began"}));
    (*down)->move({190, 255});
    (*down)->end();
    // Once the press has begun, a move is reported as a change. The same kind of event before the
    // duration makes it fail, as the last part shows.
    EXPECT_EQ(log, (Log{"press began", "press changed", "press ended"}));
    advance(1);
    EXPECT_EQ(log.size(), 3u);  // the tap lost to the press
    log.clear();

    // Moving away before the duration is not a press.
    auto moved = driver.touchDown(area);
    ASSERT_TRUE(moved.ok());
    (*moved)->move({250, 250});
    advance(1);
    (*moved)->end();
    EXPECT_EQ(press->state(), ui::GestureState::Failed);
    // The failed press no longer holds back the tap, so an empty log also shows that the tap did
    // not accept this moved touch.
    EXPECT_EQ(log, Log{});
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
    auto pan = attach<ui::PanGestureRecognizer>("pan", area);
    std::vector<ui::Point> translations;
    // Runs beside the logging action, once for each report. Capturing pan by reference keeps the
    // recogniser from owning a shared pointer to itself through its own action.
    pan->addAction(
        [&](ui::GestureRecognizer&) { translations.push_back(pan->translationInView(area.get())); });
    auto button = ui::make<ui::Button>(ui::Rect(100, 100, 100, 100));
    int pressed = 0, cancelled = 0;
    button->addAction([&](ui::Control&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
    button->addAction([&](ui::Control&) { ++cancelled; }, ui::ControlEvent::TouchCancel);
    area->addSubview(button);

    // Four moves of 25 points, 0.1 s apart, starting on the button.
    ASSERT_TRUE(driver.drag(button, {100, 0}, 4, 0.4, advancer()).ok());
    // The first move of 25 points already begins the pan, the other three change it, and lifting
    // ends it: five reports from four moves.
    EXPECT_EQ(log, (Log{"pan began", "pan changed", "pan changed", "pan changed", "pan ended"}));
    ASSERT_EQ(translations.size(), 5u);
    // The translation counts from where the touch went down, so the first report holds the whole
    // first move and not zero.
    EXPECT_EQ(translations.front(), (ui::Point{25, 0}));
    EXPECT_EQ(translations.back(), (ui::Point{100, 0}));
    // 25 points in 0.1 s give 250 points per second. The end keeps the speed of the moves before
    // it.
    EXPECT_NEAR(pan->velocityInView(area.get()).x, 250, 1e-6);
    EXPECT_NEAR(pan->velocityInView(area.get()).y, 0, 1e-6);
    EXPECT_EQ(pressed, 0);  // the pan took the touch from the button
    EXPECT_EQ(cancelled, 1);
    log.clear();

    // setTranslation rebases what later moves report (a drag that consumes its delta).
    translations.clear();
    // Added after the recorder, and run after it: each translation is stored before it is set back
    // to zero. In the other order every stored value would be zero.
    pan->addAction([&](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Began || g.state() == ui::GestureState::Changed) {
            pan->setTranslation({0, 0}, area.get());
        }
    });
    ASSERT_TRUE(driver.drag(area, {0, -60}, 3, 0.3, advancer()).ok());
    ASSERT_EQ(translations.size(), 4u);
    // The drag of -60 in 3 moves gives -20 for each. Without the reset this entry would be -40 and
    // the next -60.
    EXPECT_EQ(translations[1], (ui::Point{0, -20}));
    EXPECT_EQ(translations[2], (ui::Point{0, -20}));
    EXPECT_EQ(translations[3], (ui::Point{0, 0}));  // the end adds no move
    // -20 points in 0.1 s are -200 points per second, so resetting the translation leaves the
    // velocity as it was.
    EXPECT_NEAR(pan->velocityInView(nullptr).y, -200, 1e-6);

    // A small wobble is not a pan: the button gets its tap.
    log.clear();
    // The whole drag is 5 points long (4 across, 3 down), too little to begin a pan, so the touch
    // stays with the button.
    ASSERT_TRUE(driver.drag(button, {4, 3}, 2, 0.1, advancer()).ok());
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(pressed, 1);
}

// A screen told apart only by its class name, which is what the driver's navigation stack is
// compared by.
class Page : public ui::ViewController {
public:
    explicit Page(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

TEST_F(GestureTest, BackSwipePopsOnlyWhenEnabled) {
    auto nav = ui::NavigationController::withRoot(std::make_shared<Page>("Home"));
    window->setRootViewController(nav);
    auto swipe = ui::FullScreenBackSwipe::install(nav);
    EXPECT_EQ(swipe->view(), nav->view());
    // Pushed without animation, so the page is in place and its view can be touched at once.
    nav->pushViewController(std::make_shared<Page>("Detail"), false);
    auto content = nav->topViewController()->view();
    using Stack = std::vector<std::string>;

    // One swipe and whether it should take the top page away. The enabled field feeds the
    // controller's switch, not the recogniser's own.
    struct Case {
        const char* name;
        bool enabled;
        ui::Point translation;
        double seconds;
        bool pops;
    };
    // The cases share one stack, and each needs Detail on top. Two pairs isolate a condition: 250
    // points leftwards is long enough but goes the wrong way, and 60 points fail at 60 points per
    // second yet pop at 1200. The last one is slow, but its 200 points exceed a third of a
    // 375-point width, 125.
    for (const Case& c :
         {Case{"disabled", false, {250, 0}, 0.5, false}, Case{"leftwards", true, {-250, 0}, 0.5, false},
          Case{"mostly vertical", true, {30, 200}, 0.5, false},
          Case{"short and slow", true, {60, 0}, 1.0, false}, Case{"short flick", true, {60, 0}, 0.05, true},
          Case{"past a third", true, {200, 0}, 1.0, true}}) {
        nav->interactivePopGestureEnabled = c.enabled;
        ASSERT_TRUE(driver.drag(content, c.translation, 4, c.seconds, advancer()).ok()) << c.name;
        // Lets the transition run out before the stack is read, whether the swipe completes or
        // springs back.
        advance(ui::kTransitionDuration);
        EXPECT_EQ(driver.navigationStack(nav), c.pops ? Stack{"Home"} : (Stack{"Home", "Detail"})) << c.name;
        if (c.pops) {
            EXPECT_TRUE(nav->stackChanges().back().animated) << c.name;
            nav->pushViewController(std::make_shared<Page>("Detail"), false);
            // The popped page's view is no longer on screen, so the next drag must start on the
            // view of the new page.
            content = nav->topViewController()->view();
        }
    }

    // Nothing to pop at the root.
    nav->popViewController(false);
    ASSERT_TRUE(driver.drag(nav->topViewController()->view(), {250, 0}, 4, 0.5, advancer()).ok());
    EXPECT_EQ(driver.navigationStack(nav), Stack{"Home"});

    // The recogniser's own switch turns it off too.
    nav->pushViewController(std::make_shared<Page>("Detail"), false);
    // interactivePopGestureEnabled is still true from the last case, so only this switch can stop
    // the swipe.
    swipe->setEnabled(false);
    ASSERT_TRUE(driver.drag(nav->topViewController()->view(), {250, 0}, 4, 0.5, advancer()).ok());
    advance(1);
    EXPECT_EQ(driver.navigationStack(nav), (Stack{"Home", "Detail"}));
}

// Answers from two plain flags, read at each question, so a test can change the outcome between
// drags without setting a new delegate. By default it lets a gesture begin but not share its
// touch.
class TogetherDelegate : public ui::GestureRecognizerDelegate {
public:
    bool together = false;
    bool allowBegin = true;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return allowBegin; }
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                        ui::GestureRecognizer&) override {
        return together;
    }
};

TEST_F(GestureTest, OneRecogniserPerTouchUnlessTheDelegateAllowsBoth) {
    auto inner = ui::make<ui::View>(ui::Rect(50, 50, 200, 200));
    area->addSubview(inner);
    auto innerPan = attach<ui::PanGestureRecognizer>("inner", inner);
    auto outerPan = attach<ui::PanGestureRecognizer>("outer", area);
    auto delegate = std::make_shared<TogetherDelegate>();
    // Only the inner pan gets the delegate. Its consent alone is enough to let both run, though
    // the outer one has none to ask.
    innerPan->setDelegate(delegate);

    ASSERT_TRUE(driver.drag(inner, {40, 0}, 2, 0.2, advancer()).ok());
    EXPECT_EQ(log, (Log{"inner began", "inner changed", "inner ended"}));
    log.clear();

    delegate->together = true;
    ASSERT_TRUE(driver.drag(inner, {40, 0}, 2, 0.2, advancer()).ok());
    // Each phase reaches the inner recogniser before the outer one, and the two stay in step until
    // the finger lifts.
    EXPECT_EQ(log, (Log{"inner began", "outer began", "inner changed", "outer changed", "inner ended",
                        "outer ended"}));
    log.clear();

    // An inner recogniser whose delegate refuses to begin leaves the touch to the outer one.
    delegate->together = false;
    delegate->allowBegin = false;
    ASSERT_TRUE(driver.drag(inner, {40, 0}, 2, 0.2, advancer()).ok());
    EXPECT_EQ(log, (Log{"outer began", "outer changed", "outer ended"}));
}

TEST_F(GestureTest, ASliderFollowsTheFingerAndLiftingSaysWhere) {
    auto slider = ui::make<ui::Slider>(ui::Rect(50, 100, 200, 30));
    area->addSubview(slider);
    std::vector<std::string> events;
    slider->addAction([&](ui::Control&) { events.push_back("changed"); }, ui::ControlEvent::ValueChanged);
    slider->addAction([&](ui::Control&) { events.push_back("up inside"); }, ui::ControlEvent::TouchUpInside);
    slider->addAction([&](ui::Control&) { events.push_back("up outside"); },
                      ui::ControlEvent::TouchUpOutside);
    // Along the track: a quarter in, then past its end (the value stops at the maximum).
    auto touch = driver.touchDown(slider);
    ASSERT_TRUE(touch.ok());
    // Window height of the slider's middle: 100 for the area, 100 for the slider inside it, and
    // half of its height of 30. The track runs from window x 50 to 250.
    const double y = 100 + 100 + 15;
    (*touch)->move({50 + 50, y});
    // 50 points along a track of 200 give 0.25. Below, x 400 lies 150 points past the end and is
    // held at 1.0.
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);
    (*touch)->move({50 + 50, y});  // no move along the track: nothing to tell
    (*touch)->move({400, y});
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    (*touch)->move({50 + 100, y});
    (*touch)->end();
    // Three changes for four moves, since the repeated position adds none. The last move, to the
    // middle, lies inside the slider, so lifting counts as inside.
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed", "changed", "up inside"}));

    events.clear();
    auto outside = driver.touchDown(slider);
    ASSERT_TRUE(outside.ok());
    (*outside)->move({50 + 20, y + 200});
    (*outside)->end();
    // 20 of 200 points give 0.1. The finger is 200 points below the track, yet the value follows
    // its x; its height only decides which event the lift sends.
    EXPECT_DOUBLE_EQ(slider->value(), 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "up outside"}));
}

TEST_F(GestureTest, ThePasteboardKeepsTheLastTextAndTellsTheDesktop) {
    std::vector<std::string> mirrored;
    ui::Pasteboard::general().onStringChanged = [&](const std::string& text) { mirrored.push_back(text); };
    // Before the first set there is no value at all, which the optional result tells apart from a
    // stored text. The pasteboard is reached through general(), so this relies on no earlier text
    // being left in it.
    EXPECT_FALSE(ui::Pasteboard::general().string());
    ui::Pasteboard::general().setString("http://a/1");
    ui::Pasteboard::general().setString("");
    EXPECT_EQ(ui::Pasteboard::general().string(), "");
    // Every set is passed on in order, while string() gives only the latest. The history keeps
    // both.
    EXPECT_EQ(mirrored, (std::vector<std::string>{"http://a/1", ""}));
    EXPECT_EQ(ui::Pasteboard::general().historyForTesting().size(), 2u);
}

}  // namespace
