// The desktop window as tests drive it: a window on SDL's dummy video driver (no display needed)
// whose event handling (render::desktopInput) runs over a ui::Window, and SDL events pushed into
// its queue as a mouse and a keyboard send them (the left button; positions in window pixels, a
// window pixel a point at scale 1). A test pushes events, then pumps: the window handles what is
// queued and the test's own settle step runs (advancing its clock, draining the loop).
//
//     checks::DesktopWindowFixture desktop;
//     if (!desktop.open(window, [&] { advance(1); })) GTEST_SKIP() << desktop.whyNot();
//     desktop.click(*button);
//     desktop.pump();
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "render/DesktopKeys.h"
#include "render/DesktopWindow.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace checks {

// One notch of the wheel with the pointer at (x, y): towards the member (the content moves up,
// what is below comes into view) when `down`, away from the member when not.
inline void pushWheelNotch(int x, int y, bool down) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.y = down ? -1 : 1;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

inline void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

inline void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Text typed on the keyboard (UTF-8, shorter than 32 bytes), as the window's text input sends it.
inline void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

// A press and a release at one place.
inline void pushClick(int x, int y) {
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
}

class DesktopWindowFixture {
public:
    // Opens a desktop window of `size` points at `scale` over `window` (the mouse a finger on it,
    // the keys where the window puts them, the keys left over in programKeys()); `settle` runs
    // after each pump. False when SDL has no video here (whyNot() says why): skip the test.
    bool open(std::shared_ptr<ui::Window> window, std::function<void()> settle = {},
              gfx::Size size = ui::Screen::main().bounds.size, double scale = 1.0) {
        // A hint, not the process environment: the tests that open a window run worker threads,
        // and setenv beside a thread reading the environment is a data race. The override wins
        // over an SDL_VIDEODRIVER a desktop session exports.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        auto opened = render::DesktopWindow::open("test", size, scale);
        if (!opened.ok()) {
            why_ = "no SDL video driver here: " + opened.error().message;
            return false;
        }
        desktop_ = std::move(opened.value());
        settle_ = std::move(settle);
        if (!window) return true;
        window_ = std::move(window);
        pointer_ = std::make_unique<render::DesktopPointer>(window_);
        input_ = render::desktopInput(
            window_, *pointer_, [this](render::Key key) { programKeys_.push_back(key); }, nullptr);
        return true;
    }
    const std::string& whyNot() const { return why_; }

    render::DesktopWindow& desktop() { return *desktop_; }
    const render::DesktopInput& input() const { return input_; }
    // The keys the window left to the program (Back, the push keys), in order.
    const std::vector<render::Key>& programKeys() const { return programKeys_; }

    // The window handles the events queued so far, then the test's settle step runs.
    void pump() {
        desktop_->pumpEvents(input_);
        if (settle_) settle_();
    }

    // Where `point` of `view` stands in the window, in whole window pixels.
    static SDL_Point pixelOf(const ui::View& view, gfx::Point point) {
        const auto at = view.convertPointToView(point, nullptr);
        return {static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))};
    }
    static SDL_Point centreOf(const ui::View& view) { return pixelOf(view, view.bounds().center()); }

    // A click (queued) at the centre of `view`, or at `point` of it, as the window shows it now.
    void click(const ui::View& view) { clickAt(centreOf(view)); }
    void click(const ui::View& view, gfx::Point point) { clickAt(pixelOf(view, point)); }
    void clickAt(SDL_Point at) {
        if (window_) window_->layoutIfNeeded();
        pushClick(at.x, at.y);
    }
    // One notch of the wheel (queued) over the centre of `view`, or over `point` of it.
    void wheel(const ui::View& view, bool down) { wheelAt(centreOf(view), down); }
    void wheel(const ui::View& view, gfx::Point point, bool down) { wheelAt(pixelOf(view, point), down); }
    void wheelAt(SDL_Point at, bool down) { pushWheelNotch(at.x, at.y, down); }

private:
    std::string why_;
    std::unique_ptr<render::DesktopWindow> desktop_;
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<render::DesktopPointer> pointer_;
    render::DesktopInput input_;
    std::vector<render::Key> programKeys_;
    std::function<void()> settle_;
};

}  // namespace checks
