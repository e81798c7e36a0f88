#include "ui/Control.h"

#include <algorithm>

#include "foundation/RunLoop.h"

namespace ui {

void Control::sendActions(ControlEvent events) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto self = shared_from_this();  // an action may remove this control from its screen
    actions_.send(*this, events);
}

ControlState Control::state() const {
    auto s = ControlState::Normal;
    if (highlighted_) s = s | ControlState::Highlighted;
    if (!enabled_) s = s | ControlState::Disabled;
    if (selected_) s = s | ControlState::Selected;
    return s;
}

std::shared_ptr<View> Control::hitTest(Point point) {
    auto hit = View::hitTest(point);
    // A control takes the touches of its decorations (title, image) unless they are controls themselves.
    if (hit && hit.get() != this && !std::dynamic_pointer_cast<Control>(hit)) return shared_from_this();
    return hit;
}

void Control::touchesBegan(const Touch& t) {
    if (!enabled_) return;
    tracking_ = true;
    setHighlighted(true);
    sendActions(t.tapCount > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                               : ControlEvent::TouchDown);
}

void Control::touchesEnded(const Touch& t) {
    if (!tracking_) return;
    auto self = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    bool inside = pointInside(t.locationIn(*this));
    if (!enabled_) return;
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    if (inside) didTapInside();
}

void Control::touchesCancelled(const Touch&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

}  // namespace ui
