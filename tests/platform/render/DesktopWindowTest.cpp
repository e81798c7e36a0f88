#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"
#include "ui/View.h"

namespace {

using DesktopWindowTest = harness::TestEnvironment;

using checks::pushMouse;

// The tests that open a window run worker threads: the fixture picks SDL's dummy video driver
// without writing the process environment, which a thread may be reading meanwhile.
TEST_F(DesktopWindowTest, OpeningTheWindowLeavesTheProcessEnvironmentAlone) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string was = before ? before : "";
    checks::DesktopWindowFixture window;
    if (!window.open(nullptr, {}, {375, 667}, 1.0)) GTEST_SKIP() << window.whyNot();
    const char* after = std::getenv("SDL_VIDEODRIVER");
    EXPECT_EQ(after != nullptr, before != nullptr);
    EXPECT_EQ(after ? std::string(after) : std::string(), was);
}

TEST_F(DesktopWindowTest, ClicksAndDragsBecomePointerPhasesInPoints) {
    checks::DesktopWindowFixture window;
    if (!window.open(nullptr, {}, {375, 667}, 2.0)) GTEST_SKIP() << window.whyNot();
    auto view = ui::make<ui::View>(gfx::Rect{0, 0, 375, 667});
    auto frame = render::renderToSurface(*view);
    ASSERT_TRUE(frame.ok());
    window.desktop().present(frame->get());

    std::vector<std::pair<render::PointerPhase, gfx::Point>> seen;
    std::vector<render::Key> keys;
    render::DesktopInput input;
    input.onPointer = [&](render::PointerPhase phase, gfx::Point p) { seen.emplace_back(phase, p); };
    input.onKey = [&](render::Key k) { keys.push_back(k); };

    pushMouse(SDL_MOUSEMOTION, 5, 5);  // no button held: ignored
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    pushMouse(SDL_MOUSEMOTION, 110, 210);
    pushMouse(SDL_MOUSEBUTTONUP, 120, 220);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    window.desktop().pumpEvents(input);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, render::PointerPhase::Began);
    EXPECT_DOUBLE_EQ(seen[0].second.x, 100);
    EXPECT_DOUBLE_EQ(seen[0].second.y, 200);
    EXPECT_EQ(seen[1].first, render::PointerPhase::Moved);
    EXPECT_EQ(seen[2].first, render::PointerPhase::Ended);
    EXPECT_EQ(keys, std::vector<render::Key>{render::Key::Back});
}

}  // namespace

#include "foundation/RunLoop.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace {

// The loop's frame timer runs on the real clock, so this test runs without the virtual one.
TEST(DesktopLoopTest, TurnsClicksIntoTapsOnControlsAndRecognisersAndEndsWhenTheWindowCloses) {
    fnd::RunLoop::main().resetForTesting();
    checks::DesktopWindowFixture desktop;
    if (!desktop.open(nullptr, {}, {375, 667}, 2.0)) GTEST_SKIP() << desktop.whyNot();
    auto window = ui::make<ui::Window>(gfx::Rect{0, 0, 375, 667});
    auto button = ui::make<ui::Button>(gfx::Rect{100, 100, 100, 44});
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    window->addSubview(button);
    // A first-use guide: a plain view whose taps a recogniser hears.
    auto guide = ui::make<ui::View>(gfx::Rect{0, 300, 375, 200});
    int guideTaps = 0;
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addAction([&](ui::GestureRecognizer&) { ++guideTaps; });
    ui::addGestureRecognizer(*guide, recognizer);
    window->addSubview(guide);
    pushMouse(SDL_MOUSEBUTTONDOWN, 150, 120);
    pushMouse(SDL_MOUSEBUTTONUP, 150, 120);
    pushMouse(SDL_MOUSEBUTTONDOWN, 150, 400);
    pushMouse(SDL_MOUSEBUTTONUP, 150, 400);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    render::runDesktopLoop(window, desktop.desktop());  // returns on the close request
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(guideTaps, 1);
}

}  // namespace

#include "render/DesktopKeys.h"
#include "ui/AlertController.h"
#include "ui/BackHandler.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

using checks::pushKey;
using checks::pushText;

// A screen whose way out asks first: it claims the back key.
class AskingScreen : public ui::ViewController, public ui::BackHandler {
public:
    bool handleBack() override {
        ++asked;
        return true;
    }
    int asked = 0;
};

// Real SDL events through the window's event handling (render::desktopInput) onto a window
// with a field: what reaches the field, what the screen in front takes, what is left to the
// program.
class DesktopWindowKeysTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>();
        screen = std::make_shared<AskingScreen>();
        nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        field = ui::make<ui::TextField>(ui::Rect{20, 100, 200, 40});
        nav->topViewController()->view()->addSubview(field);
        if (!desktop.open(window, [this] { advance(1); }, {375, 667})) GTEST_SKIP() << desktop.whyNot();
    }
    void pump() { desktop.pump(); }
    const std::vector<render::Key>& programKeys() const { return desktop.programKeys(); }

    checks::DesktopWindowFixture desktop;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<AskingScreen> screen;
    std::shared_ptr<ui::TextField> field;
};

TEST_F(DesktopWindowKeysTest, CtrlASelectsTheFieldsTextAndBackspaceOutsideAFieldIsNeverBack) {
    ASSERT_TRUE(field->becomeFirstResponder());
    pushText("draft");
    pushKey(SDLK_a, KMOD_LCTRL);
    pushText("new");
    pump();
    EXPECT_EQ(field->text(), "new") << "what was typed after Ctrl+A replaced the whole text";
    pushKey(SDLK_a, KMOD_RCTRL);
    pushKey(SDLK_BACKSPACE);
    pump();
    EXPECT_EQ(field->text(), "");

    // No field focused, a second screen pushed: Backspace does nothing, Escape is Back.
    field->setText("kept");
    ASSERT_TRUE(field->resignFirstResponder());
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    pushKey(SDLK_BACKSPACE);
    pump();
    EXPECT_TRUE(programKeys().empty()) << "Backspace outside a field reached the program";
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(field->text(), "kept");
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_EQ(programKeys(), std::vector<render::Key>{render::Key::Back});
}

TEST_F(DesktopWindowKeysTest, NumericFieldsTakeOnlyWhatTheirKeyboardsType) {
    ASSERT_TRUE(field->becomeFirstResponder());
    const struct {
        ui::KeyboardType keyboard;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ui::KeyboardType::NumberPad, "1a2b3", "123"},
        {ui::KeyboardType::DecimalPad, "9x6.5cm", "96.5"},
        {ui::KeyboardType::PhonePad, "138-abc+86", "138-+86"},
        {ui::KeyboardType::Default, "a1.b", "a1.b"},
    };
    for (const auto& c : cases) {
        field->setText("");
        field->keyboardType = c.keyboard;
        for (const char* p = c.typed; *p; ++p) pushText(std::string(1, *p).c_str());
        pump();
        EXPECT_EQ(field->text(), c.kept) << c.typed;
    }
}

// An alert over the screen has the keys: typing, Backspace and Return reach neither the field
// behind it nor the program; Escape takes its cancel action. When it has gone, the field has
// them again.
TEST_F(DesktopWindowKeysTest, AnAlertHasTheKeysAndItsCancelActionTakesEscape) {
    ASSERT_TRUE(field->becomeFirstResponder());
    pushText("12345");
    pump();
    int cancelled = 0;
    auto alert = ui::AlertController::make(std::string("提示"), std::string("不能少于6位"));
    alert->addAction({"确定", ui::AlertActionStyle::Default, nullptr});
    nav->present(alert, false);
    pump();
    pushText("6");
    pump();
    EXPECT_EQ(field->text(), "12345") << "the typing went past the alert into the field";
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_EQ(field->text(), "12345") << "Backspace went past the alert into the field";
    EXPECT_TRUE(programKeys().empty());
    ASSERT_TRUE(alert->chooseAction("确定").ok());
    pushText("6");
    pump();
    EXPECT_EQ(field->text(), "123456");

    auto question = ui::AlertController::make(std::string("提示"), std::string("退出此次编辑"));
    question->addAction({"确定", ui::AlertActionStyle::Default, nullptr});
    question->addAction({"取消", ui::AlertActionStyle::Cancel, [&](const ui::AlertAction&) { ++cancelled; }});
    nav->present(question, false);
    pump();
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(window->topmostViewController(), nav);
    EXPECT_TRUE(programKeys().empty());
}

// The screen in front answers Escape its own way when it claims the back; the stack under it
// does not pop.
TEST_F(DesktopWindowKeysTest, TheScreenInFrontAnswersEscapeItsOwnWay) {
    nav->pushViewController(screen, false);
    pump();
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_EQ(screen->asked, 1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(programKeys().empty()) << "the screen took the back";
}

}  // namespace
