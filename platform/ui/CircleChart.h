// A progress circle: an arc stroked from the top for `current` out of `total`, clockwise or
// not, in a stroke colour and line width, with an optional count text in its middle and an
// optional shadow. The arc shows only after `strokeChart()` (and follows `setCurrent` from
// then on), as the platform's chart draws itself once asked to. Main thread only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {

enum class CircleChartDirection { Clockwise, CounterClockwise };

class CircleChart : public View {
public:
    CircleChart(Rect frame, double total, double current, CircleChartDirection direction, bool shadow)
        : View(frame), total_(total), current_(current), direction_(direction), shadow_(shadow) {}
    std::string className() const override { return "CircleChart"; }

    double total() const { return total_; }
    void setTotal(double total) {
        total_ = total;
        setNeedsDisplay();
    }
    double current() const { return current_; }
    void setCurrent(double current) {
        current_ = current;
        setNeedsDisplay();
    }
    CircleChartDirection direction() const { return direction_; }
    bool hasShadow() const { return shadow_; }
    // The share of the circle the arc covers, 0 to 1 (an empty total draws nothing).
    double fraction() const { return total_ > 0 ? std::clamp(current_ / total_, 0.0, 1.0) : 0.0; }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) {
        lineWidth_ = std::max(0.0, w);
        setNeedsDisplay();
    }
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c) {
        strokeColor_ = c;
        setNeedsDisplay();
    }
    bool displayCountingLabel() const { return displayCountingLabel_; }
    void setDisplayCountingLabel(bool show) {
        displayCountingLabel_ = show;
        setNeedsDisplay();
    }
    // The count text in the middle: the current value as a whole number.
    std::string countingText() const { return std::to_string(static_cast<long long>(current_ + 0.5)); }

    // Draws the chart: until then it shows nothing.
    void strokeChart() {
        stroked_ = true;
        setNeedsDisplay();
    }
    bool isStroked() const { return stroked_; }

private:
    double total_;
    double current_;
    CircleChartDirection direction_;
    bool shadow_;
    double lineWidth_ = 8;
    std::optional<Color> strokeColor_;
    bool displayCountingLabel_ = true;
    bool stroked_ = false;
};

}  // namespace ui
