// What the desktop window's keyboard and wheel do to the phone screen: typed text, Return,
// Backspace and Ctrl+A (select all) go to the focused text input of the screen in front
// (ui::Window::keyResponder: an alert over it has the keys, and they go nowhere); Backspace
// with no such field does nothing (it is never Back); Escape means Back; the wheel and a
// drag move the scroll view under the pointer.
// A held mouse button is one finger (DesktopPointer). Kept apart from the SDL window so
// it can be checked without a display. Main thread only.
#pragma once

#include <cstdint>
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

// The wheel as a finger on the list under the pointer: the notches of one turn are one drag
// (beginDrag/dragBy/endDrag) of the innermost scrollable scroll view there (a text view whose
// text fits passes the wheel on). Within the content's range the content moves point for point
// with the wheel; past an end a bouncing view follows at the drag's half pace and springs back
// when the drag ends, so what a pull past the end does on the phone (a list's next page, a
// pull-to-refresh) a turn past the end does too, and the scroll view's delegate hears a drag
// begin and end as it does for a finger. The drag ends once the wheel has rested kRest seconds
// on the clock, when the wheel turns over another scroll view, and on release(). Over a
// picker's wheel (ui::RowWheel: the date wheels, a picker column) a notch turns the column
// under the pointer by one row instead, as a spin that tells its listeners at once.
class DesktopWheel {
public:
    static constexpr double kRest = 0.25;
    static constexpr double kNotch = 40;  // points of one notch of the wheel
    explicit DesktopWheel(std::shared_ptr<ui::Window> window);
    // The wheel turned by `dy` points at `at` (window points; positive moves the content up, so
    // that what is below comes into view); false when no scroll view there takes it.
    bool turn(gfx::Point at, double dy);
    // Ends the turn's drag now, if one runs.
    void release();
    // The scroll view the current turn drags, if any.
    std::shared_ptr<ui::ScrollView> dragging() const;

private:
    struct Turn {
        std::weak_ptr<ui::ScrollView> scroll;
        std::uint64_t notches = 0;  // counts every notch, so a rest ends only the turn it waited for
    };
    static void end(Turn& turn);
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Turn> turn_ = std::make_shared<Turn>();
};

// The mouse as a finger on the phone screen. A press goes down through the window's touch
// routing (ui::TouchSequence, the path the UI driver's touches take): hit testing, the gesture
// recognisers of the view under it and of its ancestors, then the view or control itself.
// Moves and the release follow the same finger, so a drag that a scroll view under the press
// takes (ui::TouchSequence::kDragSlop points along a direction it scrolls) drags it exactly as
// a headless swipe does, its delegate seeing a drag begin and end as on the phone. The wheel
// (DesktopWheel) is the same finger: a press ends a turn's drag first, and while the button is
// held the wheel does nothing.
class DesktopPointer {
public:
    static constexpr double kDragSlop = ui::TouchSequence::kDragSlop;
    explicit DesktopPointer(std::shared_ptr<ui::Window> window)
        : window_(window), wheel_(std::move(window)) {}
    void handle(PointerPhase phase, gfx::Point windowPoint);
    // A turn of the wheel by `dy` points at `windowPoint` (DesktopWheel::turn).
    bool turnWheel(gfx::Point windowPoint, double dy);
    // The scroll view the current drag moves, if any.
    std::shared_ptr<ui::ScrollView> dragging() const {
        return touch_ ? touch_->dragging() : wheel_.dragging();
    }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TouchSequence> touch_;
    gfx::Point last_;
    DesktopWheel wheel_;
};

// The window's events as runDesktopLoop hands them on: the mouse is `pointer`'s finger, the
// wheel scrolls the content under it, text and keys go where deliverDesktopText and
// deliverDesktopKey put them, and the keys left over reach `onKey` (Quit and the window's
// close reach `onQuit`).
DesktopInput desktopInput(const std::shared_ptr<ui::Window>& window, DesktopPointer& pointer,
                          std::function<void(Key)> onKey, std::function<void()> onQuit);

}  // namespace render
