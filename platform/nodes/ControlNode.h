// A node that turns touches on its view into control events and sends each
// event to the actions registered for it (target/action). An action whose
// target has gone is skipped. Adding an action makes the node take touches.
// Main thread only (touches come from the view).
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "nodes/DisplayNode.h"
#include "ui/Control.h"

namespace nodes {

using ui::ControlEvent;
using ui::ControlState;

class ControlNode : public DisplayNode {
public:
    using Action = ui::ControlActions<ControlNode>::Action;
    using ActionId = ui::ControlActions<ControlNode>::ActionId;

    ControlNode() = default;
    std::string className() const override { return "ControlNode"; }

    // `target` empty: the action always runs; otherwise only while the target lives.
    ActionId addTarget(std::weak_ptr<void> target, Action action, ControlEvent events);
    ActionId addAction(Action action, ControlEvent events) {
        return addTarget({}, std::move(action), events);
    }
    // The target's member (taking nothing or the sender), held weakly.
    template <typename T, fnd::MemberFunctionPointer Method>
    ActionId addTarget(T* target, Method method, ControlEvent events) {
        auto weak = fnd::weakFrom(target);
        assert(!weak.expired() && "a target is added once it is owned (in setUp, not in its constructor)");
        return addTarget(std::weak_ptr<void>(weak), fnd::weakAction(target, method), events);
    }
    void removeAction(ActionId id) { actions_.remove(id); }
    void removeTarget(const std::shared_ptr<void>& target, ControlEvent events) {
        actions_.removeTarget(target, events);
    }
    std::size_t actionCount(ControlEvent events) const { return actions_.count(events); }
    // Runs the actions of `events` in the order they were added, keeping this node alive.
    void sendActionsForControlEvents(ControlEvent events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }

    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

protected:
    std::shared_ptr<ui::View> makeView() override;
    // After enabled, selected or highlighted changed.
    virtual void stateDidChange() {}

private:
    ui::ControlActions<ControlNode> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace nodes
