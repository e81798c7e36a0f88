// A value between a minimum and a maximum; moving it sends ValueChanged.
#pragma once

#include <algorithm>

#include "ui/Control.h"

namespace ui {

class Slider : public Control {
public:
    using Control::Control;
    std::string className() const override { return "Slider"; }
    double value() const { return value_; }
    void setValue(double v, bool animated = false) {
        value_ = std::clamp(v, min_, max_);
        lastAnimated_ = animated;
    }
    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }
    void setRange(double minimum, double maximum) {
        min_ = std::min(minimum, maximum), max_ = std::max(minimum, maximum);
        setValue(value_);
    }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    bool lastSetAnimated() const { return lastAnimated_; }
    // What a drag does: the value moves and the actions run.
    void slideTo(double v) {
        setValue(v);
        sendActions(ControlEvent::ValueChanged);
    }
    std::optional<Color> minimumTrackTintColor, maximumTrackTintColor, thumbTintColor;

private:
    double value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    bool lastAnimated_ = false;
};

}  // namespace ui
