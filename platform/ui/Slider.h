// A value between a minimum and a maximum; moving it sends ValueChanged. A finger
// that moves after touching down moves the value to where it is along the track
// (ValueChanged at each change); lifting it sends TouchUpInside or TouchUpOutside
// by where it lifts, as every control does.
#pragma once

#include <algorithm>

#include "graphics/Image.h"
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
    // The value a point in the slider's own coordinates stands for.
    double valueAt(Point point) const {
        const double width = bounds().size.width;
        if (width <= 0) return value_;
        return std::clamp(min_ + (point.x / width) * (max_ - min_), min_, max_);
    }
    void touchesMoved(const Touch& touch) override {
        if (!isTracking() || !isEnabled()) return;
        const double next = valueAt(touch.locationIn(*this));
        if (next == value_) return;
        slideTo(next);
    }
    // Thumb images by state ("sliderImage").
    void setThumbImage(gfx::ImagePtr image, ControlState state = ControlState::Normal) {
        if (state == ControlState::Highlighted)
            thumbHighlighted_ = std::move(image);
        else
            thumbNormal_ = std::move(image);
    }
    const gfx::ImagePtr& thumbImage(ControlState state = ControlState::Normal) const {
        return state == ControlState::Highlighted ? thumbHighlighted_ : thumbNormal_;
    }
    std::optional<Color> minimumTrackTintColor, maximumTrackTintColor, thumbTintColor;

private:
    double value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    bool lastAnimated_ = false;
    gfx::ImagePtr thumbNormal_, thumbHighlighted_;
};

}  // namespace ui
