// A view that turns touches into events and sends each event to the actions
// registered for it (target/action). An action whose target has gone is
// skipped. Main thread only.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/ControlActions.h"
#include "ui/View.h"

namespace ui {

enum class ControlState : std::uint32_t { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// How a control places its content (a button's image and title) in its bounds.
enum class ContentAlignment { Center, Fill };

class Control : public View {
public:
    using Action = ControlActions<Control>::Action;
    using ActionId = ControlActions<Control>::ActionId;

    using View::View;
    std::string className() const override { return "Control"; }

    // `target` null: the action always runs. Otherwise it runs while the target lives.
    ActionId addTarget(std::weak_ptr<void> target, Action action, ControlEvent events) {
        return actions_.add(std::move(target), std::move(action), events);
    }
    ActionId addAction(Action action, ControlEvent events) {
        return addTarget({}, std::move(action), events);
    }
    // The target's member (taking nothing, `Control&` or the control's own class),
    // with the target held weakly: once it is gone nothing is called.
    //     button->addTarget(this, &LoginView::loginTapped, ControlEvent::TouchUpInside);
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
    void removeAllActions() { actions_.clear(); }
    std::size_t actionCount(ControlEvent events) const { return actions_.count(events); }
    // Runs the actions of `events` in the order they were added, keeping this control alive.
    void sendActions(ControlEvent events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    // Fill stretches the content over the bounds (less the insets) in that direction.
    ContentAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentAlignment a) {
        horizontalAlignment_ = a;
        setNeedsLayout();
    }
    ContentAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentAlignment a) {
        verticalAlignment_ = a;
        setNeedsLayout();
    }

    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    // After the touch-up-inside actions: switches flip, page controls step.
    virtual void didTapInside() {}

private:
    ControlActions<Control> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    ContentAlignment horizontalAlignment_ = ContentAlignment::Center;
    ContentAlignment verticalAlignment_ = ContentAlignment::Center;
};

}  // namespace ui
