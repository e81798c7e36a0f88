// An on/off control: a tap flips it and sends ValueChanged.
#pragma once

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    explicit Switch(Rect frame = {}) : Control(Rect(frame.origin, {51, 31})) {}
    std::string className() const override { return "Switch"; }
    bool isOn() const { return on_; }
    // Setting the value in code sends no event, as on the platform.
    void setOn(bool on, bool animated = false) { on_ = on, lastAnimated_ = animated; }
    bool lastSetAnimated() const { return lastAnimated_; }
    std::optional<Color> onTintColor;

protected:
    void didTapInside() override {
        on_ = !on_;
        sendActions(ControlEvent::ValueChanged);
    }

private:
    bool on_ = false;
    bool lastAnimated_ = false;
};

}  // namespace ui
