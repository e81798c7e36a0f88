#include "ui/Control.h"

#include <algorithm>

#include "foundation/RunLoop.h"

namespace ui {

Control::ActionId Control::addTarget(std::weak_ptr<void> target, Action action, ControlEvent events) {
    // A weak pointer that never pointed anywhere shares ownership with no one.
    std::weak_ptr<void> none;
    bool hasTarget = target.owner_before(none) || none.owner_before(target);
    ActionId id = nextId_++;
    actions_.push_back({id, hasTarget, std::move(target), std::move(action), events});
    return id;
}

void Control::removeAction(ActionId id) {
    std::erase_if(actions_, [&](const Entry& e) { return e.id == id; });
}

void Control::removeTarget(const std::shared_ptr<void>& target, ControlEvent events) {
    std::erase_if(actions_, [&](const Entry& e) {
        if (!intersects(e.events, events)) return false;
        if (!target) return true;
        return e.hasTarget && e.target.lock() == target;
    });
}

std::size_t Control::actionCount(ControlEvent events) const {
    return static_cast<std::size_t>(std::count_if(
        actions_.begin(), actions_.end(), [&](const Entry& e) { return intersects(e.events, events); }));
}

void Control::sendActions(ControlEvent events) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto self = shared_from_this();  // an action may remove this control from its screen
    auto snapshot = actions_;
    for (const auto& e : snapshot) {
        if (!intersects(e.events, events)) continue;
        if (e.hasTarget && e.target.expired()) continue;
        auto target = e.target.lock();  // held for the call
        if (e.action) e.action(*this);
    }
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
