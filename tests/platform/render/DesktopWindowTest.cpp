#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../SdlEvents.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"
#include "ui/View.h"

namespace {

class DesktopWindowTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display needed
    }
};

using checks::pushMouse;

TEST_F(DesktopWindowTest, ClicksAndDragsBecomePointerPhasesInPoints) {
    auto window = render::DesktopWindow::open("test", {375, 667}, 2.0);
    if (!window.ok()) GTEST_SKIP() << "no SDL video driver here: " << window.error().message;
    auto view = ui::make<ui::View>(gfx::Rect{0, 0, 375, 667});
    auto frame = render::renderToSurface(*view);
    ASSERT_TRUE(frame.ok());
    (*window)->present(frame->get());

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
    (*window)->pumpEvents(input);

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
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    fnd::RunLoop::main().resetForTesting();
    auto desktop = render::DesktopWindow::open("test", {375, 667}, 2.0);
    if (!desktop.ok()) GTEST_SKIP() << "no SDL video driver here: " << desktop.error().message;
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
    render::runDesktopLoop(window, **desktop);  // returns on the close request
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(guideTaps, 1);
}

}  // namespace
