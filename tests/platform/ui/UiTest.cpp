/*
 * Runs the UI toolkit without a real screen, on a virtual clock, and checks what a user or a
 * caller would observe. The fixture supplies one window and a shared log. A test typically builds
 * controllers or views, puts them in the window with `show`, then acts through the toolkit's own
 * calls or through a `UiDriver` that taps as a finger would. Transitions, animations and flashes
 * finish when `advance` moves the clock, so checks made before and after an `advance` tell
 * immediate effects from delayed ones. Work that is merely queued is run with `drain`.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/Hud.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerSheet.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/TabBarController.h"
#include "ui/ViewBadge.h"
#include "ui/Window.h"

namespace {

using Log = std::vector<std::string>;

// A controller that writes its lifecycle callbacks to a log as "name.callback". Several screens
// share one log, so the order between two controllers shows as well as the order within one. The
// log is held by reference and has to outlive the callbacks.
class Screen : public ui::ViewController {
public:
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

// Gives a test its own window on top of the environment. The window is not visible or key until
// `show` is called, so a test that only looks at views or animations can leave it alone.
class UiTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the window is created in an environment that is
        // already prepared.
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>();
    }
    // Installs the root before the window becomes visible. An appearing root has had its load and
    // both appear callbacks by the time this returns, with no `advance` needed.
    void show(const ui::ViewControllerPtr& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // This pointer is what keeps the window in existence for the length of the test.
    std::shared_ptr<ui::Window> window;
    Log log;
};

// An animated change splits the callbacks in two: load and the "will" half run inside the call,
// the "did" half at the end of the transition. An unanimated change runs both halves before the
// call returns.
TEST_F(UiTest, LifecycleOrderOnPushAndPop) {
    auto a = std::make_shared<Screen>("A", log);
    auto b = std::make_shared<Screen>("B", log);
    auto nav = ui::NavigationController::withRoot(a);
    show(nav);
    EXPECT_EQ(log, (Log{"A.didLoad", "A.willAppear", "A.didAppear"}));
    log.clear();

    nav->pushViewController(b, true);
    // B's view is loaded by the push itself, which is why its didLoad comes ahead of the callbacks
    // for the change.
    EXPECT_EQ(log, (Log{"B.didLoad", "A.willDisappear", "B.willAppear"}));
    // Stops 0.01 s short of the end, and the next `advance` supplies exactly the rest. Together
    // they pin the moment of the "did" half, not just its order.
    advance(ui::kTransitionDuration - 0.01);
    EXPECT_EQ(log.size(), 3u);  // the did half waits for the transition
    advance(0.01);
    EXPECT_EQ(log, (Log{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    log.clear();

    // No didLoad appears for A this time: its view stayed loaded while B covered it.
    EXPECT_EQ(nav->popViewController(false), b);
    EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays
    // The three entries are the one from before the push, the animated push and the unanimated
    // pop. The refused pop of the root adds none, even though it asked for animation.
    ASSERT_EQ(nav->stackChanges().size(), 3u);
    EXPECT_TRUE(nav->stackChanges()[1].animated);
    EXPECT_FALSE(nav->stackChanges()[2].animated);
}

// Presentation follows the same two halves as a push, with the completion handler belonging to the
// later one. The log is cleared after `show` so that A's first appearance does not mix with the
// checks.
TEST_F(UiTest, LifecycleOrderOnPresentAndDismiss) {
    auto a = std::make_shared<Screen>("A", log);
    auto m = std::make_shared<Screen>("M", log);
    show(a);
    log.clear();
    bool presented = false, dismissed = false;
    // The handler captures locals by reference, which holds because the transition is finished
    // within this test.
    a->present(m, true, [&] { presented = true; });
    EXPECT_EQ(log, (Log{"M.didLoad", "A.willDisappear", "M.willAppear"}));
    EXPECT_FALSE(presented);
    advance(ui::kTransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), a);
    // A second presentation while presenting is refused.
    a->present(std::make_shared<Screen>("X", log), false);
    // X was offered without animation, so an accepted presentation would already have replaced M
    // at this point.
    EXPECT_EQ(a->presentedViewController(), m);
    log.clear();
    // The presented controller dismisses itself here. Without animation, the four callbacks and
    // the completion have run when `dismiss` returns, so no `advance` follows.
    m->dismiss(false, [&] { dismissed = true; });
    EXPECT_EQ(log, (Log{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // `viewIfLoaded` gives the existing view without loading one. M keeps its view after the
    // dismissal, but the view has left the hierarchy.
    EXPECT_EQ(m->viewIfLoaded()->superview(), nullptr);
}

// These layout tests need neither a window nor the clock: `layoutIfNeeded` computes the frames on
// a detached button.
TEST(ButtonLayout, FilledContentCoversTheBoundsAndCentredContentKeepsItsSize) {
    auto button = ui::make<ui::Button>(ui::Rect(0, 0, 375, 260));
    button->setImage(gfx::Image::filled(gfx::Color::white(), {320, 185}));
    button->layoutIfNeeded();
    // Centred at its own size: x is (375 - 320) / 2 = 27.5 and y is (260 - 185) / 2 = 37.5.
    EXPECT_EQ(button->imageView()->frame(), ui::Rect(27.5, 37.5, 320, 185));
    button->setContentHorizontalAlignment(ui::ContentAlignment::Fill);
    button->setContentVerticalAlignment(ui::ContentAlignment::Fill);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), ui::Rect(0, 0, 375, 260));
    // Without an image a title stays centred.
    auto titled = ui::make<ui::Button>(ui::Rect(0, 0, 200, 44));
    titled->setTitle("发送");
    titled->setContentHorizontalAlignment(ui::ContentAlignment::Fill);
    titled->layoutIfNeeded();
    const auto title = titled->titleLabel()->frame();
    // The middle of a button 200 wide is 100. The half-point tolerance allows for the measured
    // width of the text, which depends on the font.
    EXPECT_NEAR(title.midX(), 100, 0.5);
}

// Image insets move a centred image by half their difference; it keeps its own size.
TEST(ButtonLayout, ImageInsetsMoveTheImageWithoutStretchingIt) {
    auto back = ui::make<ui::Button>(ui::Rect(0, 0, 36, 44));
    back->setImage(gfx::Image::filled(gfx::Color::black(), {12, 21}));
    back->setImageEdgeInsets({0, -25, 0, 0});
    back->layoutIfNeeded();
    // The left inset of -25 moves the centre by half of that, so x goes from (36 - 12) / 2 = 12 to
    // 12 - 12.5 = -0.5. The negative x is expected: the image may stick out of the button.
    // Vertically nothing changes, (44 - 21) / 2 = 11.5.
    EXPECT_EQ(back->imageView()->frame(), ui::Rect(-0.5, 11.5, 12, 21));
    // Insets that leave less room than the image shrink it to that room.
    back->setImageEdgeInsets({5, 0, 5, 0});
    back->layoutIfNeeded();
    // The height is 21 - 5 - 5 = 11, and (44 - 11) / 2 = 16.5 centres it. With no side insets the
    // width stays 12, at x = (36 - 12) / 2 = 12.
    EXPECT_EQ(back->imageView()->frame(), ui::Rect(12, 16.5, 12, 11));
}

// The driver refuses a tap that a finger could not deliver, so a failed `tap` and an unchanged
// count are separate checks. The count shows whether the action ran, the result whether the touch
// reached the button.
TEST_F(UiTest, HiddenOrCoveredButtonsCannotBeTapped) {
    auto root = std::make_shared<ui::ViewController>();
    show(root);
    int taps = 0;
    auto button = ui::make<ui::Button>(ui::Rect(20, 100, 100, 44));
    button->setTitle("发送");
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    root->view()->addSubview(button);
    harness::UiDriver driver;
    ASSERT_TRUE(driver.tapText("发送").ok());
    EXPECT_EQ(taps, 1);

    // Spans x 0 to 200 and y 80 to 180, which contains the whole button (20 to 120, 100 to 144).
    // It is added last and therefore lies in front.
    auto cover = ui::make<ui::View>(ui::Rect(0, 80, 200, 100));
    root->view()->addSubview(cover);
    EXPECT_FALSE(driver.tap(button).ok());
    // (70, 122) is the centre of the button. A tap by position may succeed by landing on the
    // cover; what must not happen is that it also raises the count.
    EXPECT_FALSE(driver.tapAt({70, 122}).ok() && taps != 1);
    EXPECT_EQ(taps, 1);
    cover->setUserInteractionEnabled(false);  // a non-interactive cover lets touches through
    EXPECT_TRUE(driver.tap(button).ok());
    EXPECT_EQ(taps, 2);
    // The cover leaves before the next checks, so that hiding is the sole reason a tap can fail
    // there.
    cover->removeFromSuperview();

    for (auto hideIt :
         std::vector<std::function<void()>>{[&] { button->setHidden(true); }, [&] { button->setAlpha(0); },
                                            [&] { root->view()->setHidden(true); }}) {
        // Undoes the previous step before the next one, so that each way of hiding is tested
        // alone. The third hides the parent, and the button must become untappable although its
        // own flags say visible.
        button->setHidden(false), button->setAlpha(1), root->view()->setHidden(false);
        hideIt();
        EXPECT_FALSE(driver.tap(button).ok());
    }
    // The last step left the root view hidden. Without this reset the tap below would fail for
    // that reason rather than reach the disabled button.
    button->setHidden(false), button->setAlpha(1), root->view()->setHidden(false);
    button->setEnabled(false);
    EXPECT_TRUE(driver.tap(button).ok());  // the touch lands, but a disabled control sends nothing
    EXPECT_EQ(taps, 2);
}

// A row's words take no touches themselves: tapping them reaches the row, unless something
// between is hidden or shut to touches, or another view lies over them.
TEST_F(UiTest, TappingALabelThatTakesNoTouchesReachesItsRow) {
    auto root = std::make_shared<ui::ViewController>();
    show(root);
    int taps = 0;
    auto row = ui::make<ui::View>(ui::Rect(0, 100, 375, 44));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++taps; });
    // The recogniser sits on the row, two levels above the label, so a count can go up only if the
    // touch travels from the words to the row.
    ui::addGestureRecognizer(*row, tap);
    auto content = ui::make<ui::View>(ui::Rect(0, 0, 375, 44));
    auto title = ui::make<ui::Label>(ui::Rect(15, 0, 200, 44));
    title->setText("月亮船");
    content->addSubview(title);
    row->addSubview(content);
    root->view()->addSubview(row);
    harness::UiDriver driver;
    ASSERT_TRUE(driver.tapText("月亮船").ok());
    EXPECT_EQ(taps, 1);

    // A container shut to touches lets them through as well, as it would a finger's.
    content->setUserInteractionEnabled(false);
    EXPECT_TRUE(driver.tap(title).ok());
    EXPECT_EQ(taps, 2);
    content->setUserInteractionEnabled(true);
    // Alpha 0 on the container hides the label inside it, so the tap fails even though the label
    // itself is unchanged.
    content->setAlpha(0);
    EXPECT_FALSE(driver.tap(title).ok());
    content->setAlpha(1);
    // The same words on a button win: a bar's title over the button it names.
    int pressed = 0;
    auto button = ui::make<ui::Button>(ui::Rect(20, 300, 100, 44));
    button->setTitle("月亮船");
    button->addAction([&](ui::Control&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
    // Index 0 puts the button behind the row, but their frames do not meet (y 300 to 344 against
    // 100 to 144), so nothing covers it.
    root->view()->insertSubview(button, 0);
    ASSERT_TRUE(driver.tapText("月亮船").ok());
    EXPECT_EQ(pressed, 1);
    // Still the two earlier taps: the words were found on the button this time, and the row
    // received nothing.
    EXPECT_EQ(taps, 2);

    // Covers y 90 to 150 and so the whole row at 100 to 144. The cover accepts touches itself,
    // unlike the container above, and therefore stops them.
    auto cover = ui::make<ui::View>(ui::Rect(0, 90, 375, 60));
    root->view()->addSubview(cover);
    EXPECT_FALSE(driver.tap(title).ok());
    EXPECT_EQ(taps, 2);
}

// An alert leaves a history entry with its title and action titles, and the entry is completed
// with the chosen action when one is tapped. The handlers capture locals of the test by reference,
// so the alert has to be answered before they go out of scope.
TEST_F(UiTest, AlertsAreRecordedAndAnswered) {
    auto root = std::make_shared<ui::ViewController>();
    show(root);
    std::string chosen;
    auto alert = ui::AlertController::make("提示", "确定删除吗？");
    alert->addAction(
        {"取消", ui::AlertActionStyle::Cancel, [&](const ui::AlertAction& a) { chosen = a.title; }});
    alert->addAction({"删除", ui::AlertActionStyle::Destructive, [&](const ui::AlertAction& a) {
                          chosen = a.title;
                          // The alert is already gone: the handler can present the next one.
                          EXPECT_EQ(root->presentedViewController(), nullptr);
                      }});
    root->present(alert, true);
    // The alert is presented with animation, so the transition is run to its end before the driver
    // looks for it.
    advance(ui::kTransitionDuration);
    harness::UiDriver driver;
    ASSERT_EQ(driver.visibleAlert(), alert);
    ASSERT_EQ(ui::AlertController::history().size(), 1u);
    EXPECT_EQ(ui::AlertController::history()[0].title, "提示");
    EXPECT_EQ(ui::AlertController::history()[0].actionTitles, (std::vector<std::string>{"取消", "删除"}));
    // A title that no action carries is an error and leaves the alert up, as the successful tap
    // that follows shows.
    EXPECT_FALSE(driver.tapAlertAction("没有").ok());
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    EXPECT_EQ(chosen, "删除");
    EXPECT_EQ(ui::AlertController::history()[0].chosenAction, "删除");
    // Checked with no `advance` in between: answering takes the alert down without waiting for a
    // transition.
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

// The frames can be read without presenting the sheet, since asking for its view is enough to
// build and place the parts.
TEST_F(UiTest, AnActionSheetSitsAtTheBottomWithItsCancelActionApart) {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    sheet->addAction({"拍照", ui::AlertActionStyle::Default, nullptr});
    sheet->addAction({"从相册选择", ui::AlertActionStyle::Default, nullptr});
    const auto& root = sheet->view();
    ASSERT_EQ(root->subviews().size(), 2u);
    // The options come first and the cancel part second, although the cancel action was the first
    // one added. The style of an action decides its place, not the order of the calls.
    const auto& options = root->subviews()[0];
    const auto& cancel = root->subviews()[1];
    const double height = ui::Screen::main().bounds.height();
    // Works up from the bottom of the screen: a margin of 8, the cancel part, a gap of 8, then the
    // options.
    EXPECT_EQ(cancel->frame().maxY(), height - 8);
    EXPECT_EQ(options->frame().maxY(), cancel->frame().origin.y - 8);
    ASSERT_EQ(options->subviews().size(), 2u);  // the two options, in order
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(options->subviews()[0])->currentTitle(), "拍照");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(cancel->subviews()[0])->currentTitle(), "取消");

    // An alert keeps one card in the middle, its cancel action among the others.
    auto alert = ui::AlertController::make("提示", "确定删除吗？");
    alert->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    alert->addAction({"删除", ui::AlertActionStyle::Destructive, nullptr});
    ASSERT_EQ(alert->view()->subviews().size(), 1u);
    const auto card = alert->view()->subviews()[0]->frame();
    EXPECT_NEAR(card.midY(), height / 2, 0.5);
}

// Guards a long session: the record of animations must not grow with their number, yet dropping
// old records must not lose a completion handler that has still to run.
TEST_F(UiTest, ALongRunOfAnimationsKeepsItsHistoryBoundedAndEveryCompletion) {
    auto view = ui::make<ui::View>();
    int completed = 0;
    const int runs = 5000;
    for (int i = 0; i < runs; ++i) {
        // `i % 2` alternates the target between 0 and 1, so a run sets a value that differs from
        // the one before. The last run, 4999, goes from 0 to 1 and thus has a change to record.
        ui::Animator::animate(
            0.1, [&] { view->setAlpha(i % 2); }, [&](bool finished) { completed += finished ? 1 : 0; });
        // Time moves on every hundredth run, so up to 100 animations are pending together. The
        // final 99, runs 4901 to 4999, are left for the `advance(1)` after the loop.
        if (i % 100 == 0) advance(0.1);
    }
    advance(1);
    EXPECT_EQ(completed, runs);
    EXPECT_LT(ui::Animator::history().size(), static_cast<std::size_t>(runs));
    const auto* last = ui::Animator::last();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->completed && last->finished);
    ASSERT_EQ(last->changes.size(), 1u);
    EXPECT_EQ(last->changes[0].key, "alpha");
}

// Two animations with different end times start at time 0: the fade ends at 0.2 + 0.3 = 0.5 s and
// the spin at 3 x 1.0 = 3 s. Stopping 0.01 s before each end and then stepping onto it shows that
// a completion is neither early nor late.
TEST_F(UiTest, AnimationCompletionsRunAtTheirVirtualTime) {
    auto v = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    std::vector<std::pair<std::string, bool>> done;
    ui::Animator::animate(
        0.3, 0.2, ui::AnimationOptions::CurveEaseOut,
        [&] {
            v->setAlpha(0);
            v->setFrame(ui::Rect(0, 100, 10, 10));
        },
        [&](bool finished) { done.emplace_back("fade", finished); });
    EXPECT_EQ(v->alpha(), 0);  // final values at once
    EXPECT_EQ(v->frame().origin.y, 100);
    const auto* rec = ui::Animator::last();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->duration, 0.3);
    EXPECT_EQ(rec->delay, 0.2);
    // Both setters in the block are recorded, in the order they were called, so the alpha change
    // is entry 0.
    ASSERT_EQ(rec->changes.size(), 2u);
    EXPECT_EQ(rec->changes[0].key, "alpha");

    ui::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.toValue = 6.283;
    spin.duration = 1.0;
    spin.repeatCount = 3;
    spin.onStop = [&](bool finished) { done.emplace_back("spin", finished); };
    v->layer().addAnimation(spin, "rotation");
    advance(0.49);
    EXPECT_TRUE(done.empty());
    advance(0.01);
    EXPECT_EQ(done, (std::vector<std::pair<std::string, bool>>{{"fade", true}}));
    // Brings the clock from 0.5 to 2.99 s, so the spin has passed two full turns without reporting
    // a stop. `onStop` is called once for the whole run, not once per repeat.
    advance(2.49);
    EXPECT_EQ(done.size(), 1u);
    advance(0.01);  // 1 s x 3 repeats
    EXPECT_EQ(done.back(), (std::pair<std::string, bool>{"spin", true}));

    // Removing a view's animations ends them unfinished.
    ui::Animator::animate(
        1.0, [&] { v->setAlpha(1); }, [&](bool finished) { done.emplace_back("back", finished); });
    v->layer().removeAllAnimations();
    // The completion is looked for after the queued work has run, so the test does not demand that
    // it be called from within `removeAllAnimations`.
    drain();
    EXPECT_EQ(done.back(), (std::pair<std::string, bool>{"back", false}));
    // Goes past the 1 s the removed animation would have lasted. The count stays at fade, spin and
    // back.
    advance(2);
    EXPECT_EQ(done.size(), 3u);  // and never again
}

// Hooks are registered on the controller class rather than on one object, so they have to be in
// place before the controllers they should affect are made or loaded.
TEST_F(UiTest, HooksStoryboardsAndTheTabBar) {
    ASSERT_TRUE(
        ui::ViewController::addHook(ui::ViewControllerHook::AfterNibInitializer, [](ui::ViewController& vc) {
            vc.hidesBottomBarWhenPushed = true;
        }).ok());
    ASSERT_TRUE(
        ui::ViewController::addHook(ui::ViewControllerHook::AfterViewDidLoad, [](ui::ViewController& vc) {
            vc.navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
        }).ok());
    // A null hook is refused with an error at registration instead of failing later when a
    // controller loads.
    EXPECT_FALSE(ui::ViewController::addHook(ui::ViewControllerHook::AfterViewDidLoad, nullptr).ok());

    ui::StoryboardDefinition def;
    def.initialScene = "tabs";
    // A scene is a factory. It builds its controllers when the storyboard instantiates it, which
    // is after the hooks above were added.
    def.scenes["tabs"] = [] {
        auto tabs = std::make_shared<ui::TabBarController>();
        auto home = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        auto user = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        home->viewControllers()[0]->setTitle("首页");
        user->viewControllers()[0]->setTitle("我的");
        home->tabBarItem().title = "首页";
        user->tabBarItem().title = "我的";
        tabs->setViewControllers({home, user});
        return tabs;
    };
    ui::Storyboard::registerStoryboard("TabBar", def);
    // An unknown storyboard, like an unknown scene below, comes back as an error result, so `ok()`
    // is checked before the value is used.
    EXPECT_FALSE(ui::Storyboard::named("Nope").ok());
    auto board = ui::Storyboard::named("TabBar");
    ASSERT_TRUE(board.ok());
    EXPECT_FALSE((*board)->instantiateViewController("missing").ok());
    auto made = (*board)->instantiateInitialViewController();
    ASSERT_TRUE(made.ok());
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(*made);
    ASSERT_TRUE(tabs);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
    // The initializer hook does not apply to controllers made while a scene is instantiated, even
    // though the factory uses the same constructor as `detail` does below. Otherwise the tab bar
    // would be set to hide for the scene's own roots.
    EXPECT_FALSE(home->viewControllers()[0]->hidesBottomBarWhenPushed);  // a storyboard scene
    show(tabs);

    auto detail = std::make_shared<ui::ViewController>();  // made in code
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    home->pushViewController(detail, false);
    // The flag acts on the enclosing tab bar through the navigation controller: pushing the
    // flagged screen hides the bar, and popping back to the unflagged root shows it again.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // The text comes from the item of the screen underneath. That screen's view was loaded by
    // `show`, which is when the hook gave it the empty title. The button stays visible without
    // words.
    EXPECT_EQ(home->navigationBar()->backButton()->currentTitle(), "");  // the hook's empty back item
    EXPECT_FALSE(home->navigationBar()->backButton()->isHidden());
    home->popViewController(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    int selected = -1;
    tabs->onDidSelect = [&](ui::TabBarController& t, ui::ViewController&) {
        selected = int(t.selectedIndex());
    };
    // Moves to tab 1 first, so that the tap on tab 0 is a real change of selection.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(selected, -1);  // only taps call back
    harness::UiDriver driver;
    ASSERT_TRUE(driver.tapById("tab.0").ok());
    EXPECT_EQ(selected, 0);
    tabs->tabBar()->setDotVisible(1, true);
    EXPECT_TRUE(tabs->tabBar()->viewWithTag(889));
}

// Item badges sit on the item's picture inside the bar (the last one inside the
// screen), and an opaque bar keeps the content above it.
TEST_F(UiTest, TabBadgesStayOnTheirItemsAndAnOpaqueBarTakesItsHeight) {
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<ui::ViewControllerPtr> four;
    for (int i = 0; i < 4; ++i) four.push_back(std::make_shared<ui::ViewController>());
    tabs->setViewControllers(four);
    tabs->tabBar()->translucent = false;
    show(tabs);
    // A one-digit badge and a wide one, both on the last of four items. There the wide one has the
    // least room before the right edge of the bar.
    for (const char* text : {"3", "99+"}) {
        SCOPED_TRACE(text);
        tabs->setBadgeValue(3, text);
        window->layoutIfNeeded();
        const auto& item = tabs->tabBar()->itemButtons().at(3);
        const auto badge = ui::existingBadge(*item);
        ASSERT_TRUE(badge);
        // The badge's frame is relative to its item, so it is converted to the bar's coordinates
        // before being compared with the bar's edges.
        const auto inBar = item->convertRectToView(badge->frame(), tabs->tabBar().get());
        EXPECT_GE(inBar.origin.y, 0);
        EXPECT_GT(inBar.origin.x, item->frame().midX());
        EXPECT_LE(inBar.maxX(), tabs->tabBar()->bounds().maxX());
    }
    const auto content = tabs->selectedViewController()->view()->frame();
    EXPECT_EQ(content.maxY(), tabs->tabBar()->frame().origin.y);
    tabs->tabBar()->translucent = true;
    // The other tab's controller is the one measured now. Under a translucent bar its view fills
    // the whole area and runs beneath the bar.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->selectedViewController()->view()->frame(), tabs->view()->bounds());
}

// Reports its own class name, which lets a test recognise the subclass through the base pointer
// that the registry returns.
struct Cell : ui::View {
    std::string className() const override { return "BabyCell"; }
};

TEST_F(UiTest, ClassRegistryAndHudFlashes) {
    auto& reg = ui::ClassRegistry<ui::View>::shared();
    reg.registerClass<Cell>("BabyCell");
    auto cell = reg.create("BabyCell");
    ASSERT_TRUE(cell.ok());
    EXPECT_EQ((*cell)->className(), "BabyCell");
    // A name that was never registered gives an error rather than a plain `ui::View`.
    EXPECT_FALSE(reg.create("Unknown").ok());

    auto root = std::make_shared<ui::ViewController>();
    show(root);
    ui::Hud::flash(root->view(), "内容不能为空", 1.5);
    harness::UiDriver driver;
    ASSERT_EQ(driver.hudFlashes().size(), 1u);
    EXPECT_EQ(driver.hudFlashes()[0].duration, 1.5);
    EXPECT_TRUE(driver.findByText("内容不能为空"));
    // The flash lasts exactly 1.5 s on the virtual clock. Its text then disappears, while its
    // record stays in the driver's list and gains the time it was hidden.
    advance(1.5);
    EXPECT_FALSE(driver.findByText("内容不能为空"));
    EXPECT_TRUE(driver.hudFlashes()[0].hiddenAt);
}

}  // namespace

// The sheet is given no parent and attaches itself to the key window, so `show` has to come first.
// The handler collects rows in a vector, which would reveal a second call as well as a wrong row.
TEST_F(UiTest, APickerSheetOverTheKeyWindowReportsTheChosenRowOnDone) {
    show(std::make_shared<ui::ViewController>());
    std::vector<int> chosen;
    auto sheet = ui::PickerSheet::show({"外婆 妈妈", "外公 爸爸"}, "提醒亲友记录小孩", "选择",
                                       [&](int row) { chosen.push_back(row); });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), window);
    EXPECT_EQ(sheet->picker()->numberOfRows(), 2);
    EXPECT_EQ(sheet->picker()->titleForRow(1), "外公 爸爸");
    const auto& items = sheet->toolbar()->items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->title.value_or(""), "提醒亲友记录小孩");
    // Picking a row only moves the selection. The handler hears of it when the toolbar's last item
    // is tapped.
    sheet->picker()->pickRow(1);
    harness::UiDriver driver;
    ASSERT_TRUE(driver.tap(sheet->toolbar()->buttonForItem(*items[3])).ok());
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(sheet->superview());
    // The backdrop closes a sheet without a choice.
    auto other = ui::PickerSheet::show({"a"}, "t", "选择", [&](int row) { chosen.push_back(row); });
    ASSERT_TRUE(driver.tap(driver.findById("pickerSheet.backdrop")).ok());
    // The test still holds `other`, so an empty superview means that the sheet was detached, not
    // that it was destroyed.
    EXPECT_FALSE(other->superview());
    EXPECT_EQ(chosen.size(), 1u);
}

// The application keeps no window alive: one whose last holder lets go goes with its views
// and controllers, and the windows someone still holds stay listed and can be made key again.
TEST_F(UiTest, AWindowNobodyHoldsGoesWithItsControllers) {
    show(std::make_shared<ui::ViewController>());
    // Weak pointers observe the window and its root without keeping them alive. The strong ones
    // are confined to the inner block.
    std::weak_ptr<ui::Window> dropped;
    std::weak_ptr<ui::ViewController> droppedRoot;
    {
        auto other = ui::make<ui::Window>();
        auto screen = std::make_shared<ui::ViewController>();
        other->setRootViewController(screen);
        other->makeKeyAndVisible();
        EXPECT_EQ(ui::Application::shared().keyWindow(), other);
        EXPECT_EQ(ui::Application::shared().windows(),
                  (std::vector<std::shared_ptr<ui::Window>>{window, other}));
        dropped = other;
        droppedRoot = screen;
    }
    // Lets queued work finish first, so that expiry is judged once nothing pending can still refer
    // to the window.
    drain();
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(droppedRoot.expired());
    // The remaining window does not become key by itself. It has to be asked, and doing so must
    // not list it a second time.
    EXPECT_EQ(ui::Application::shared().keyWindow(), nullptr);
    EXPECT_EQ(ui::Application::shared().windows(), std::vector<std::shared_ptr<ui::Window>>{window});
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(ui::Application::shared().windows(), std::vector<std::shared_ptr<ui::Window>>{window});
}

TEST_F(UiTest, TheBackTitleOffsetOfTheAppearanceMovesLaterBackTitles) {
    auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    show(nav);
    // Set before the push, because the offset is taken up by back titles that come later.
    ui::Appearance::shared().barButtonItem.backButtonTitlePositionAdjustment = {0, -60};
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    const auto insets = nav->navigationBar()->backButton()->titleEdgeInsets();
    // The vertical offset goes into the top inset and its opposite into the bottom one. The title
    // therefore moves up by 60 while the height left for it stays the same.
    EXPECT_EQ(insets.top, -60);
    EXPECT_EQ(insets.bottom, 60);
}
