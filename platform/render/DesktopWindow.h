// A desktop window (SDL2) that shows the phone screen and turns the mouse and
// keyboard into input events in the phone's points. It draws whatever surface
// it is given; deciding what a click means is the program's job. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <cairo.h>

#include "foundation/Result.h"
#include "graphics/Geometry.h"

namespace ui {
class Window;
}

namespace render {

enum class PointerPhase { Began, Moved, Ended };

// The push keys stand for the three ways a notification reaches the application: arriving
// while it is in front, tapped while it is in the background, and launching it.
enum class Key {
    Back,
    Return,
    Backspace,
    SelectAll,
    OpenLink,
    DeliverPush,
    OpenPushFromBackground,
    LaunchFromPush,
    Quit,
    Other
};

struct DesktopInput {
    std::function<void(PointerPhase, gfx::Point)> onPointer;  // points on the phone screen
    std::function<void(gfx::Point at, double dy)> onScroll;   // points; positive scrolls content up
    std::function<void(const std::string& utf8)> onText;
    std::function<void(Key)> onKey;
    std::function<void()> onClose;
};

class DesktopWindow {
public:
    // Opens a window for a screen of `pointSize` drawn at `scale` pixels a point.
    [[nodiscard]] static fnd::Result<std::unique_ptr<DesktopWindow>> open(const std::string& title,
                                                                          gfx::Size pointSize, double scale);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Shows a frame (an ARGB32 image surface of the window's pixel size).
    void present(cairo_surface_t* frame);
    // Handles the events waiting now; never blocks.
    void pumpEvents(const DesktopInput& input);

    gfx::Size pointSize() const { return pointSize_; }
    double scale() const { return scale_; }

    // The display the window is shown on, as the system names it (":0"); empty when unknown.
    const std::string& displayName() const;
    // The connection to the display was lost (its server ended, the session went): nothing is
    // drawn or read from then on, and the window's resources are left to the end of the process,
    // since freeing them would talk to a display that is gone. On X the library would otherwise
    // end the process from inside the call that found the loss.
    bool displayLost() const;

private:
    DesktopWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    gfx::Size pointSize_;
    double scale_ = 1;
    bool pointerDown_ = false;
};

// Shows `window` in `desktop` until it is closed or Ctrl+Q is pressed: runs the main
// run loop, turns the mouse into a finger (DesktopPointer: the window's touch routing
// with its gesture recognisers, as the UI driver's taps, and drags of scroll views), typing, Return,
// Backspace and Ctrl+A into the focused text input (DesktopKeys.h), and draws a frame 60 times a second.
// `onKey` sees the other keys: Escape as Key::Back (after the screen in front declined it); Ctrl+L as
// OpenLink; Ctrl+P as DeliverPush; Ctrl+B as OpenPushFromBackground; Ctrl+R as LaunchFromPush.
// Answers why it returned: the window was closed (the window's close button, or SDL's own
// quit request), Ctrl+Q, the display went away (DesktopWindow::displayLost), or the main loop was
// stopped by someone else.
enum class DesktopEnd { WindowClosed, Quit, DisplayLost, LoopStopped };
DesktopEnd runDesktopLoop(const std::shared_ptr<ui::Window>& window, DesktopWindow& desktop,
                          std::function<void(Key)> onKey = {});

}  // namespace render
