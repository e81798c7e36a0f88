#include "ui/DatePicker.h"

namespace ui {

DatePicker::DatePicker(Rect frame) : Control(frame), date_(fnd::Date::now()) {}

fnd::Date DatePicker::clamp(fnd::Date d) const {
    if (maximum_ && d > *maximum_) d = *maximum_;
    if (minimum_ && d < *minimum_) d = *minimum_;
    return d;
}

void DatePicker::setDate(fnd::Date date, bool animated) {
    date_ = clamp(date);
    lastAnimated_ = animated;
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<fnd::Date> date) {
    minimum_ = date;
    // Limits that cross each other keep the newer one.
    if (minimum_ && maximum_ && *maximum_ < *minimum_) maximum_ = minimum_;
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<fnd::Date> date) {
    maximum_ = date;
    if (minimum_ && maximum_ && *minimum_ > *maximum_) minimum_ = maximum_;
    date_ = clamp(date_);
}

void DatePicker::pickDate(fnd::Date date) {
    auto self = shared_from_this();
    fnd::Date before = date_;
    date_ = clamp(date);
    lastAnimated_ = true;
    setNeedsDisplay();
    if (date_ != before) sendActions(ControlEvent::ValueChanged);
}

}  // namespace ui
