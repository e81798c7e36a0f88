/*
 * Follows a touch from its beginning to its end or cancellation and turns it into control events,
 * switching the highlight on and off along the way. tracking_ ties the steps together: an end or
 * cancel without an accepted begin is ignored. The state setters store the value in the node,
 * mirror it into the control view if one is loaded, and then call stateDidChange; setting an
 * unchanged value does nothing.
 */
#include "nodes/ControlNode.h"

#include <algorithm>

#include "nodes/detail/NodeViews.h"

namespace nodes {

ControlNode::ActionId ControlNode::addTarget(std::weak_ptr<void> target, Action action, ControlEvent events) {
    const ActionId id = actions_.add(std::move(target), std::move(action), events);
    // Without this the node might not be given touches; removing actions does not switch it back
    // off.
    setUserInteractionEnabled(true);
    return id;
}

void ControlNode::sendActionsForControlEvents(ControlEvent events) {
    auto self = shared_from_this();
    actions_.send(*this, events);
}

void ControlNode::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (auto* c = dynamic_cast<ui::Control*>(loadedView())) c->setEnabled(enabled);
    stateDidChange();
}

void ControlNode::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    if (auto* c = dynamic_cast<ui::Control*>(loadedView())) c->setSelected(selected);
    stateDidChange();
}

void ControlNode::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    if (auto* c = dynamic_cast<ui::Control*>(loadedView())) c->setHighlighted(highlighted);
    stateDidChange();
}

ControlState ControlNode::state() const {
    auto s = static_cast<std::uint32_t>(ControlState::Normal);
    if (highlighted_) s |= static_cast<std::uint32_t>(ControlState::Highlighted);
    if (!enabled_) s |= static_cast<std::uint32_t>(ControlState::Disabled);
    if (selected_) s |= static_cast<std::uint32_t>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void ControlNode::touchesBegan(const ui::Touch& t) {
    if (!enabled_) return;
    // Held because setHighlighted runs overridable code that may drop the last owner before the
    // send.
    auto self = shared_from_this();
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(t.tapCount > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                               : ControlEvent::TouchDown);
}

void ControlNode::touchesEnded(const ui::Touch& t) {
    if (!tracking_) return;
    auto self = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    auto* v = loadedView();
    const bool inside = v && pointInside(t.locationIn(*v));
    // Checked after the highlight is cleared: a node disabled during the touch loses its highlight
    // but sends no touch-up event.
    if (!enabled_) return;
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void ControlNode::touchesCancelled(const ui::Touch&) {
    if (!tracking_) return;
    auto self = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

std::shared_ptr<ui::View> ControlNode::makeView() {
    // A control view, so that the node takes the touches of its decorations.
    auto v = ui::make<detail::NodeBackedView<ui::Control>>(sharedFrom(this), "ControlNodeView");
    // A view made late takes over what the setters stored before it existed.
    v->setEnabled(enabled_);
    v->setSelected(selected_);
    return v;
}

}  // namespace nodes
