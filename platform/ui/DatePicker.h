// A date wheel: mode (date, time, both, count-down), the date, an optional
// minimum and maximum that the date is kept within, and ValueChanged when the
// member spins the wheels (setting the date in code sends nothing). Main
// thread only.
#pragma once

#include <optional>

#include "foundation/Clock.h"
#include "ui/Control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = {});
    std::string className() const override { return "DatePicker"; }

    DatePickerMode datePickerMode = DatePickerMode::DateAndTime;
    int minuteInterval = 1;

    fnd::Date date() const { return date_; }
    // Clamped to the minimum and maximum.
    void setDate(fnd::Date date, bool animated = false);
    bool lastSetAnimated() const { return lastAnimated_; }
    const std::optional<fnd::Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<fnd::Date> date);
    const std::optional<fnd::Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<fnd::Date> date);

    // The member spins the wheels to `date`: the wheel settles within the limits
    // and ValueChanged goes out when the date moved.
    void pickDate(fnd::Date date);

private:
    fnd::Date clamp(fnd::Date date) const;
    fnd::Date date_;
    std::optional<fnd::Date> minimum_;
    std::optional<fnd::Date> maximum_;
    bool lastAnimated_ = false;
};

}  // namespace ui
