// The one window the screen benches show their screens in, as the app has one. A run puts its
// screen in as the root and, once timed, takes it out and runs the main loop as the app's next
// turn would: no run keeps an earlier run's screen alive, and no run leaves its views' pending
// layout to the next. Main thread only.
#pragma once

#include <memory>

#include "Reusable/Constants.h"
#include "foundation/RunLoop.h"
#include "ui/Make.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace bench {

// Screen-sized, key and visible; made on first use and kept for the program's life.
inline ui::Window& oneWindow() {
    static const auto window = [] {
        auto w = ui::make<ui::Window>(ui::Rect(0, 0, screenWidth(), screenHeight()));
        w->makeKeyAndVisible();
        return w;
    }();
    return *window;
}

// `run(screen)` with `root` as the window's root; then the window is emptied (the last hold on a
// screen made for the run) and the main loop run. Answers what `run` answers (the seconds of a
// manual-time run).
template <typename Screen, typename Run>
auto showing(std::shared_ptr<Screen> root, const Run& run) {
    auto& window = oneWindow();
    Screen& screen = *root;
    window.setRootViewController(std::move(root));
    auto result = run(screen);
    window.setRootViewController(nullptr);
    fnd::RunLoop::main().runUntilIdle();
    return result;
}

}  // namespace bench
