// What the desktop window's keyboard and wheel do to the phone screen: typed text, Return,
// Backspace and Ctrl+A (select all) go to the focused text input of the screen in front
// (ui::Window::keyResponder: an alert over it has the keys, and they go nowhere); Backspace
// with no such field does nothing (it is never Back); Escape means Back; the wheel and a
// drag move the scroll view under the pointer.
// A held mouse button is one finger (DesktopPointer). Kept apart from the SDL window so
// it can be checked without a display. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "render/DesktopWindow.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace render {

// Types `text` into the window's focused text input; false when none is focused.
bool deliverDesktopText(ui::Window& window, const std::string& text);
// Handles `key` where the phone screen does; returns the key the program still has
// to act on (Back, OpenLink, the push keys, Quit), if any. Back first goes to what stands
// over the screen and to the screen in front (ui::offerBack: a composer answers it with its
// own 取消 question); only when nothing takes it is it the program's.
[[nodiscard]] std::optional<Key> deliverDesktopKey(ui::Window& window, Key key);
// Moves the innermost scrollable scroll view at `at` (window points) by `dy` points,
// kept within its resting range; false when there is none there.
bool scrollDesktopContent(ui::Window& window, gfx::Point at, double dy);

// The mouse as a finger on the phone screen. A press goes down through the window's touch
// routing (ui::TouchSequence, the path the UI driver's touches take): hit testing, the gesture
// recognisers of the view under it and of its ancestors, then the view or control itself.
// Moves and the release follow the same finger, so a drag that a scroll view under the press
// takes (ui::TouchSequence::kDragSlop points along a direction it scrolls) drags it exactly as
// a headless swipe does, its delegate seeing a drag begin and end as on the phone.
class DesktopPointer {
public:
    static constexpr double kDragSlop = ui::TouchSequence::kDragSlop;
    explicit DesktopPointer(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}
    void handle(PointerPhase phase, gfx::Point windowPoint);
    // The scroll view the current drag moves, if any.
    std::shared_ptr<ui::ScrollView> dragging() const { return touch_ ? touch_->dragging() : nullptr; }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TouchSequence> touch_;
    gfx::Point last_;
};

// The window's events as runDesktopLoop hands them on: the mouse is `pointer`'s finger, the
// wheel scrolls the content under it, text and keys go where deliverDesktopText and
// deliverDesktopKey put them, and the keys left over reach `onKey` (Quit and the window's
// close reach `onQuit`).
DesktopInput desktopInput(const std::shared_ptr<ui::Window>& window, DesktopPointer& pointer,
                          std::function<void(Key)> onKey, std::function<void()> onQuit);

}  // namespace render
